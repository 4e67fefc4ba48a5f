// The porting kit's calls beyond the Toolbox: the start call with its
// start-up record, interned length-prefixed literals, and the kit's own
// resource files.
#pragma once
#include "MacTypes.h"
#include "Files.h"

// One resource file held in memory.
struct LatitudeResourceFile {
  const char *name;     // "qorta", "System", "System Font"
  OSType type;          // 'APPL', 'SYSM', 'FONT'
  const void *address;  // an image made by tools/rescomp
  long length;
};

struct LatitudeStartupRecord {
  short flags;                           // kit options; programs set all of them (kLatitudeAllFlags)
  OSType creator;                        // the application's signature
  const char *applicationName;           // the X application name and class
  const char *const *fallbackResources;  // X resource lines, null-terminated list
  const LatitudeResourceFile *resourceFiles;
  short resourceFileCount;
};
enum { kLatitudeAllFlags = 255 };

// Chooses the host (headless when CELVANE_HEADLESS is set, X11 otherwise),
// opens the resource files (system files first, the application's last, so
// it is current), and sets up the screen.  The X host may take X toolkit
// options out of argc/argv.  Returns 0, or non-zero with one line on standard
// error when the record or a resource file is unusable or the display cannot
// be opened or lacks GLX or a usable visual ("Cannot open display ...").
short StartLatitude(int *argc, char **argv, const LatitudeStartupRecord *startup);
// The creator StartLatitude was given (0 before).
OSType LatitudeCreator();

// The program's main window (its tool window): the host keeps the dialogs,
// alerts and choosers in front of it, and those without a title of their
// own take its title (the program's name).  Null: none.
struct GrafPort;
void SetLatitudeMainWindow(GrafPort *window);

// A length-prefixed copy of a C string literal, the same pointer for the same
// text for the whole run (text beyond 255 bytes is cut).
ConstStr255Param PLstrIntern(const char *cString);
#define PSTR(literal) PLstrIntern(literal)

// The Unicode code point of a Mac Roman character (the program's text), for
// text drawn with fonts outside the Toolbox: those of the 3D view's labels
// are ISO 8859-1, whose codes are the first 256 code points.
UInt32 LatitudeUnicodeOf(unsigned char macRoman);

// The kit's own resource files, for the start-up record.
extern const unsigned char latitudeSystemFork[];
extern const long latitudeSystemForkSize;
extern const unsigned char latitudeFontFork[];
extern const long latitudeFontForkSize;
