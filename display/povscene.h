// POV-Ray scene export of the 3D view.
#pragma once

// Dialog of the scene job: 1 render, 4 save only, 0 cancelled; the scene
// path is left in pathBuffer.
short AskPovJob(const char *jobName);
// Writes the scene (the ".pov" file at path and its ".inc" companion):
// 0 written, 1 failed (the reason has been shown).
short WritePovScene(const char *path);
