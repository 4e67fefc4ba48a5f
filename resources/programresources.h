// The program's own resource file image, made at build time from resources/*.r.
#pragma once

extern const unsigned char qortaResourceFork[];
extern const long qortaResourceForkSize;
