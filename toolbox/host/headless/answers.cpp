// Scripted answers for the modal calls of the headless host.
#include "toolbox/host/headless/answers.h"
#include "HeadlessTest.h"
#include "toolbox/host/host.h"
#include "toolbox/menus/menus_internal.h"

#include <cstdio>
#include <deque>

namespace {

// Each kind of call has its own queue, so a dialog never uses up an alert's answer. Both counters
// are shared: unanswered grows until a reset, while unansweredInARow returns to 0 whenever any
// answer is taken.
struct Answers {
  std::deque<tbhost::DialogAnswer> dialog;
  std::deque<short> alert;
  std::deque<std::pair<short, short>> menu;
  int unanswered = 0;
  int unansweredInARow = 0;
};
Answers answers;

bool Headless() { return tbhost::CurrentHost() == tbhost::HeadlessHost(); }

}  // namespace

namespace tbhost {

bool TakeDialogAnswer(DialogAnswer *a) {
  // On false the output is left untouched and the queue unchanged, so the caller must not read *a.
  if (!Headless() || answers.dialog.empty()) return false;
  *a = answers.dialog.front();
  answers.dialog.pop_front();
  answers.unansweredInARow = 0;
  return true;
}

bool TakeAlertAnswer(short *item) {
  if (!Headless() || answers.alert.empty()) return false;
  *item = answers.alert.front();
  answers.alert.pop_front();
  answers.unansweredInARow = 0;
  return true;
}

bool TakeMenuAnswer(short *menuID, short *item) {
  if (!Headless() || answers.menu.empty()) return false;
  *menuID = answers.menu.front().first;
  *item = answers.menu.front().second;
  answers.menu.pop_front();
  answers.unansweredInARow = 0;
  return true;
}

bool NoteUnanswered(const char *what) {
  answers.unanswered++;
  fprintf(stderr, "headless: %s found nothing scripted; taking its default\n", what);
  // The first 999 misses in a row return true and the 1000th returns false, which lets a modal
  // loop give up instead of spinning.
  return ++answers.unansweredInARow < 1000;
}

void ResetAnswers() {
  // Assigning a fresh value empties the three queues and both counters together.
  answers = Answers();
  tbmenu::ResetMenuBar();
}

}  // namespace tbhost

void HeadlessAnswerDialog(short item) { answers.dialog.push_back({tbhost::DialogAnswer::kItem, item, "", 0, 0}); }
void HeadlessAnswerDialogText(short item, const char *text) {
  // A null text is queued as an empty string, because std::string cannot be built from null.
  answers.dialog.push_back({tbhost::DialogAnswer::kText, item, text ? text : "", 0, 0});
}
void HeadlessAnswerDialogKey(UInt8 charCode, UInt16 modifiers) {
  answers.dialog.push_back({tbhost::DialogAnswer::kKey, 0, "", charCode, modifiers});
}
void HeadlessAnswerAlert(short item) { answers.alert.push_back(item); }
void HeadlessAnswerMenu(short menuID, short item) { answers.menu.push_back({menuID, item}); }
int HeadlessUnansweredCount() { return answers.unanswered; }
