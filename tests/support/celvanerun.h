// The real program run as a child under the test's X display: starting it,
// waiting for its end, finding its windows and choosing menu items with xdotool.
#pragma once
#include <sys/types.h>
#include <string>
#include <vector>

struct ProgramRun {
  pid_t pid = -1;
};

// Starts build/celvane with the given user folder (none when empty) and args,
// in workFolder when one is given.
ProgramRun StartCelvane(const std::string &userFolder, const std::vector<std::string> &args,
                        const std::string &workFolder = "");

// The exit status, or -1 when the run did not end within the time (it is killed).
int WaitForExit(ProgramRun &run, int seconds);

// The output of a shell command.
std::string Shell(const std::string &command);

// The X id of the visible window titled exactly name, or "" after 20 s.
std::string FindWindowNamed(const std::string &name);

// The start-up shows the splash and waits for a click on it before anything
// else takes the mouse.
void DismissSplash();

// A load with the default preferences ends with a note saying which file of
// the user folder holds its log (there are no text windows to show it in):
// a click on its OK button answers it.  False when no note came within 20 s.
bool AnswerLoadLogNote();

// Chooses item of the menu menuId as a user does: press on the title, drag
// to the item, release.  The places come from the Menu Manager's own layout.
void ChooseMenuItem(short menuId, short item);

// Chooses item subItem of the sub-menu subId that item of menuId opens.
void ChooseSubMenuItem(short menuId, short item, short subId, short subItem);

// A window's pixels as the X server holds them (empty when it cannot be read).
struct WindowImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char *At(int x, int y) const { return &rgb[size_t(3 * (y * width + x))]; }
};
WindowImage CaptureWindow(const std::string &window);

// The 3D view: the window of that title that is not the splash ("" after 20 s).
std::string GraphicWindow();

// Brings the molecule into the view as a user does: a small drag (the first
// thing that redraws the view) and '=' with the pointer in the view.
void FitView(const std::string &view);
