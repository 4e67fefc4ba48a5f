// The message alerts, the yes/no questions, the building tools'
// confirmations, the message table and the progress window.
#include "windows/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs.h"
#include "Events.h"
#include "Processes.h"
#include "QDOffscreen.h"
#include "QuickdrawResources.h"
#include "TextUtils.h"
#include "Windows.h"
#include "building/mutation.h"
#include "model/layers.h"
#include "model/session.h"
#include "windows/dialogkit.h"
#include "windows/graphicwindow.h"

std::vector<std::string> shownMessages;

namespace {
// Notes left for later keep to the first eight places; messages held while
// no window is drawn may take them all.
constexpr int kWaitingNotes = 8, kWaitingMessages = 32;
bool holding = false;
char waitingMessages[kWaitingMessages][256];
// A note of a series (ShowSeriesNoteWhenIdle): its lead and the first name
// it gave; the lead is empty for any other note.
char waitingLeads[kWaitingMessages][128];
char waitingFirsts[kWaitingMessages][256];
int waitingCount = 0;
}  // namespace

void ResetHeadlessDialogs() {
  shownMessages.clear();
  waitingCount = 0;
  holding = false;
  ResetAlertStage();
}

// ---- The message table ----------------------------------------------------------

struct MessageEntry {
  short n;
  const char *text;
};
static const MessageEntry messageTable[] = {
    {1, "Cannot move anything because no layer is marked as 'can move' in the control Panel"},
    {2, "Enlargement (%)"},
    {3, "Rotation"},
    {4, "Translation"},
    {5, "Reading PDB file..."},
    {6, "Cannot open the PDB file..."},
    {7, "Save Pict As..."},
    {8, "Cannot create the image preview"},
    {9, "Cannot add the image preview (not enough memory)"},
    {10, "Out of memory. Reduce the display window size."},
    {11, "Impossible to create the display window..."},
    {12, "Sorry, Celvane needs a 256 color monitor."},
    {13, "In order to optimize the display speed, the screen depth will be set to 256 colors. The current setting "
         "will be restored at the end of the session."},
    {14, "Celvane needs System 7 (or greater),  Color QuickDraw, and a PowerMac or a FPU+ Mac."},
    {15, "Sorry, \xC7" "Celvane\xC8 currently runs only on PowerMacs, and 68K FPU+ Macintoshes."},
    {16, "You should use \xC7" "Celvane fpu+\xC8 on this Macintosh."},
    {17, "Creating POV files..."},
    {18, "Saving PDB file..."},
    {19, "Computing H-bonds (intermolecular only)"},
    {20, "Computing putative H-bonds (intermolecular)"},
    {21, "Rendering with QuickDraw3D..."},
    {22, "Computing Structural Alignment..."},
    {23, "Processing Surface..."},
    {24, "Reconstructing Sidechains..."},
    {25, "Building Backbone..."},
    {26, "Evaluating Clashes..."},
    {27, "Fixing Sidechains..."},
    {28, "Generating Loops..."},
    {29, "Processing Files..."},
    {30, "Deriving Potential..."},
    {31, "Loading File and Deriving Potential..."},
    {32, "Progress..."},
    {33, "Computing Electrostatic Potential..."},
    {34, "Heating"},
    {35, "Annealing"},
    {36, "Equilibrating"},
    {99, "Assigning Parent Groups"},
};
static_assert(sizeof messageTable / sizeof messageTable[0] == 37, "36 numbered texts and 99");

void GetMessageText(char *buf, short n) {
  const char *text = "Completion";
  for (const MessageEntry &m : messageTable)
    if (m.n == n) text = m.text;
  snprintf(buf, kLongestMessage + 1, "%s", text);
}

// ---- Alerts ------------------------------------------------------------------------

// ParamText from C strings (null: empty); each is cut at 255 characters.
static void SetAlertTexts(const char *p0, const char *p1, const char *p2, const char *p3) {
  Str255 s[4];
  const char *t[4] = {p0, p1, p2, p3};
  std::string logged;
  for (int i = 0; i < 4; i++) {
    CopyCStringToPascal(t[i] ? t[i] : "", s[i]);
    logged.append(reinterpret_cast<const char *>(s[i] + 1), s[i][0]);
  }
  ParamText(s[0], s[1], s[2], s[3]);
  // The log is for tests; a long session keeps only the latest messages.
  if (shownMessages.size() >= kMessageLogSize) shownMessages.erase(shownMessages.begin());
  shownMessages.push_back(logged);
}

// An alert's text shows its parameters one after the other (a question's
// ^0 and ^1, a message's ^0 to ^3): a text longer than one parameter (a
// save's list of what a file would lose, a message naming a long folder and
// reasons) runs on into the next of the parts the alert shows.
static void SetRunningText(const char *text, int parts) {
  std::string part[4];
  for (int i = 0; i < parts && i < 4 && *text; i++) {
    const size_t n = i + 1 < parts ? std::min<size_t>(strlen(text), 255) : strlen(text);
    part[i].assign(text, n);
    text += n;
  }
  SetAlertTexts(part[0].c_str(), part[1].c_str(), part[2].c_str(), part[3].c_str());
}
static void SetQuestionText(const char *text) { SetRunningText(text, 2); }

void HoldMessages(bool hold) { holding = hold; }

short ShowMessage(const char *text, bool fatal) {
  if (holding && !fatal) {
    ShowMessageWhenIdle(text);
    return 1;
  }
  InitCursor();
  SetRunningText(text, 4);
  if (fatal) {
    StopAlert(kMessageAlert, nullptr);
    ExitToShell();
  }
  NoteAlert(kMessageAlert, nullptr);
  return 1;
}

void ShowMessageWhenIdle(const char *text) {
  // Said once however often the work met it.
  for (int i = 0; i < waitingCount; i++)
    if (strncmp(waitingMessages[i], text, sizeof waitingMessages[0] - 1) == 0) return;
  if (waitingCount >= (holding ? kWaitingMessages : kWaitingNotes)) return;
  waitingLeads[waitingCount][0] = 0;
  snprintf(waitingMessages[waitingCount++], sizeof waitingMessages[0], "%s", text);
}

void ShowSeriesNoteWhenIdle(const char *lead, const char *leadOfMany, const char *name) {
  int i = 0;
  while (i < waitingCount && strncmp(waitingLeads[i], lead, sizeof waitingLeads[0] - 1) != 0) i++;
  if (i == waitingCount) {
    if (waitingCount >= (holding ? kWaitingMessages : kWaitingNotes)) return;
    waitingCount++;
    snprintf(waitingLeads[i], sizeof waitingLeads[0], "%s", lead);
    snprintf(waitingFirsts[i], sizeof waitingFirsts[0], "%s", name);
    snprintf(waitingMessages[i], sizeof waitingMessages[0], "%s%s", lead, name);
    return;
  }
  const char *first = waitingFirsts[i];
  if (strcmp(first, name) == 0) return;
  // The last in the folder of the first is named without it.
  const char *slash = strrchr(first, '/');
  const size_t folder = slash ? size_t(slash - first) + 1 : 0;
  const char *last = folder && strncmp(first, name, folder) == 0 ? name + folder : name;
  snprintf(waitingMessages[i], sizeof waitingMessages[0], "%s%s to %s", leadOfMany, first, last);
}

void ShowWaitingMessages() {
  // Taken off the list first: the alert's event pump may queue another.
  while (waitingCount > 0) {
    char text[sizeof waitingMessages[0]];
    snprintf(text, sizeof text, "%s", waitingMessages[0]);
    waitingCount--;
    memmove(waitingMessages[0], waitingMessages[1], size_t(waitingCount) * sizeof waitingMessages[0]);
    memmove(waitingLeads[0], waitingLeads[1], size_t(waitingCount) * sizeof waitingLeads[0]);
    memmove(waitingFirsts[0], waitingFirsts[1], size_t(waitingCount) * sizeof waitingFirsts[0]);
    ShowMessage(text, false);
  }
}

void ShowMessageNumber(const char *text, long n, bool fatal) {
  char number[24];
  snprintf(number, sizeof number, "%ld", n);
  if (holding && !fatal) {
    char whole[sizeof waitingMessages[0]];
    snprintf(whole, sizeof whole, "%s  (%s)", text, number);
    ShowMessageWhenIdle(whole);
    return;
  }
  InitCursor();
  SetAlertTexts(text, "  (", number, ")");
  if (fatal) {
    StopAlert(kMessageAlert, nullptr);
    ExitToShell();
  }
  if (AboveBelowStereo()) ClearGraphicWindow();
  NoteAlert(kMessageAlert, nullptr);
  if (AboveBelowStereo()) RedrawGraphicWindow();
}


bool AskYesNo(const char *text) {
  if (AboveBelowStereo()) ClearGraphicWindow();
  InitCursor();
  SetQuestionText(text);
  return CautionAlert(kYesNoAlert, StandardDialogFilter) == 1;
}

// Esc answers item, the safe answer of the alert; everything else as usual.
static Boolean EscapeAnswers(short item, DialogPtr d, EventRecord *e, short *itemHit) {
  if ((e->what == keyDown || e->what == autoKey) && !(e->modifiers & cmdKey) &&
      char(e->message & charCodeMask) == 27) {
    FlashDialogItem(d, item);
    *itemHit = item;
    return true;
  }
  return StandardDialogFilter(d, e, itemHit);
}

// No is the safe answer here, so Esc answers No as Return does.
static Boolean NoYesFilter(DialogPtr d, EventRecord *e, short *itemHit) { return EscapeAnswers(1, d, e, itemHit); }

bool AskNoYes(const char *text) {
  if (AboveBelowStereo()) ClearGraphicWindow();
  InitCursor();
  SetQuestionText(text);
  return CautionAlert(kNoYesAlert, NoYesFilter) == 2;
}

// Esc is Cancel: nothing is lost by it.
static Boolean SaveChangesFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  return EscapeAnswers(kSaveChangesCancel, d, e, itemHit);
}

short AskSaveChanges(const char *name) {
  if (AboveBelowStereo()) ClearGraphicWindow();
  InitCursor();
  SetAlertTexts(name, nullptr, nullptr, nullptr);
  return CautionAlert(kSaveChangesAlert, SaveChangesFilter);
}

// "NAME" followed by the group's number, cut to 6 characters.
static void GroupLabel(const char *name, const char *number, char *out) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.3s%s", name, number);
  snprintf(out, 7, "%s", buf);
}

static short RunConfirmation(const char *p0, const char *p1) {
  InitCursor();
  SetAlertTexts(p0, p1, nullptr, nullptr);
  if (AboveBelowStereo()) ClearGraphicWindow();
  short item = CautionAlert(kMutationAlert, StandardDialogFilter);
  if (AboveBelowStereo()) RedrawGraphicWindow();
  return item;
}

static Group *ToolGroup(short layer, uint16_t group) {
  if (layer < 0 || layer > lastLayerIndex || group >= layerTable[layer].groupCount) return nullptr;
  return layerTable[layer].groups[group];
}

short ConfirmMutation() {
  Group *g = ToolGroup(mutationLayer, mutationGroup);
  char before[8] = "", after[8] = "", head[40];
  if (g) {
    GroupLabel(mutationFormerName, g->number, before);
    GroupLabel(g->name, g->number, after);
  }
  snprintf(head, sizeof head, "Mutation   %s", before);
  return RunConfirmation(head, after);
}

short ConfirmTorsion() {
  Group *g = ToolGroup(torsionLayer, torsionGroup);
  char label[8] = "";
  if (g) GroupLabel(g->name, g->number, label);
  return RunConfirmation("Torsion of ", label);
}

// ---- Progress ---------------------------------------------------------------------

WindowPtr progressWindow;
short progressKind;
double progressScale;
Rect progressFillRect;
const Rect progressBarRect = {25, 16, 41, 320};

void ProgressText(short kind, double total, double current, char *buf, size_t size) {
  if (kind != 0) {
    char text[kLongestMessage + 1];
    GetMessageText(text, kind);
    snprintf(buf, size, "%s", text);
    return;
  }
  long done = long(current) / 1024;
  if (total != 0) snprintf(buf, size, "KBytes Downloaded: %ld of %ld", done, long(total) / 1024);
  else snprintf(buf, size, "KBytes Downloaded: %ld", done);
}

static void DrawProgressText(short kind, double total, double current) {
  char text[200];
  ProgressText(kind, total, current, text, sizeof text);
  MoveTo(16, 18);
  DrawText(text, 0, short(strlen(text)));
  FrameRect(&progressBarRect);
}

// The operation runs without events: one pump puts what was drawn on screen.
static void PresentNow() {
  EventRecord e;
  EventAvail(0, &e);
}

void SetUpProgressWindow(short kind, double total, double current) {
  if (!progressWindow) {
    Rect bounds = {100, 100, 150, 450};
    Str255 title;
    CopyCStringToPascal("Completion", title);
    progressWindow = NewCWindow(nullptr, &bounds, title, false, dBoxProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    if (!progressWindow) return;
    ShowWindow(progressWindow);
  }
  progressKind = kind;
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  SetGWorld(GetWindowPort(progressWindow), GetMainDevice());
  Rect all = {0, 0, 50, 350};
  EraseRect(&all);
  DrawProgressText(kind, total, current);
  SetGWorld(port, device);
  // A total of 0 would make the bar unbounded: it then stays empty.
  progressScale = total > 0 ? 304.0 / total : 0;
  progressFillRect = Rect{28, 16, 38, 16};
}

short ShowProgress(short kind, double total, double current) {
  if (!progressWindow || kind == 0 || kind != progressKind) SetUpProgressWindow(kind, total, current);
  if (!progressWindow) return 0;
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  SetGWorld(GetWindowPort(progressWindow), GetMainDevice());
  // The press that cancels is still queued while it is held, so the button
  // itself is asked; the press is then dropped rather than left to act as a
  // click after the operation.
  if (Button()) {
    FlushEvents(mDownMask | mUpMask, 0);
    SetGWorld(port, device);
    return 1;
  }
  // Rounding noise must not lose a pixel; past the total the bar stays full.
  double right = 16 + std::floor(current * progressScale + 1e-9);
  if (right > progressBarRect.right) right = progressBarRect.right;
  if (right < 16) right = 16;
  progressFillRect.left = progressFillRect.right;
  progressFillRect.right = short(right);
  DrawProgressText(kind, total, current);
  if (progressFillRect.right > progressFillRect.left) FillRect(&progressFillRect, &qd.black);
  SetGWorld(port, device);
  PresentNow();
  return 0;
}

void DisposeProgressWindow() {
  if (!progressWindow) return;
  DisposeWindow(progressWindow);
  progressWindow = nullptr;
}

bool ViewActionsBlocked() { return drawingBusy || progressWindow; }
