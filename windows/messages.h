// Messages, progress and the model-count question as the program calls them.
// Until the dialog windows exist these are headless stand-ins: messages are
// recorded in a list and answers come from a script a test sets up.
#pragma once
#include <string>
#include <vector>

short ShowMessage(const char *text, bool fatal);
void ShowMessageNumber(const char *text, long n, bool fatal);
// 0 normally, 1 when the user cancels.
short ShowProgress(short kind, double total, double current);
// 1 confirmed (nmrModelsToLoad holds the count), 0 cancelled.
short AskModelCount();

// Headless record and script.
extern std::vector<std::string> shownMessages;  // each as the alert would read
struct ModelCountAnswer {
  bool confirm;
  int count;
};
extern std::vector<ModelCountAnswer> modelCountScript;  // answers taken in order
extern int progressCancelAfter;                         // cancel at this call (-1 never)
extern int progressCalls;
void ResetHeadlessDialogs();
