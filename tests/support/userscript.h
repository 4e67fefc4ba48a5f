// A user's steps from outside while the test's own modal call (an alert, a
// dialog, a chooser, a held menu) waits in this process: a shell in the
// background drives xdotool, each step aimed at the window it waits for.
#pragma once
#include <string>

// Runs the shell steps in the background; they go on while the test's call
// waits.  What they say on descriptor 3 goes to the test's standard error.
void Later(const std::string &steps);

// A window of this process as a step looks for it: shown (mapped and
// viewable), of the Toolbox's kind ("window" for windows and dialogs,
// "overlay" for menus), of that title when one is given, of that size when
// one is given (height 0: any height, a question grows with its text), at
// that place on the screen when one is given (a menu, sized as it opens).
struct SoughtWindow {
  std::string what;  // said when it never comes: "the Replace question"
  std::string kind = "window";
  std::string title;  // exact; empty: any
  int width = 0, height = 0;
  int left = -1, top = -1;
};

// A step of Later's that waits until the window is shown and puts its X id
// into the shell variable var.  When none has come within two minutes it
// says what it waited for and ends the test program, so that the modal call
// does not wait for the test's limit.
std::string AwaitWindow(const std::string &var, const SoughtWindow &window);
// A step that waits until the window in the shell variable var is no
// longer shown (the program has taken what it waited for), ending the test
// program the same way when it stays.
std::string AwaitGone(const std::string &var, const std::string &what);
// A step that waits until the test (its own callback) has made the file at
// path, ending the test program the same way when none comes.
std::string AwaitFile(const std::string &path, const std::string &what);
// Steps that wait on this process (the program's code run in the test):
// until it has run since the step began (taken three clock ticks of
// processor time: a loop that tracks a held button has read the pointer
// many times over; or rested a second: it waits for an event), or until it
// has rested a second (it sleeps, waiting for input).  Each ends the test
// program the same way, saying what did not run or rest, when that does not
// come.
std::string AwaitRun(const std::string &what);
std::string AwaitRest(const std::string &what);
// A step that waits until the process's main thread sleeps (taken after a
// step that waits for the file the test makes right before a call that
// waits for input: asleep there), ending the test program the same way
// when it does not.  Exact on a loaded machine, where a program waking now
// and then to run its timers seldom looks at rest for a whole second.
std::string AwaitAsleep(const std::string &what);
// A step that notes the window's picture (the window in the shell variable
// var) into the shell variable seen, and one that waits until the picture
// differs from it (the program has shown what a step did), ending the test
// program the same way when it does not.
std::string NotePicture(const std::string &var, const std::string &seen);
std::string AwaitNewPicture(const std::string &var, const std::string &seen, const std::string &what);
