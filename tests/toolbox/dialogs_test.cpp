// Dialog Manager, TextEdit and alerts on the headless host: a dialog with
// every item kind driven by typed keys, clicks, filters and scripted answers.
#include "Dialogs.h"
#include "HeadlessTest.h"
#include "Memory.h"
#include "OSUtils.h"
#include "PortingKit.h"
#include "TextUtils.h"
#include "toolbox/host/host.h"
#include "uitestutil.h"

#include <gtest/gtest.h>
#include <string>

namespace {

enum { kOK = 1, kCancel = 2, kRing = 3, kField = 4, kField2 = 5, kCheck = 6, kRadio = 7, kParams = 8,
       kIcon = 9, kPicture = 10, kScroll = 11, kNever = 12, kStatic = 13 };

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
    ResetAlertStage();
    d = GetNewDialog(300, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    ShowWindow(d);
  }
  void TearDown() override {
    if (d) DisposeDialog(d);
  }

  std::string Text(short item) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    Str255 s;
    GetDialogItemText(h, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
  }
  void SetText(short item, const char *text) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    Str255 s;
    CopyCStringToPascal(text, s);
    SetDialogItemText(h, s);
  }
  // Runs ModalDialog until it reports one of the ending buttons.
  short RunUntilButton(ModalFilterUPP filter = nullptr) {
    short hit = 0;
    for (int i = 0; i < 200; i++) {
      ModalDialog(filter, &hit);
      if (hit == kOK || hit == kCancel) return hit;
      hits.push_back(hit);
    }
    return hit;
  }
  Point GlobalCentre(short item) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    Point p = {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
    SetPort(d);
    LocalToGlobal(&p);
    return p;
  }

  DialogPtr d = nullptr;
  std::vector<short> hits;
};

TEST_F(DialogTest, ItemsAreMadeAsTheResourceSays) {
  EXPECT_EQ(CountDITL(d), 13);
  struct Row { short item; short type; };
  const Row rows[] = {{kOK, ctrlItem + btnCtrl}, {kRing, userItem + itemDisable}, {kField, editText},
                      {kCheck, ctrlItem + chkCtrl}, {kRadio, ctrlItem + radCtrl}, {kParams, statText},
                      {kIcon, iconItem}, {kPicture, picItem}, {kScroll, ctrlItem + resCtrl},
                      {kNever, ctrlItem + btnCtrl + itemDisable}, {kStatic, statText + itemDisable}};
  for (const Row &r : rows) {
    short type;
    Handle h;
    Rect box;
    GetDialogItem(d, r.item, &type, &h, &box);
    EXPECT_EQ(type, r.type) << "item " << r.item;
  }
  short type;
  Handle h;
  Rect box;
  GetDialogItem(d, kScroll, &type, &h, &box);
  ControlHandle scroll = reinterpret_cast<ControlHandle>(h);
  EXPECT_EQ(GetControlMaximum(scroll), 50);
  EXPECT_EQ(GetControlValue(scroll), 5);
  EXPECT_EQ(GetControlReference(scroll), 77);
  EXPECT_EQ(box.top, 20);  // the item's rectangle, not the CNTL's
  for (short v = 0; v < 160; v += 4)  // nothing left where the CNTL put it
    ASSERT_EQ(d->pixels[v * d->rowPixels + 8], 0xFFFFFFu) << v;
  EXPECT_EQ(Text(kField), "7");
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kField);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(d)->visible == 0);
}

TEST_F(DialogTest, TypingTabAndReturnGiveOKWithTheFieldText) {
  TypeText("12.5");
  TypeKey('\t');
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(Text(kField), "12.5");  // typing replaced the selected "7"
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kField2);
  // An enabled edit field reports every key typed into it.
  EXPECT_EQ(hits, (std::vector<short>{kField, kField, kField, kField}));
}

TEST_F(DialogTest, EscapeAndCommandPeriodGiveCancelEnterGivesOK) {
  struct Case { UInt8 c; UInt16 mods; short expected; };
  const Case cases[] = {{27, 0, kCancel}, {'.', cmdKey, kCancel}, {3, 0, kOK}, {13, 0, kOK}};
  for (const Case &k : cases) {
    TypeKey(k.c, k.mods);
    short hit = 0;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, k.expected) << int(k.c);
  }
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

namespace filter {
std::vector<UInt8> seen;
Boolean SwallowOnes(DialogPtr, EventRecord *e, short *item) {
  if (e->what != keyDown) return false;
  seen.push_back(UInt8(e->message & charCodeMask));
  if ((e->message & charCodeMask) == '1') {
    *item = 0;
    return true;  // swallowed: the field never sees it
  }
  if ((e->message & charCodeMask) == 'q') {
    *item = kCancel;
    return true;
  }
  return false;
}
}  // namespace filter

TEST_F(DialogTest, FilterSeesKeysFirstAndCanSwallowThem) {
  filter::seen.clear();
  TypeText("1213");
  TypeKey('q');
  EXPECT_EQ(RunUntilButton(filter::SwallowOnes), kCancel);
  EXPECT_EQ(Text(kField), "23");
  EXPECT_EQ(filter::seen, (std::vector<UInt8>{'1', '2', '1', '3', 'q'}));
}

TEST_F(DialogTest, DisabledItemsNeverHit) {
  ClickAt(GlobalCentre(kNever));
  ClickAt(GlobalCentre(kStatic));
  SetDialogDefaultItem(d, kNever);
  TypeKey('\r');  // the default is disabled: nothing
  ClickAt(GlobalCentre(kCancel));
  EXPECT_EQ(RunUntilButton(), kCancel);
  EXPECT_TRUE(hits.empty());
}

TEST_F(DialogTest, InactiveButtonsIgnoreKeysAndClicks) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, kOK, &type, &h, &r);
  HiliteControl(reinterpret_cast<ControlHandle>(h), kControlInactivePart);
  TypeKey('\r');
  ClickAt(GlobalCentre(kOK));
  TypeKey(27);
  EXPECT_EQ(RunUntilButton(), kCancel);
}

TEST_F(DialogTest, ClicksOnControlsReportTheirItems) {
  ClickAt(GlobalCentre(kCheck));
  ClickAt(GlobalCentre(kRadio));
  ClickAt(GlobalCentre(kPicture));
  ClickAt(GlobalCentre(kOK));
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(hits, (std::vector<short>{kCheck, kRadio, kPicture}));
}

TEST_F(DialogTest, AScrollBarItemTracksWithItsOwnAction) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, kScroll, &type, &h, &r);
  ControlHandle c = reinterpret_cast<ControlHandle>(h);
  SetControlAction(c, CountingAction);
  actionCalls = 0;
  actionStep = 1;
  Point arrow = {short(r.bottom - 5), short(r.left + 8)};
  SetPort(d);
  LocalToGlobal(&arrow);
  HeadlessMouseDown(arrow);
  HeadlessSchedule(TickCount() + 20, {HeadlessInput::kMouseUp, arrow, 0, 0, 0});
  short hit = 0;
  ModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, kScroll);
  EXPECT_GT(actionCalls, 3);
  EXPECT_EQ(GetControlValue(c), 5 + actionCalls);
}

TEST_F(DialogTest, ParamTextIsSubstitutedWhenDrawn) {
  // Item 8 reads "^0^1^2^3", item 13 "Ab2!" in a rectangle of the same size
  // 20 pixels lower: once substituted they must look the same.
  ParamText(PStr("A"), PStr("b"), PStr("2"), PStr("!"));
  DrawDialog(d);
  short type;
  Handle h;
  Rect a, b;
  GetDialogItem(d, kParams, &type, &h, &a);
  GetDialogItem(d, kStatic, &type, &h, &b);
  int ink = 0;
  for (short v = 0; v < a.bottom - a.top; v++)
    for (short x = a.left; x < a.right; x++) {
      UInt32 pa = d->pixels[(a.top + v) * d->rowPixels + x], pb = d->pixels[(b.top + v) * d->rowPixels + x];
      ASSERT_EQ(pa, pb) << x << "," << v;
      ink += pa != 0xFFFFFF;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(Text(kParams), "^0^1^2^3");  // the item keeps its own text
}

TEST_F(DialogTest, EditingKeysSelectionAndScrap) {
  struct Step { const char *keys; UInt16 mods; const char *after; };
  // Each row types its keys into field 4 (which starts selected).
  TypeText("hello");
  TypeKey(28, shiftKey);  // shift-left twice selects "lo"
  TypeKey(28, shiftKey);
  TypeText("p");
  short hit;
  for (int i = 0; i < 8; i++) ModalDialog(nullptr, &hit);
  EXPECT_EQ(Text(kField), "help");
  TypeKey('a', cmdKey);  // select all, cut, paste twice
  TypeKey('x', cmdKey);
  TypeKey('v', cmdKey);
  TypeKey('v', cmdKey);
  TypeKey(28);  // left, left, backspace, forward delete
  TypeKey(28);
  TypeKey(8);
  TypeKey(0x7F);
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(Text(kField), "helphp");
}

TEST_F(DialogTest, SetTextSelectAndHideItems) {
  SetText(kField2, "abc");
  EXPECT_EQ(Text(kField2), "abc");
  SelectDialogItemText(d, kField2, 1, 2);
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kField2);
  TypeText("X");
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(Text(kField2), "aXc");
  // A hidden item is neither drawn nor hit; shown again it works.
  Point cancel = GlobalCentre(kCancel);
  HideDialogItem(d, kCancel);
  ClickAt(cancel);
  TypeKey(27);  // the cancel item is hidden: nothing
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  ShowDialogItem(d, kCancel);
  ClickAt(cancel);
  EXPECT_EQ(RunUntilButton(), kCancel);
}

namespace user {
int drawn = 0;
void DrawRing(DialogPtr, short item) { drawn += item == kRing; }
}  // namespace user

TEST_F(DialogTest, UserItemsDrawThroughTheirProcedure) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, kRing, &type, &h, &r);
  SetDialogItem(d, kRing, type, reinterpret_cast<Handle>(user::DrawRing), &r);
  user::drawn = 0;
  DrawDialog(d);
  EXPECT_EQ(user::drawn, 1);
}

TEST_F(DialogTest, ScriptedAnswersTypeAndHit) {
  HeadlessAnswerDialogText(kField2, "3.25");
  HeadlessAnswerDialogKey('\t');
  HeadlessAnswerDialog(kOK);
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(Text(kField2), "3.25");
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kField);  // Tab wrapped round
  // Nothing scripted and nothing to come: the default item, counted.
  short hit = 0;
  ModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, kOK);
  EXPECT_EQ(HeadlessUnansweredCount(), 1);
}

TEST_F(DialogTest, AlertStagesBeepAndChooseTheDefault) {
  DisposeDialog(d);
  d = nullptr;
  ParamText(PStr("Something happened"), nullptr, nullptr, nullptr);
  HeadlessAnswerAlert(2);
  HeadlessAnswerAlert(1);
  EXPECT_EQ(NoteAlert(300, nullptr), 2);
  EXPECT_EQ(HeadlessBeepCount(), 1);
  EXPECT_EQ(StopAlert(300, nullptr), 1);
  EXPECT_EQ(HeadlessBeepCount(), 3);
  EXPECT_EQ(Alert(300, nullptr), -1);  // stage 3 draws nothing
  EXPECT_EQ(HeadlessBeepCount(), 6);
  EXPECT_EQ(CautionAlert(300, nullptr), 2);  // stage 4: item 2 is the default
  EXPECT_EQ(HeadlessUnansweredCount(), 1);
  EXPECT_EQ(HeadlessBeepCount(), 6);
  ResetAlertStage();
  TypeKey(27);  // keys reach a real alert: Esc is the other button
  EXPECT_EQ(Alert(300, nullptr), 2);
  EXPECT_EQ(FrontWindow(), nullptr);  // the alert is gone
}

TEST_F(DialogTest, TheKitHasTheAlertIcons) {
  for (short id : {kStopIcon, kNoteIcon, kCautionIcon}) {
    Handle h = GetResource('ICN#', id);
    ASSERT_NE(h, nullptr) << id;
    EXPECT_EQ(GetHandleSize(h), 256);
  }
}

// The pump serves windows outside the Toolbox (the 3D view) while a modal
// dialog or alert waits: ModalDialogRunning tells them so, and no longer once
// it has returned.
namespace modalwatch {
std::vector<bool> seen;
void Note() { seen.push_back(ModalDialogRunning()); }
}  // namespace modalwatch

TEST_F(DialogTest, ModalDialogRunningHoldsWhileADialogOrAlertWaits) {
  modalwatch::seen.clear();
  HeadlessSetPumpHook(modalwatch::Note);
  EXPECT_FALSE(ModalDialogRunning());
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  const size_t inDialog = modalwatch::seen.size();
  EXPECT_FALSE(ModalDialogRunning());
  TypeKey('\r');
  EXPECT_EQ(CautionAlert(300, nullptr), 1);
  EXPECT_FALSE(ModalDialogRunning());
  HeadlessSetPumpHook(nullptr);
  ASSERT_GT(inDialog, 0u) << "the dialog ran no pump";
  ASSERT_GT(modalwatch::seen.size(), inDialog) << "the alert ran no pump";
  for (bool running : modalwatch::seen) EXPECT_TRUE(running);
}

// An alert has no title of its own: its window shows the main window's,
// the program's name, as the desktop's task bar and frames show it.
namespace alerttitle {
std::string seen;
Boolean Note(DialogPtr alert, EventRecord *, short *) {
  HeadlessWindowState s;
  if (seen.empty() && HeadlessGetWindow(alert, &s)) seen = s.title;
  return false;
}
}  // namespace alerttitle

TEST_F(DialogTest, AnAlertShowsTheMainWindowsTitle) {
  Rect r = {100, 100, 200, 300};
  WindowPtr main = NewCWindow(nullptr, &r, PStr("Program"), true, documentProc, reinterpret_cast<WindowPtr>(-1),
                              true, 0);
  SetLatitudeMainWindow(main);
  alerttitle::seen.clear();
  ResetAlertStage();
  TypeKey('\r');
  EXPECT_EQ(Alert(300, alerttitle::Note), 1);
  EXPECT_EQ(alerttitle::seen, "Program");
  SetLatitudeMainWindow(nullptr);
  DisposeWindow(main);
}

TEST_F(DialogTest, AlertsDoNotTakeTheDialogsAnswers) {
  HeadlessAnswerDialog(kCancel);
  TypeKey('\r');
  EXPECT_EQ(CautionAlert(300, nullptr), 1);
  short hit = 0;
  ModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, kCancel);
}

TEST_F(DialogTest, MouseSelectsTextAndShiftClickExtends) {
  SetText(kField, "abcdef");
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, kField, &type, &h, &r);
  // Each character of the system font is 7 pixels wide here; click between
  // characters 1 and 2, then shift-click between 4 and 5.
  SetPort(d);
  TextFont(systemFont);
  TextSize(12);
  short cw = CharWidth('a');
  Point a = {short(r.top + 5), short(r.left + cw * 1 + 1)};
  Point b = {short(r.top + 5), short(r.left + cw * 4 + 1)};
  LocalToGlobal(&a);
  LocalToGlobal(&b);
  ClickAt(a);
  ClickAt(b, shiftKey);
  short hit;
  ModalDialog(nullptr, &hit);
  ModalDialog(nullptr, &hit);
  TEHandle te = reinterpret_cast<DialogPeek>(d)->textH;
  EXPECT_EQ((*te)->selStart, 1);
  EXPECT_EQ((*te)->selEnd, 4);
  TypeText("Z");
  TypeKey('\r');
  EXPECT_EQ(RunUntilButton(), kOK);
  EXPECT_EQ(Text(kField), "aZef");
}

TEST_F(DialogTest, IconAndPictureItemsDraw) {
  auto px = [&](short h, short v) { return d->pixels[v * d->rowPixels + h]; };
  // The icon's frame at its top-left corner, the picture's red oval in the
  // item (60,300)-(100,360), off its blue diagonal, and the diagonal.
  EXPECT_EQ(px(300, 10), 0u);
  EXPECT_EQ(px(335, 74), 0xFF0000u);
  EXPECT_EQ(px(300, 60), 0x0000FFu);
}

TEST_F(DialogTest, ModelessDialogsThroughDialogSelect) {
  EventRecord e = {};
  e.what = updateEvt;
  e.message = reinterpret_cast<unsigned long>(d);
  EXPECT_TRUE(IsDialogEvent(&e));
  e.what = keyDown;
  e.message = '9';
  DialogPtr which = nullptr;
  short hit = 0;
  EXPECT_TRUE(DialogSelect(&e, &which, &hit));
  EXPECT_EQ(which, d);
  EXPECT_EQ(hit, kField);
  EXPECT_EQ(Text(kField), "9");
  e.what = mouseDown;
  e.where = GlobalCentre(kCancel);
  HeadlessMouseUp(e.where);  // the button is already up again
  EXPECT_TRUE(DialogSelect(&e, &which, &hit));
  EXPECT_EQ(hit, kCancel);
  e.where = Point{1000, 1000};
  EXPECT_FALSE(IsDialogEvent(&e));
}

TEST(DialogResources, TemplatesReadAsTheirRecordsAndMoveTheDialog) {
  HeadlessReset();
  ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
  DialogTHndl t = reinterpret_cast<DialogTHndl>(Get1Resource('DLOG', 300));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((**t).boundsRect.top, 60);
  EXPECT_EQ((**t).boundsRect.right, 460);
  EXPECT_EQ((**t).procID, dBoxProc);
  EXPECT_FALSE((**t).visible);
  EXPECT_EQ((**t).itemsID, 300);
  AlertTHndl a = reinterpret_cast<AlertTHndl>(GetResource('ALRT', 300));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((**a).itemsID, 301);
  EXPECT_EQ((**a).stages, 0xC365);
  // A runner places its dialog by moving the template in place first.
  Rect saved = (**t).boundsRect;
  OffsetRect(&(**t).boundsRect, 100, 50);
  DialogPtr d = GetNewDialog(300, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  Rect r;
  GetWindowContentBounds(d, &r);
  EXPECT_EQ(r.left, 180);
  EXPECT_EQ(r.top, 110);
  EXPECT_FALSE(IsWindowVisible(d));  // stored invisible
  DisposeDialog(d);
  (**t).boundsRect = saved;
}

TEST(DialogResources, TheCompilerRefusesBadItems) {
  struct Case { const char *text; const char *message; };
  const Case cases[] = {
      {"resource 'DITL' 1 { items { knob 0 0 10 10 \"\" 0 } }", "no dialog item kind"},
      {"resource 'MENU' 1 { id 1 title \"T\" enabled maybe items { } }", "expected on or off"},
      {"resource 'MENU' 1 { id 1 title \"T\" enabled on items { \"A\" \"AB\" \"\" 0 on } }", "one character"},
  };
  for (const Case &k : cases) {
    std::string dir = ScratchFolder("bad-ui-resources");
    std::string src = dir + "/in.r", log = dir + "/log.txt";
    std::ofstream(src) << k.text;
    std::string cmd = std::string(CELVANE_BINARY_DIR) + "/tools/rescomp/rescomp -b " + dir + "/out.bin " + src +
                      " 2>" + log;
    EXPECT_NE(system(cmd.c_str()), 0) << k.text;
    std::ifstream in(log);
    std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(messages.find(k.message), std::string::npos) << messages;
  }
}

TEST(DialogResources, MissingOrDamagedResourcesGiveNoDialog) {
  HeadlessReset();
  ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
  EXPECT_EQ(GetNewDialog(9999, nullptr, nullptr), nullptr);
  Handle bad = NewHandle(5);
  memset(*bad, 0xFF, 5);  // claims 65535 items in five bytes
  Rect r = {10, 10, 100, 100};
  EXPECT_EQ(NewDialog(nullptr, &r, PStr(""), true, dBoxProc, nullptr, false, 0, bad), nullptr);
  DisposeHandle(bad);
  EXPECT_EQ(FrontWindow(), nullptr);
}

}  // namespace

namespace {

WindowPtr frontSeenInFilter = nullptr, frontSeenAfterRaise = nullptr;

// The window manager puts a document window in front while the dialog runs,
// told as the order it shows and as a window it raised.
Boolean RestackedUnderTheDialog(DialogPtr d, EventRecord *, short *itemHit) {
  WindowPtr document = GetNextWindow(d);
  void *order[] = {document, d};
  tbhost::PostWindowOrder(order, 2);
  frontSeenInFilter = FrontWindow();
  tbhost::PostWindowsRaised(order, 1);
  frontSeenAfterRaise = FrontWindow();
  *itemHit = kOK;
  return true;
}

}  // namespace

// A modal dialog stays the front window whatever the window manager raises
// meanwhile; once no dialog runs, the host's order is taken.
TEST_F(DialogTest, AModalDialogStaysInFrontOfAWindowTheHostRaised) {
  const Rect r = {200, 200, 300, 400};
  WindowPtr document = NewCWindow(nullptr, &r, PSTR("Doc"), true, documentProc, nullptr, true, 0);
  ASSERT_EQ(GetNextWindow(d), document);
  HeadlessKeyDown('x', 0x07, 0);
  short hit = 0;
  ModalDialog(RestackedUnderTheDialog, &hit);
  EXPECT_EQ(hit, kOK);
  EXPECT_EQ(frontSeenInFilter, d) << "the dialog went behind the window the host raised";
  EXPECT_EQ(frontSeenAfterRaise, d) << "the dialog went behind the window the host raised";
  void *order[] = {document, d};
  tbhost::PostWindowOrder(order, 2);
  EXPECT_EQ(FrontWindow(), document);
  DisposeWindow(document);
}
