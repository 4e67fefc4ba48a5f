// Creating and disposing windows, the window list (front to back) and which
// window is active.  Activation follows the Mac: the frontmost visible window
// is highlighted; when that changes, a deactivate event for the old one and an
// activate event for the new one are pending until the program fetches them.
#include "Windows.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Memory.h"
#include "PortingKit.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/quickdraw/qdinternal.h"
#include "toolbox/windows/windows_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

WindowPeek windowList = nullptr;
WindowPtr mainWindow = nullptr;
WindowPtr activeWindow = nullptr;
WindowPtr pendingDeactivate = nullptr;
WindowPtr pendingActivate = nullptr;

WindowPeek Peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }

void Unlink(WindowPeek w) {
  for (WindowPeek *p = &windowList; *p; p = &(*p)->nextWindow) {
    if (*p == w) {
      *p = w->nextWindow;
      w->nextWindow = nullptr;
      return;
    }
  }
}

// Puts w right behind `behind` (null: at the front).
void LinkBehind(WindowPeek w, WindowPeek behind) {
  if (!behind) {
    w->nextWindow = windowList;
    windowList = w;
    return;
  }
  w->nextWindow = behind->nextWindow;
  behind->nextWindow = w;
}

WindowPeek LastWindow() {
  WindowPeek w = windowList;
  while (w && w->nextWindow) w = w->nextWindow;
  return w;
}

void TitleToC(ConstStr255Param title, char *out) {
  size_t n = title ? title[0] : 0;
  if (n) memcpy(out, title + 1, n);
  out[n] = 0;
}

// A window placed behind another (or behind all) in the list goes there on
// the host too; no other window is restacked (the host's windows include
// some the Toolbox does not list, the 3D view among them).
void StackBehindOnHost(WindowPeek w) {
  if (!w->native) return;
  WindowPeek above = nullptr;
  for (WindowPeek p = windowList; p && p != w; p = p->nextWindow)
    if (p->native) above = p;
  if (above) tbhost::CurrentHost()->lowerWindow(w->native, above->native);
}

// `gone` left the screen: the front window takes the keyboard should the
// host's window manager hand it to another one.
void FrontTakesKeyboard(WindowPeek gone) {
  tbhost::Host *host = tbhost::CurrentHost();
  if (gone->windowKind == dialogKind || !host->keyboardToFront) return;
  const WindowPtr front = FrontWindow();
  host->keyboardToFront(front ? Peek(front)->native : nullptr);
}

void InvalidateContent(WindowPeek w) {
  Rect r = tbwin::ContentRect(reinterpret_cast<WindowPtr>(w));
  RgnHandle rgn = NewRgn();
  RectRgn(rgn, &r);
  UnionRgn(w->updateRgn, rgn, w->updateRgn);
  DisposeRgn(rgn);
}

}  // namespace

short tbwin::menuBarHeight = 20;
short tbwin::menuBarTop = 0;

bool tbwin::InMenuBarStrip(Point pt) { return pt.v >= menuBarTop && pt.v < menuBarTop + menuBarHeight; }

WindowPeek &tbwin::WindowListHead() { return windowList; }

bool tbwin::IsWindow(WindowPtr w) {
  for (WindowPeek p = windowList; p; p = p->nextWindow)
    if (reinterpret_cast<WindowPtr>(p) == w) return w != nullptr;
  return false;
}

// procIDs 16-23 are the rounded document window with its corner variations.
bool tbwin::HasTitleBar(short procID) {
  switch (procID) {
    case documentProc: case noGrowDocProc: case movableDBoxProc: case zoomDocProc: case zoomNoGrow:
      return true;
    default:
      return procID >= rDocProc && procID < rDocProc + 8;
  }
}

bool tbwin::HasGrowBox(short procID) {
  return procID == documentProc || procID == zoomDocProc;
}

Rect tbwin::ContentRect(WindowPtr w) { return (*Peek(w)->contRgn)->rgnBBox; }

void tbwin::UpdateActivation() {
  WindowPtr front = FrontWindow();
  if (front == activeWindow) return;
  if (activeWindow) {
    Peek(activeWindow)->hilited = false;
    // A window activated and deactivated again before the program looked
    // needs neither event.
    if (pendingActivate == activeWindow) pendingActivate = nullptr;
    else pendingDeactivate = activeWindow;
  }
  if (front) {
    Peek(front)->hilited = true;
    if (pendingDeactivate == front) pendingDeactivate = nullptr;
    else pendingActivate = front;
  }
  activeWindow = front;
}

bool tbwin::TakeActivateEvent(EventRecord *e, bool remove) {
  WindowPtr *which = pendingDeactivate ? &pendingDeactivate : pendingActivate ? &pendingActivate : nullptr;
  if (!which) return false;
  bool down = false;
  e->what = activateEvt;
  e->message = reinterpret_cast<unsigned long>(*which);
  e->when = TickCount();
  tbhost::CurrentHost()->mouseState(&e->where, &down);
  e->modifiers = tbevt::CurrentModifiers();
  if (which == &pendingActivate) e->modifiers |= activeFlag;
  if (remove) *which = nullptr;
  return true;
}

void InitWindows() {
  short width = 0, height = 0, depth = 0;
  tbhost::CurrentHost()->screenInfo(&width, &height, &depth);
  SetQDScreenBounds(width, height);
}

WindowPtr NewCWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                     short procID, WindowPtr behind, Boolean goAwayFlag, long refCon) {
  short width = short(boundsRect->right - boundsRect->left);
  short height = short(boundsRect->bottom - boundsRect->top);
  if (width < 0 || height < 0) return nullptr;
  WindowPeek w = static_cast<WindowPeek>(wStorage ? wStorage : calloc(1, sizeof(WindowRecord)));
  if (!w) return nullptr;
  memset(w, 0, sizeof(WindowRecord));
  w->ownsStorage = wStorage == nullptr;
  WindowPtr port = reinterpret_cast<WindowPtr>(w);
  if (qdi::InitWindowPort(port, width, height) != noErr) {
    if (w->ownsStorage) free(w);
    return nullptr;
  }
  SetPortGlobalTopLeft(port, boundsRect->left, boundsRect->top);
  port->owner = w;
  w->windowKind = userKind;
  w->goAwayFlag = goAwayFlag;
  w->spareFlag = procID == zoomDocProc || procID == zoomNoGrow;
  w->procID = procID;
  w->refCon = refCon;
  w->contRgn = NewRgn();
  w->strucRgn = NewRgn();
  w->updateRgn = NewRgn();
  RectRgn(w->contRgn, boundsRect);
  Rect frame = *boundsRect;
  InsetRect(&frame, -1, -1);
  if (tbwin::HasTitleBar(procID)) frame.top = short(boundsRect->top - kTitleBarHeight);
  RectRgn(w->strucRgn, &frame);
  Str255 empty = {0};
  const unsigned char *t = title ? title : empty;
  w->titleHandle = reinterpret_cast<StringHandle>(NewHandle(Size(t[0]) + 1));
  if (w->titleHandle) memcpy(*w->titleHandle, t, size_t(t[0]) + 1);

  char cTitle[256];
  TitleToC(t, cTitle);
  w->native = tbhost::CurrentHost()->createWindow(w, boundsRect, tbhost::kLayerNormal, cTitle);

  if (behind == reinterpret_cast<WindowPtr>(-1)) LinkBehind(w, nullptr);
  else if (!behind || !tbwin::IsWindow(behind)) {
    WindowPeek last = LastWindow();
    LinkBehind(w, last);
  } else {
    LinkBehind(w, Peek(behind));
  }
  // A new window comes up in front unless asked otherwise.
  if (windowList != w) StackBehindOnHost(w);
  if (visible) ShowWindow(port);
  SetPort(port);  // as OpenPort did on the Mac
  return port;
}

WindowPtr NewWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                    short procID, WindowPtr behind, Boolean goAwayFlag, long refCon) {
  return NewCWindow(wStorage, boundsRect, title, visible, procID, behind, goAwayFlag, refCon);
}

void CloseWindow(WindowPtr w) {
  if (!tbwin::IsWindow(w)) return;
  KillControls(w);
  WindowPeek p = Peek(w);
  Unlink(p);
  if (pendingActivate == w) pendingActivate = nullptr;
  if (pendingDeactivate == w) pendingDeactivate = nullptr;
  if (activeWindow == w) activeWindow = nullptr;
  if (mainWindow == w) mainWindow = nullptr;
  tbwin::ForgetClicksOf(w);
  if (p->native) tbhost::CurrentHost()->destroyWindow(p->native);
  p->native = nullptr;
  GrafPtr current = nullptr;
  GetPort(&current);
  if (current == w) SetPort(nullptr);
  DisposePortBuffer(w);
  DisposeRgn(p->contRgn);
  DisposeRgn(p->strucRgn);
  DisposeRgn(p->updateRgn);
  if (p->titleHandle) DisposeHandle(reinterpret_cast<Handle>(p->titleHandle));
  p->titleHandle = nullptr;
  tbwin::UpdateActivation();
  FrontTakesKeyboard(p);
}

void DisposeWindow(WindowPtr w) {
  if (!tbwin::IsWindow(w)) return;
  bool owns = Peek(w)->ownsStorage;
  CloseWindow(w);
  if (owns) free(w);
}

void tbwin::DisposeAllWindows() {
  while (windowList) DisposeWindow(reinterpret_cast<WindowPtr>(windowList));
  activeWindow = pendingActivate = pendingDeactivate = nullptr;
}

void ShowWindow(WindowPtr w) {
  if (!tbwin::IsWindow(w) || Peek(w)->visible) return;
  WindowPeek p = Peek(w);
  p->visible = true;
  tbhost::CurrentHost()->showWindow(p->native, true);
  InvalidateContent(p);
  tbwin::RepresentWindow(w);
  tbwin::UpdateActivation();
  // Shown in front, it takes the keyboard as a window brought forward does,
  // whatever the window manager's own rule for new windows.
  tbhost::Host *host = tbhost::CurrentHost();
  if (FrontWindow() == w && p->windowKind != dialogKind && host->giveKeyboard) host->giveKeyboard(p->native);
}

void HideWindow(WindowPtr w) {
  if (!tbwin::IsWindow(w) || !Peek(w)->visible) return;
  Peek(w)->visible = false;
  tbhost::CurrentHost()->showWindow(Peek(w)->native, false);
  tbwin::UpdateActivation();
  FrontTakesKeyboard(Peek(w));
}

// Unlike ShowWindow and HideWindow, the highlighting and the active window
// stay as they are.
void ShowHide(WindowPtr w, Boolean showFlag) {
  if (!tbwin::IsWindow(w) || bool(Peek(w)->visible) == bool(showFlag)) return;
  WindowPeek p = Peek(w);
  p->visible = showFlag;
  tbhost::CurrentHost()->showWindow(p->native, showFlag);
  if (showFlag) {
    InvalidateContent(p);
    tbwin::RepresentWindow(w);
  }
}

void BringToFront(WindowPtr w) {
  if (!tbwin::IsWindow(w)) return;
  // The host shows a minimized window again as it raises it.
  Peek(w)->minimized = false;
  Unlink(Peek(w));
  LinkBehind(Peek(w), nullptr);
  tbhost::CurrentHost()->raiseWindow(Peek(w)->native);
}

void SelectWindow(WindowPtr w) {
  if (!tbwin::IsWindow(w)) return;
  BringToFront(w);
  tbwin::UpdateActivation();
}

void SendBehind(WindowPtr w, WindowPtr behindWindow) {
  if (!tbwin::IsWindow(w) || w == behindWindow) return;
  Unlink(Peek(w));
  if (behindWindow && tbwin::IsWindow(behindWindow)) LinkBehind(Peek(w), Peek(behindWindow));
  else LinkBehind(Peek(w), LastWindow());
  if (windowList == Peek(w)) tbhost::CurrentHost()->raiseWindow(Peek(w)->native);
  else StackBehindOnHost(Peek(w));
  tbwin::UpdateActivation();
}

void HiliteWindow(WindowPtr w, Boolean fHilite) {
  if (tbwin::IsWindow(w)) Peek(w)->hilited = fHilite;
}

WindowPtr FrontWindow() {
  for (WindowPeek p = windowList; p; p = p->nextWindow)
    if (p->visible && !p->minimized) return reinterpret_cast<WindowPtr>(p);
  return nullptr;
}

void tbhost::PostWindowMinimized(void *cookie, bool minimized) {
  WindowPtr w = static_cast<WindowPtr>(cookie);
  if (!tbwin::IsWindow(w) || bool(Peek(w)->minimized) == minimized) return;
  const WindowPtr front = FrontWindow();
  Peek(w)->minimized = minimized;
  tbwin::UpdateActivation();
  // The window the user saw go was the front one: the first one shown
  // takes the keyboard where the manager hands it to a window of ours (it
  // may give it to another program, whose window then stays on top); a
  // host with no keyboard of its own to follow brings it forward.
  const WindowPtr next = FrontWindow();
  if (!minimized || w != front || !next || ModalDialogRunning()) return;
  if (CurrentHost()->keyboardToFront) CurrentHost()->keyboardToFront(Peek(next)->native);
  else CurrentHost()->raiseWindow(Peek(next)->native);
}

void tbhost::PostWindowOrder(void *const *cookies, int count) {
  // The windows named, in the host's order, take the places in the list
  // those same windows hold now; every other window stays where it is.
  WindowPeek order[256], slots[256];
  int n = 0;
  // A modal dialog stays in front of the program's windows, as on the Mac,
  // wherever the window manager put another one.
  WindowPeek modal = windowList;
  while (ModalDialogRunning() && modal && (!modal->visible || modal->windowKind == dialogKind))
    modal = modal->nextWindow;
  for (int i = 0; i < count && n < 256; i++) {
    WindowPtr w = static_cast<WindowPtr>(cookies[i]);
    bool named = false;
    for (WindowPeek p = windowList; p != modal; p = p->nextWindow) named = named || p == Peek(w);
    for (int k = 0; k < n; k++) named = named || order[k] == Peek(w);
    if (!named && tbwin::IsWindow(w) && Peek(w)->visible) order[n++] = Peek(w);
  }
  WindowPeek list[256];
  int total = 0, placed = 0;
  for (WindowPeek p = windowList; p && total < 256; p = p->nextWindow) {
    list[total] = p;
    for (int k = 0; k < n; k++)
      if (order[k] == p) slots[placed++] = p;
    total++;
  }
  if (placed != n || total == 256) return;
  bool changed = false;
  for (int i = 0, k = 0; i < total; i++) {
    if (k < n && list[i] == slots[k]) {
      changed = changed || list[i] != order[k];
      list[i] = order[k++];
    }
  }
  if (!changed) return;
  windowList = list[0];
  for (int i = 0; i < total; i++) list[i]->nextWindow = i + 1 < total ? list[i + 1] : nullptr;
  tbwin::UpdateActivation();
}

void tbhost::PostWindowsRaised(void *const *cookies, int count) {
  // A modal dialog stays in front of the program's windows, as on the Mac:
  // the raised ones go behind it and the hidden windows before it.
  const bool modal = ModalDialogRunning();
  WindowPeek behind = nullptr;
  for (WindowPeek p = windowList; modal && p && (!p->visible || p->windowKind == dialogKind); p = p->nextWindow)
    behind = p;
  bool changed = false;
  // The last named first, each in turn at the front: the first named ends there.
  for (int i = count; i-- > 0;) {
    WindowPeek w = Peek(static_cast<WindowPtr>(cookies[i]));
    if (!tbwin::IsWindow(reinterpret_cast<WindowPtr>(w)) || !w->visible || (modal && w->windowKind == dialogKind))
      continue;
    if ((behind ? behind->nextWindow : windowList) == w) continue;
    Unlink(w);
    LinkBehind(w, behind);
    changed = true;
  }
  if (changed) tbwin::UpdateActivation();
}

WindowPtr GetWindowList() { return reinterpret_cast<WindowPtr>(windowList); }

void SetLatitudeMainWindow(GrafPort *window) { mainWindow = tbwin::IsWindow(window) ? window : nullptr; }

WindowPtr tbwin::MainWindow() { return mainWindow; }

WindowPtr GetNextWindow(WindowPtr w) {
  return tbwin::IsWindow(w) ? reinterpret_cast<WindowPtr>(Peek(w)->nextWindow) : nullptr;
}

void SetWTitle(WindowPtr w, ConstStr255Param title) {
  if (!tbwin::IsWindow(w) || !title) return;
  WindowPeek p = Peek(w);
  if (p->titleHandle) DisposeHandle(reinterpret_cast<Handle>(p->titleHandle));
  p->titleHandle = reinterpret_cast<StringHandle>(NewHandle(Size(title[0]) + 1));
  if (p->titleHandle) memcpy(*p->titleHandle, title, size_t(title[0]) + 1);
  char cTitle[256];
  TitleToC(title, cTitle);
  tbhost::CurrentHost()->setTitle(p->native, cTitle);
}

void GetWTitle(WindowPtr w, Str255 title) {
  title[0] = 0;
  if (!tbwin::IsWindow(w) || !Peek(w)->titleHandle) return;
  const unsigned char *t = *Peek(w)->titleHandle;
  memcpy(title, t, size_t(t[0]) + 1);
}

long GetWRefCon(WindowPtr w) { return tbwin::IsWindow(w) ? Peek(w)->refCon : 0; }
void SetWRefCon(WindowPtr w, long data) {
  if (tbwin::IsWindow(w)) Peek(w)->refCon = data;
}
short GetWindowKind(WindowPtr w) { return tbwin::IsWindow(w) ? Peek(w)->windowKind : 0; }
void SetWindowKind(WindowPtr w, short kind) {
  if (tbwin::IsWindow(w)) Peek(w)->windowKind = kind;
}
short GetWVariant(WindowPtr w) { return tbwin::IsWindow(w) ? short(Peek(w)->procID % 16) : 0; }
Boolean IsWindowVisible(WindowPtr w) { return tbwin::IsWindow(w) && Peek(w)->visible; }
CGrafPtr GetWindowPort(WindowPtr w) { return w; }

Rect *GetWindowContentBounds(WindowPtr w, Rect *r) {
  if (tbwin::IsWindow(w)) *r = tbwin::ContentRect(w);
  else *r = Rect{0, 0, 0, 0};
  return r;
}

void GetWindowWorkArea(Rect *area) {
  *area = Rect{0, 0, 0, 0};
  tbhost::Host *host = tbhost::CurrentHost();
  if (!host->workArea) return;
  Rect stated = {0, 0, 0, 0};
  host->workArea(&stated);
  // What the desktop states is taken within the screen, and only when it
  // leaves windows at least half of it each way: an area off the screen or a
  // few pixels wide is no desktop's, and windows fitted into it would vanish.
  short width = 0, height = 0, depth = 0;
  host->screenInfo(&width, &height, &depth);
  const Rect screen = {0, 0, height, width};
  Rect common;
  if (EmptyRect(&stated) || !SectRect(&stated, &screen, &common)) return;
  if (2 * (common.right - common.left) < width || 2 * (common.bottom - common.top) < height) return;
  *area = common;
}

OSStatus GetWindowStructureWidths(WindowPtr w, Rect *widths) {
  *widths = Rect{0, 0, 0, 0};
  if (w && !tbwin::IsWindow(w)) return -50;  // paramErr
  tbhost::CurrentHost()->frameWidths(w ? Peek(w)->native : nullptr, widths);
  return noErr;
}
