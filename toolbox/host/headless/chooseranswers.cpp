// Scripted answers for SFGetFile, SFPutFile and GetColor on the headless host.
#include "toolbox/host/headless/chooseranswers.h"
#include "HeadlessTest.h"
#include "toolbox/host/host.h"

#include <deque>

namespace {

struct FileAnswer {
  bool cancel;
  std::string path;
};
struct ColorAnswer {
  bool cancel;
  RGBColor color;
};
std::deque<FileAnswer> fileAnswers;
std::deque<ColorAnswer> colorAnswers;
std::string offeredSaveName;
std::string chooserRefusal;

bool Headless() { return tbhost::CurrentHost() == tbhost::HeadlessHost(); }

}  // namespace

namespace tbhost {

bool TakeFileAnswer(std::string *unixPath, bool *cancel) {
  // Both outputs are written only when an answer exists. For a cancelled one the path comes back
  // empty, so *cancel has to be tested first.
  if (!Headless() || fileAnswers.empty()) return false;
  *cancel = fileAnswers.front().cancel;
  *unixPath = fileAnswers.front().path;
  fileAnswers.pop_front();
  return true;
}

bool TakeColorAnswer(RGBColor *color, bool *cancel) {
  if (!Headless() || colorAnswers.empty()) return false;
  *cancel = colorAnswers.front().cancel;
  *color = colorAnswers.front().color;
  colorAnswers.pop_front();
  return true;
}

void ResetChooserAnswers() {
  fileAnswers.clear();
  colorAnswers.clear();
  offeredSaveName.clear();
  chooserRefusal.clear();
}

void NoteOfferedSaveName(const std::string &name) { offeredSaveName = name; }
void NoteChooserRefusal(const std::string &text) { chooserRefusal = text; }

}  // namespace tbhost

void HeadlessAnswerFile(const char *unixPath) {
  // A null path scripts the Cancel button; an empty string is still a choice.
  fileAnswers.push_back(unixPath ? FileAnswer{false, unixPath} : FileAnswer{true, ""});
}

void HeadlessAnswerColor(const RGBColor *color) {
  colorAnswers.push_back(color ? ColorAnswer{false, *color} : ColorAnswer{true, {0, 0, 0}});
}

// The pointer refers to the live string, so the next noted name or a reset may invalidate it.
const char *HeadlessOfferedSaveName() { return offeredSaveName.c_str(); }
const char *HeadlessChooserRefusal() {
  static std::string taken;
  // Reading also clears the refusal, so a second call gives "" unless another was noted. The
  // static copy keeps the returned text alive until the next call.
  taken = chooserRefusal;
  chooserRefusal.clear();
  return taken.c_str();
}
