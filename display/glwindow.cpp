// The 3D window: an X top-level shell with a Motif drawing area that OpenGL
// draws into through GLX, its context, callbacks, the nine Xt actions of
// mouse and keys, and the label fonts of the context.
#include "XToolkit.h"
#include <GL/gl.h>
#include <GL/glx.h>
#include <Xm/DrawingA.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "Dialogs.h"
#include "Menus.h"
#include "OSUtils.h"
#include "PortingKitX.h"
#include "display/glkeys.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/glwindowx.h"
#include "display/scene.h"
#include "display/viewinput.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"
#include "display/windowslot.h"

Widget glShell, glDrawingArea, toolWindowWidget, applicationShellWidget;
GLXContext glContext;
uint8_t doubleBuffered, motionBusy, waitingForExpose;
int32_t lastPointerX = -1, lastPointerY = -1;
uint32_t lastPointerState;
uint16_t glKeyModifiers;
static XVisualInfo *glVisual;
static bool contextCurrent;
static GLuint fontBases[3];

// Fixed list ids of the three label fonts, clear of the per-eye lists 1 to 4.
constexpr GLuint kFontListBase = 1000;
static const char *const kLabelFonts[3] = {
    "-misc-fixed-medium-r-normal-*-10-*-75-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-normal-*-13-120-75-*-c-80-iso8859-1",
    "-misc-fixed-medium-r-normal-*-20-*-75-*-*-*-iso8859-1",
};

static const char kTranslations[] =
    "<BtnDown>: initmotion()\n"
    "    <BtnUp>: finishmotion()\n"
    "    Button1<MotionNotify>: domotion()\n"
    "    Button2<MotionNotify>: domotion()\n"
    "    Button3<MotionNotify>: domotion()\n"
    "    Shift Alt<KeyUp>: dokeySA()\n"
    "    Shift Ctrl<KeyUp>: dokeySC()\n"
    "    Shift<KeyUp>: dokeyS()\n"
    "    Ctrl<KeyUp>: dokeyC()\n"
    "    Alt<KeyUp>: dokeyA()\n"
    "    <KeyUp>: dokey()";

Display *GLDisplay() { return glDrawingArea ? XtDisplay(glDrawingArea) : nullptr; }

bool GLContextReady() { return glContext && contextCurrent && glDrawingArea && XtIsRealized(glDrawingArea); }

uint32_t LabelFontListBase(int font) { return font >= 0 && font < 3 ? fontBases[font] : 0; }

const char *LabelFontName(int font) { return font >= 0 && font < 3 ? kLabelFonts[font] : nullptr; }

void SwapGL() {
  if (!GLContextReady()) return;
  glFinish();
  if (doubleBuffered) glXSwapBuffers(XtDisplay(glDrawingArea), XtWindow(glDrawingArea));
}

// glXCopySubBufferMESA where the server's GLX has it, else null.
using CopySubBuffer = void (*)(Display *, GLXDrawable, int, int, int, int);
static CopySubBuffer CopySubBufferFunction() {
  static CopySubBuffer copy;
  static bool asked;
  if (!asked && glDrawingArea) {
    asked = true;
    Display *display = XtDisplay(glDrawingArea);
    const char *extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (extensions && strstr(extensions, "GLX_MESA_copy_sub_buffer"))
      copy = reinterpret_cast<CopySubBuffer>(
          glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXCopySubBufferMESA")));
  }
  return copy;
}

bool GLAreaSwappable() { return GLContextReady() && doubleBuffered && CopySubBufferFunction(); }

void SwapGLArea(int x, int y, int width, int height) {
  if (!GLAreaSwappable()) return;
  glFinish();
  CopySubBufferFunction()(XtDisplay(glDrawingArea), XtWindow(glDrawingArea), x, y, width, height);
}

// The keys whose press the view has had and not yet their release: a held
// key's repeats come to it after a release each (the Toolbox's pump sends
// them so), and its press seen again is a repeat.
static bool keysHeld[256];
static void NoteKeyHeld(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type == KeyPress || e->type == KeyRelease) keysHeld[e->xkey.keycode & 0xFF] = e->type == KeyPress;
}

// Takes a first press for the view off the queue, or notes a repeat there,
// which it leaves: a repeat acts as its release would, and only the press
// of a key is the view's to discard.
struct KeyAhead {
  Window window;
  bool repeat;
};
static Bool TakeFirstPress(Display *, XEvent *e, XPointer arg) {
  KeyAhead *ahead = reinterpret_cast<KeyAhead *>(arg);
  if (ahead->repeat || e->type != KeyPress || e->xkey.window != ahead->window) return False;
  ahead->repeat = keysHeld[e->xkey.keycode & 0xFF];
  return !ahead->repeat;
}

bool TakeWaitingKeyPressGL() {
  if (!glDrawingArea || !XtIsRealized(glDrawingArea)) return false;
  KeyAhead ahead = {XtWindow(glDrawingArea), false};
  XEvent e;
  return XCheckIfEvent(XtDisplay(glDrawingArea), &e, TakeFirstPress, reinterpret_cast<XPointer>(&ahead)) ||
         ahead.repeat;
}

// Where the screen shows the 3D window's content, its frame read on the way;
// false when X cannot tell.
static bool ReadGLPlace(int *x, int *y) {
  Rect frame;
  if (!glShell || !GetShellPlace(glShell, x, y, &frame)) return false;
  graphicFrameWidths = frame;
  graphicFrameRead = true;
  return true;
}

namespace {

struct GLAsk {
  bool open;          // asked, and not shown there yet
  short left, top;    // content place asked for
  short width, height;
};
GLAsk lastAsk;
// The fitted place and size a user's resize of the linked view answered:
// not asked for, then or later, until another fit is asked.
GLAsk userAnswer;

// The sizes asked for since the window last showed the latest of them: a
// window manager answers a run of asks (the view following a drag of the
// tool window) in its own time, and an answer to an older one is no resize
// of the user's.
constexpr int kAskedSizes = 32;
struct AskedSize {
  short width, height;
};
AskedSize askedSizes[kAskedSizes];
int askedCount;

void NoteAskedSize(short width, short height) {
  if (askedCount == kAskedSizes) {
    for (int i = 1; i < kAskedSizes; i++) askedSizes[i - 1] = askedSizes[i];
    askedCount--;
  }
  askedSizes[askedCount++] = AskedSize{width, height};
}

// Whether the size is one the program asked for; the latest shown ends the run.
bool TakeAskedSize(int width, int height) {
  bool asked = false;
  for (int i = 0; i < askedCount && !asked; i++) asked = askedSizes[i].width == width && askedSizes[i].height == height;
  if (askedCount > 0 && askedSizes[askedCount - 1].width == width && askedSizes[askedCount - 1].height == height)
    askedCount = 0;
  return asked;
}

// Where the screen shows the content (x, y): a window that stays where the
// user puts it (not linked, not under hardware stereo) found elsewhere than
// it was put, with no move of the program's on its way, was moved by the
// user or the window manager, and that place is the user's.  A place the
// program only fitted to this screen stays apart from it.
void NoteShownPlace(int x, int y) {
  Rect &shown = graphicWindowShown;
  if (x == shown.left && y == shown.top) return;
  if (!linkToolAndGraphicWindow && !slotsAtStereoPlaces && !lastAsk.open) {
    graphicWindowSlot.savedLeft = int16_t(x);
    graphicWindowSlot.savedTop = int16_t(y);
  }
  OffsetRect(&shown, short(x - shown.left), short(y - shown.top));
}

}  // namespace

void ReadGLWindowGeometry() {
  if (!glDrawingArea || !XtIsRealized(glDrawingArea)) return;
  Dimension w = 0, h = 0;
  XtVaGetValues(glDrawingArea, XmNwidth, &w, XmNheight, &h, nullptr);
  // The place on the screen, not the drawing area's within its shell (0, 0
  // always).
  int x = 0, y = 0;
  if (ReadGLPlace(&x, &y)) NoteShownPlace(x, y);
  glWindowWidth = viewWidth = int16_t(w);
  glWindowHeight = viewHeight = int16_t(h);
  // The picture size the preference file keeps is the view's as the user
  // gave it, not as this screen cuts it.
  pictureWidth = graphicWindowSlot.rect.right;
  pictureHeight = graphicWindowSlot.rect.bottom;
}

// ---- Callbacks ------------------------------------------------------------------

static void ForgetContext() {
  if (!glContext) return;
  Display *d = XtDisplay(glShell ? glShell : glDrawingArea);
  glFinish();
  glXMakeCurrent(d, None, nullptr);  // released before it goes
  glXDestroyContext(d, glContext);
  glContext = nullptr;
  contextCurrent = false;
  fontBases[0] = fontBases[1] = fontBases[2] = 0;
}

static void GLDestroyCallback(Widget, XtPointer, XtPointer) {
  if (!GLWindowOpen()) return;
  graphicWindowSlot.window = nullptr;
  render3D = 0;
  ForgetContext();
  glShell = glDrawingArea = nullptr;
  if (lastLayerIndex < 0) return;
  // Closing the view closes the layers: only when the user says so.
  if (AskNoYes("Closing the 3D window closes all layers. Close them?"))
    DispatchKey('w', kGLCommandKey);
  else
    OpenGLWindow(graphicWindowSlot.rect.right, graphicWindowSlot.rect.bottom);
}

// The window manager's close button: the same question, and the window stays
// when the answer is No.
static void GLDeleteWindowCallback(Widget, XtPointer, XtPointer) {
  if (!GLWindowOpen()) return;
  // Not under a dialog, an alert or a chooser: closing would take the layers
  // it works on.
  if (ModalDialogRunning()) return SysBeep(1);
  if (lastLayerIndex < 0 || AskNoYes("Closing the 3D window closes all layers. Close them?")) {
    if (lastLayerIndex >= 0)
      DispatchKey('w', kGLCommandKey);
    else
      CloseGLWindow();
  }
}

static void GLExposeCallback(Widget w, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type != Expose || !GLWindowOpen()) return;
  ReadGLWindowGeometry();
  XEvent more;
  while (XCheckTypedWindowEvent(XtDisplay(w), XtWindow(w), Expose, &more)) {
  }
  // Another pass holds the drawing (a density fit, an export): the damage is
  // repaired by the idle redraw once it lets go.
  if (drawingBusy) redrawFlags |= 0x1;
  RedrawGL();
  waitingForExpose = 0;
}

// ---- Place ------------------------------------------------------------------------
//
// A window manager answers every request to move the window with a configure
// event, also one it refuses (the old place again) or carries out its own
// way (the frame's corner, not the content's, at the place asked).  The
// configure handler places the window, so it asks only when the window does
// not stand where it is wanted, and never twice for the same place: asking
// again would bring the same answer, for ever.

namespace {

// How far the window manager put the content off the place asked, when it
// took that place for the frame's corner: later asks allow for it.
int askShiftX, askShiftY;
bool askShiftLearnt;

// The window manager's answer to the last ask: the window is there (the ask
// is done), or its frame's corner is (the next ask allows for the frame, once).
void NoteAnswer(int x, int y) {
  if (!lastAsk.open) return;
  if (x == lastAsk.left && y == lastAsk.top) {
    lastAsk.open = false;
    return;
  }
  const Rect f = graphicFrameWidths;
  if (!askShiftLearnt && (f.left || f.top) && x == lastAsk.left - askShiftX + f.left &&
      y == lastAsk.top - askShiftY + f.top) {
    askShiftLearnt = true;
    askShiftX = f.left;
    askShiftY = f.top;
    lastAsk.open = false;
  }
}

// Asks for the content at (left, top), width x height, unless the window
// shows it so already or that was asked before and not granted.
void AskGLWindowPlace(short left, short top, short width, short height) {
  int x = 0, y = 0;
  if (!glShell || !GLWindowOpen() || !ReadGLPlace(&x, &y)) return;
  const bool placed = x == left && y == top, sized = width == glWindowWidth && height == glWindowHeight;
  if (placed && sized) {
    lastAsk.open = false;
    return;
  }
  auto same = [&](const GLAsk &a) {
    return a.open && a.left == left && a.top == top && a.width == width && a.height == height;
  };
  if (same(lastAsk) || same(userAnswer)) return;
  userAnswer.open = false;
  lastAsk = {true, left, top, width, height};
  if (!sized) NoteAskedSize(width, height);
  // Place and size in one request: a window manager keeps a window on the
  // screen, and would push one moved down at its old height back up.  The
  // shell's own configure handling sizes the drawing area.
  Display *d = XtDisplay(glShell);
  XWindowChanges c;
  c.x = left - askShiftX;
  c.y = top - askShiftY;
  c.width = width;
  c.height = height;
  XConfigureWindow(d, XtWindow(glShell), (placed ? 0 : CWX | CWY) | (sized ? 0 : CWWidth | CWHeight), &c);
  XFlush(d);
}

}  // namespace

// Whether the window manager cut the open ask to the room the desktop has:
// no side longer than asked, and each side as asked or, where the asked
// side (with its frame) is longer than the room, with the frame at an edge
// of the room.  A manager that answers an ask its own way (metacity keeping
// a view taller than the screen where it stands, xfwm4 placing it beside
// its panel) leaves the ask open; a smaller size the user gives later is
// the user's, not a cut, also at an edge of the room (a drag of the top
// edge with the bottom at the screen's bottom), where the ask had room.
static bool CutToTheRoom(bool placeRead, int x, int y, int width, int height) {
  if (!lastAsk.open || width > lastAsk.width || height > lastAsk.height) return false;
  if (!placeRead) return true;
  const Rect room = GraphicWindowRoom(), f = GraphicFrameWidths();
  const bool wide = lastAsk.width + f.left + f.right > room.right - room.left;
  const bool tall = lastAsk.height + f.top + f.bottom > room.bottom - room.top;
  const bool across =
      width == lastAsk.width || (wide && (x - f.left <= room.left || x + width + f.right >= room.right));
  const bool down =
      height == lastAsk.height || (tall && (y - f.top <= room.top || y + height + f.bottom >= room.bottom));
  return across && down;
}

static void FitAndAskGLWindowPlace(bool answeredByUser);

void GLConfigureCallback(int width, int height) {
  // A size the program asked for (the window manager may have cut it to its
  // own limits), or a new one of the user's, which the view keeps.  A notice
  // of the size the window already had (a move, or the manager's word while
  // a later ask is on its way) is no resize at all.
  Rect &shown = graphicWindowShown;
  int x = 0, y = 0;
  const bool placeRead = ReadGLPlace(&x, &y);
  const bool latest = width == shown.right - shown.left && height == shown.bottom - shown.top;
  const bool asked = TakeAskedSize(width, height) || latest || CutToTheRoom(placeRead, x, y, width, height);
  const bool resized = width != glWindowWidth || height != glWindowHeight;
  if (!asked && resized && !slotsAtStereoPlaces) graphicWindowSlot.rect = {0, 0, short(height), short(width)};
  // The user's resize answers whatever the program had asked: the place
  // the user then gives is the user's too, and the next fit asks afresh.
  if (!asked && resized) lastAsk.open = false;
  if (width < viewWidth && height < viewHeight) {
    glWindowWidth = viewWidth = int16_t(width);
    glWindowHeight = viewHeight = int16_t(height);
    MakeGLContext();
  } else {
    glWindowWidth = viewWidth = int16_t(width);
    glWindowHeight = viewHeight = int16_t(height);
  }
  if (!asked) {
    shown.right = short(shown.left + width);
    shown.bottom = short(shown.top + height);
  }
  // A smaller view shows nothing new, and X asks for no drawing: the
  // picture is drawn again for the new size, centred as before.
  if (resized) redrawFlags |= 0x1;
  if (placeRead) {
    NoteShownPlace(x, y);
    NoteAnswer(x, y);
  }
  if (linkToolAndGraphicWindow && screenHeight - height < 40) {
    // Too tall to follow the tool window: it goes up to the top, and stays
    // where the user puts it.
    linkToolAndGraphicWindow = 0;
    const Rect f = GraphicFrameWidths();
    AskGLWindowPlace(short(f.left > 8 ? f.left : 8), short(GetMBarHeight() + f.top > 32 ? GetMBarHeight() + f.top : 32),
                     glWindowWidth, glWindowHeight);
  }
  if (asked || !resized)
    PlaceGLWindowBelowToolbar();
  else if (linkToolAndGraphicWindow)
    FitAndAskGLWindowPlace(true);
}

// Events selected only so that X reports them: the pump hands them on.
static void IgnoreEvent(Widget, XtPointer, XEvent *, XtBoolean *) {}

// The size the window has now, not the one the notice names: a window
// manager may send a notice again after the program has asked for another
// size (xfwm4 on a loaded machine, the view following a drag of the tool
// window), and an older size taken from it would pass for the user's.  With
// nothing asked and the size the view has already (a move, the manager's
// word on its frame), the notice can be no older than an ask: X is not
// asked, which over a slow link is a wait at each.
static void GLStructureHandler(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type != ConfigureNotify || !GLWindowOpen()) return;
  int width = e->xconfigure.width, height = e->xconfigure.height;
  const bool unasked = askedCount == 0 && !lastAsk.open;
  XWindowAttributes now;
  if ((!unasked || width != glWindowWidth || height != glWindowHeight) &&
      XGetWindowAttributes(e->xconfigure.display, XtWindow(glShell), &now)) {
    width = now.width;
    height = now.height;
  }
  GLConfigureCallback(width, height);
}

// The part of the screen the desktop leaves to windows into graphicWorkArea
// (empty where it names none).
static void ReadWorkArea() { GetWindowWorkArea(&graphicWorkArea); }

// answeredByUser: a user's resize of the linked view, answered with no
// move.  A drag of its top or left edge gave it its place with its size, and
// a move asked while the window manager still resizes is refused, or carried
// out once the button is up, by how soon the user let go.  The fit's place
// for that size counts as answered; a size the room cuts is asked all the same.
static void FitAndAskGLWindowPlace(bool answeredByUser) {
  ReadWorkArea();
  FitGraphicWindowToScreen();
  const Rect &shown = graphicWindowShown;
  const short width = short(shown.right - shown.left), height = short(shown.bottom - shown.top);
  if (answeredByUser && width == glWindowWidth && height == glWindowHeight) {
    userAnswer = {true, shown.left, shown.top, width, height};
    return;
  }
  AskGLWindowPlace(shown.left, shown.top, width, height);
}

void PlaceGLWindowBelowToolbar() {
  if (!linkToolAndGraphicWindow) return;
  // Under the tool window as far as the screen lets it: smaller, and higher
  // where even the smallest view would run off the screen.
  FitAndAskGLWindowPlace(false);
}

void RefitGLWindowToPanel() {
  if (!GLWindowOpen() || !glShell || slotsAtStereoPlaces || !ControlPanelMovedSinceFit()) return;
  FitAndAskGLWindowPlace(false);
}

WindowPtr BringGLWindowToFront(WindowPtr w) {
  if (w != reinterpret_cast<WindowPtr>(1) || !GLWindowOpen() || !glShell) return w;
  if (XtIsRealized(glShell)) {
    XRaiseWindow(XtDisplay(glShell), XtWindow(glShell));
    XFlush(XtDisplay(glShell));
  }
  return nullptr;
}

void ResizeGLWindow(short width, short height) {
  // The size asked for is the user's, also for a window opened later.
  if (!slotsAtStereoPlaces) graphicWindowSlot.rect = {0, 0, height, width};
  if (!GLWindowOpen() || !glShell) return;
  XtVaSetValues(glShell, XmNwidth, Dimension(width), XmNheight, Dimension(height), nullptr);
  // Xt waits for the server's answer to its own request and takes that
  // configure event off the queue: handle the new size here.
  GLConfigureCallback(width, height);
}

// ---- Actions ---------------------------------------------------------------------

static void CallDrag(short phase, int x, int y, unsigned state) {
  if (!viewInput.drag) return;
  viewInput.drag(phase, short(x - lastPointerX), short(y - lastPointerY), state & ControlMask, state & Mod1Mask);
}

static void InitMotionAction(Widget, XEvent *e, String *, Cardinal *) {
  if (drawingBusy || e->type != ButtonPress) return;
  const XButtonEvent &b = e->xbutton;
  lastPointerState = b.state;
  mouseDragging = 1;
  lastPointerX = b.x;
  lastPointerY = b.y;
  if (viewInput.press)
    viewInput.press(short(b.button), short(b.x), short(b.y), b.state & ShiftMask, b.state & ControlMask,
                    b.state & Mod1Mask);
}

// Takes a motion event of the window off the queue when no press, release or
// key of the window comes before it: those must reach their actions with the
// pointer where it was then.
struct MotionAhead {
  Window window;
  bool stopped;
};
static Bool TakeMotionAhead(Display *, XEvent *e, XPointer arg) {
  MotionAhead *ahead = reinterpret_cast<MotionAhead *>(arg);
  if (ahead->stopped || e->xany.window != ahead->window) return False;
  if (e->type == MotionNotify) return True;
  if (e->type == ButtonPress || e->type == ButtonRelease || e->type == KeyPress || e->type == KeyRelease)
    ahead->stopped = true;
  return False;
}

// Notes, taking nothing off the queue, whether a press or release of the
// window waits there.
struct ButtonAhead {
  Window window;
  bool found;
};
static Bool NoteButtonAhead(Display *, XEvent *e, XPointer arg) {
  ButtonAhead *ahead = reinterpret_cast<ButtonAhead *>(arg);
  if (e->xany.window == ahead->window && (e->type == ButtonPress || e->type == ButtonRelease)) ahead->found = true;
  return False;
}
static bool ButtonWaiting(Widget w) {
  ButtonAhead ahead = {XtWindow(w), false};
  XEvent unused;
  XCheckIfEvent(XtDisplay(w), &unused, NoteButtonAhead, reinterpret_cast<XPointer>(&ahead));
  return ahead.found;
}

// One step of the drag, drawn unless the drag's release (or a later press)
// already waits: that picture would be shown for no time, and on a large
// structure each one drawn kept the view turning long after the mouse had
// stopped.  The step still moves the view.
static void DragStep(Widget w, short phase, int x, int y, unsigned state) {
  if (!ButtonWaiting(w)) {
    CallDrag(phase, x, y, state);
    return;
  }
  HeldValue<uint8_t> undrawn(drawingBusy, 1);
  CallDrag(phase, x, y, state);
}

static void DoMotionAction(Widget w, XEvent *e, String *, Cardinal *) {
  if (drawingBusy || e->type != MotionNotify || motionBusy) return;
  // A frame of a large structure can take longer than the pointer's steps:
  // only the latest of the motions queued meanwhile is drawn, so the view
  // follows the pointer and stops when it stops.
  XEvent latest = *e;
  for (;;) {
    MotionAhead ahead = {XtWindow(w), false};
    XEvent next;
    if (!XCheckIfEvent(XtDisplay(w), &next, TakeMotionAhead, reinterpret_cast<XPointer>(&ahead))) break;
    latest = next;
  }
  const XMotionEvent &m = latest.xmotion;
  lastPointerState = m.state;
  motionBusy = 1;
  if (m.state & (Button1Mask | Button2Mask | Button3Mask)) DragStep(w, 0, m.x, m.y, m.state);
  lastPointerX = m.x;
  lastPointerY = m.y;
  motionBusy = 0;
}

static void FinishMotionAction(Widget w, XEvent *e, String *, Cardinal *) {
  if (e->type != ButtonRelease) return;
  if (drawingBusy) {
    // The drag ends with the button whatever holds the drawing: the idle
    // redraw then draws what a drag leaves out.
    if (mouseDragging) redrawFlags |= 0x1;
    mouseDragging = 0;
    return;
  }
  const XButtonEvent &b = e->xbutton;
  lastPointerState = b.state;
  CallDrag(1, b.x, b.y, b.state);
  lastPointerX = b.x;
  lastPointerY = b.y;
  mouseDragging = 0;
  // The next drag already waiting draws the view when it ends; a pick it
  // makes meanwhile finds the view's matrices as they now stand.
  if (ButtonWaiting(w))
    SetViewGL();
  else
    RedrawGL();
  if (viewInput.release) viewInput.release();
  motionBusy = 0;
}

void EndDragWithoutButton() {
  if (!mouseDragging || !glDrawingArea || !XtIsRealized(glDrawingArea)) return;
  Window root, child;
  int rootX, rootY, x, y;
  unsigned int state = 0;
  XQueryPointer(XtDisplay(glDrawingArea), XtWindow(glDrawingArea), &root, &child, &rootX, &rootY, &x, &y, &state);
  if (!(state & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask))) mouseDragging = 0;
}

static void KeyToMacChar(XEvent *e) {
  if (drawingBusy || (e->type != KeyRelease && e->type != KeyPress)) return;
  // While a dialog, an alert or a chooser waits, keys over the view are no
  // commands: Delete would close the layer under it, and a name typed with
  // the pointer straying here would become key commands.
  if (ModalDialogRunning()) return;
  KeySym sym = XkbKeycodeToKeysym(e->xkey.display, KeyCode(e->xkey.keycode), 0, 0);
  const char *name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
  int c = MacCharOfKeyName(name);
  if (c < 0) return;
  if (glKeyModifiers & kGLShiftKey) c = static_cast<unsigned char>(ShiftMacChar(char(c)));
  DispatchKey(char(c), glKeyModifiers);
}

// The key's modifiers go with the command it sends and with nothing after
// it: a menu chosen later reads only its own.
#define KEY_ACTION(name, word)                                     \
  static void name(Widget, XEvent *e, String *, Cardinal *) {      \
    glKeyModifiers = (word);                                       \
    KeyToMacChar(e);                                               \
    glKeyModifiers = 0;                                            \
  }
KEY_ACTION(DoKeyAction, 0)
KEY_ACTION(DoKeyCAction, kGLControlKey)
KEY_ACTION(DoKeySAction, kGLShiftKey)
KEY_ACTION(DoKeyAAction, kGLCommandKey)
KEY_ACTION(DoKeySAAction, kGLCommandKey | kGLShiftKey)
KEY_ACTION(DoKeySCAction, kGLControlKey | kGLShiftKey)
#undef KEY_ACTION

static XtActionsRec glActions[] = {
    {const_cast<String>("initmotion"), InitMotionAction}, {const_cast<String>("finishmotion"), FinishMotionAction},
    {const_cast<String>("domotion"), DoMotionAction},     {const_cast<String>("dokey"), DoKeyAction},
    {const_cast<String>("dokeyC"), DoKeyCAction},         {const_cast<String>("dokeyS"), DoKeySAction},
    {const_cast<String>("dokeyA"), DoKeyAAction},         {const_cast<String>("dokeySA"), DoKeySAAction},
    {const_cast<String>("dokeySC"), DoKeySCAction},
};

// ---- Window and context ------------------------------------------------------------------

Widget MakeGLArea(const char *name, Widget shell, short width, short height) {
  const Pixel black = BlackPixelOfScreen(XtScreen(shell));
  return XtVaCreateManagedWidget(name, xmDrawingAreaWidgetClass, shell, XmNwidth, Dimension(width), XmNheight,
                                 Dimension(height), XmNbackground, black, XmNforeground, black, XmNtopShadowColor,
                                 black, XmNbottomShadowColor, black, XmNhighlightColor, black, nullptr);
}

static void MakeDrawingArea(short width, short height) {
  glDrawingArea = MakeGLArea("GLdrawingArea", glShell, width, height);
  XtAddEventHandler(glDrawingArea, ExposureMask, True, GLExposeCallback, nullptr);
  // The pointer's moves and crossings are reported too: while it is over
  // the view the Toolbox knows where it is without asking the X server.
  XtAddEventHandler(glDrawingArea, PointerMotionMask | EnterWindowMask | LeaveWindowMask, False, IgnoreEvent,
                    nullptr);
  XtOverrideTranslations(glDrawingArea, XtParseTranslationTable(kTranslations));
  XtAddEventHandler(glDrawingArea, KeyPressMask | KeyReleaseMask, False, NoteKeyHeld, nullptr);
}

void OpenGLWindow(short width, short height) {
  // An open window is never made twice, whatever drew last.
  if (GLWindowOpen() && glShell) return;
  // The size asked for may be of a larger screen, or reach below this one.
  graphicWindowSlot.rect = {0, 0, height, width};
  ReadWorkArea();
  // Until its own frame is seen: the tool window's, as the desktop states it.
  Widget tools = toolbarSlot.window ? GetMacWindowWidget(toolbarSlot.window) : nullptr;
  int x = 0, y = 0;
  Rect frame;
  if (!graphicFrameRead && tools && GetShellPlace(XtParent(tools), &x, &y, &frame)) {
    graphicFrameWidths = frame;
    graphicFrameRead = true;
  }
  FitGraphicWindowToScreen();
  if (!CreateGLWindow(viewWidth, viewHeight)) {
    fprintf(stderr, "could not determine an open window to draw to it with OpenGL!\n");
    return;
  }
  lastPointerX = lastPointerY = -1;
  ResetGLDrawState();
  FitViewWaitingForWindow();
}

short CreateGLWindow(short width, short height) {
  toolWindowWidget = toolbarSlot.window ? GetMacWindowWidget(toolbarSlot.window) : nullptr;
  applicationShellWidget = GetApplicationShell();
  if (!toolWindowWidget) {
    fprintf(stderr, "Error: Target ToolWind is not active!\n");
    return 0;
  }
  XtAppContext *app = GetXtAppContextPtr();
  XtAppAddActions(*app, glActions, XtNumber(glActions));
  // As the Toolbox's windows: the content, not the frame, where it is asked
  // (static gravity), and a place of the user's, which window managers keep.
  char geometry[64];
  const Rect &shown = graphicWindowShown;
  snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", width, height, shown.left, shown.top);
  glShell = XtVaCreatePopupShell("Celvane accellerated with OpenGL", topLevelShellWidgetClass, toolWindowWidget,
                                 XmNtitle, "Celvane accellerated with OpenGL", XmNdeleteResponse, XmDO_NOTHING,
                                 XmNx, Position(shown.left), XmNy, Position(shown.top), XmNgeometry, geometry, XmNwinGravity,
                                 StaticGravity, nullptr);
  lastAsk.open = false;
  XtAddCallback(glShell, XmNdestroyCallback, GLDestroyCallback, nullptr);
  viewWidth = glWindowWidth = width;
  viewHeight = glWindowHeight = height;
  MakeDrawingArea(width, height);
  XtAddEventHandler(glShell, StructureNotifyMask, False, GLStructureHandler, nullptr);
  // With the keyboard here and the pointer off the drawing area, X sends
  // keys to the shell itself, and only to a program that asks for them: the
  // Toolbox's pump then hands them to the window under the pointer.  The
  // keyboard's coming and going tells the Toolbox whether the keys it saw
  // are all there were.
  XtAddEventHandler(glShell, KeyPressMask | KeyReleaseMask | FocusChangeMask, False, IgnoreEvent, nullptr);
  MakeGLContext();
  return glContext ? 1 : 0;
}

namespace {

// The metrics of glyph c (0 to 255) of the font, or null where the font has
// none: outside a one-row font's range, or outside a two-byte font's rows
// and columns.
const XCharStruct *GlyphOf(const XFontStruct *f, unsigned c) {
  const unsigned row = c >> 8, column = c & 0xFF;
  const bool oneRow = f->min_byte1 == f->max_byte1;
  const unsigned first = f->min_char_or_byte2, last = f->max_char_or_byte2;
  if (oneRow ? c < first || c > last : column < first || column > last || row < f->min_byte1 || row > f->max_byte1)
    return nullptr;
  if (!f->per_char) return &f->min_bounds;
  const unsigned columns = last - first + 1;
  return f->per_char + (oneRow ? c - first : (row - f->min_byte1) * columns + (column - first));
}

// Where a glyph's bitmap lies in the image of the whole font: each glyph
// drawn in a cell of its own, whole bytes wide, its ink from the cell's
// top-left corner.
struct GlyphCell {
  const XCharStruct *metrics;  // null: none of the font's
  int x, y;
  unsigned width, height, rowBytes;
};

// The 256 glyphs' cells, in rows no wider than 2048 pixels; the image's
// size into *width and *height.
std::vector<GlyphCell> GlyphCells(const XFontStruct *f, int *width, int *height) {
  std::vector<GlyphCell> cells(256);
  const int rowHeight = f->max_bounds.ascent + f->max_bounds.descent;
  int x = 0, y = 0;
  *width = 1;
  for (unsigned c = 0; c < 256; c++) {
    GlyphCell &cell = cells[c];
    cell.metrics = GlyphOf(f, c);
    if (!cell.metrics) continue;
    const int inkWidth = cell.metrics->rbearing - cell.metrics->lbearing;
    const int inkHeight = cell.metrics->ascent + cell.metrics->descent;
    if (inkWidth <= 0 || inkHeight <= 0) continue;
    cell.width = unsigned(inkWidth);
    cell.height = unsigned(inkHeight);
    cell.rowBytes = (cell.width + 7) / 8;
    if (x + int(8 * cell.rowBytes) > 2048) {
      x = 0;
      y += rowHeight;
    }
    cell.x = x;
    cell.y = y;
    x += int(8 * cell.rowBytes);
    if (x > *width) *width = x;
  }
  *height = y + (rowHeight > 0 ? rowHeight : 1);
  return cells;
}

// A font's glyph cells, placed at top in the image of all the fonts'
// glyphs.
struct FontCells {
  const XFontStruct *font;
  std::vector<GlyphCell> cells;
  int top, width, height;
};

// The font's 256 glyphs as display lists from base on, one glBitmap each
// that moves the raster position on by the glyph's advance, as glXUseXFont
// makes them, from the image all the fonts' glyphs were read back in.
void MakeFontLists(XImage *image, const FontCells &font, GLuint base) {
  const XFontStruct *f = font.font;
  GLint saved[6];
  static const GLenum names[6] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH,
                                  GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};
  static const GLint packed[6] = {GL_FALSE, GL_FALSE, 0, 0, 0, 1};
  for (int i = 0; i < 6; i++) {
    glGetIntegerv(names[i], &saved[i]);
    glPixelStorei(names[i], packed[i]);
  }
  std::vector<GLubyte> bits;
  for (unsigned c = 0; c < 256; c++) {
    const GlyphCell &cell = font.cells[c];
    const XCharStruct *m = cell.metrics ? cell.metrics : &f->max_bounds;
    glNewList(base + c, GL_COMPILE);
    if (cell.width) {
      // Bottom row first, the leftmost pixel in each byte's top bit.
      bits.assign(size_t(cell.rowBytes) * cell.height, 0);
      for (unsigned y = 0; y < cell.height; y++)
        for (unsigned x = 0; x < 8 * cell.rowBytes; x++)
          if (XGetPixel(image, cell.x + int(x), font.top + cell.y + int(y)))
            bits[cell.rowBytes * (cell.height - y - 1) + x / 8] |= GLubyte(0x80 >> (x % 8));
      // One row above where the descent puts it, as GLX has always drawn them.
      glBitmap(GLsizei(cell.width), GLsizei(cell.height), GLfloat(-m->lbearing), GLfloat(m->descent - 1),
               GLfloat(m->width), 0, bits.data());
    } else {
      glBitmap(0, 0, 0, 0, GLfloat(m->width), 0, nullptr);
    }
    glEndList();
  }
  for (int i = 0; i < 6; i++) glPixelStorei(names[i], saved[i]);
}

// The fonts' glyphs, one font's cells below another's, drawn into one
// pixmap and read back in one request, not one a font or a glyph: over a
// slow link each read is a wait.  Null when there is nothing to read or the
// image would be too large for X.
XImage *ReadGlyphs(Display *d, Window window, std::vector<FontCells> *fonts) {
  int width = 1, height = 0;
  for (FontCells &font : *fonts) {
    font.cells = GlyphCells(font.font, &font.width, &font.height);
    font.top = height;
    height += font.height;
    if (font.width > width) width = font.width;
  }
  if (fonts->empty() || width > 32767 || height > 32767) return nullptr;
  const Pixmap pixmap = XCreatePixmap(d, window, unsigned(width), unsigned(height), 1);
  XGCValues values;
  values.foreground = 0;
  const GC gc = XCreateGC(d, pixmap, GCForeground, &values);
  XFillRectangle(d, pixmap, gc, 0, 0, unsigned(width), unsigned(height));
  XSetForeground(d, gc, 1);
  for (const FontCells &font : *fonts) {
    XSetFont(d, gc, font.font->fid);
    for (unsigned c = 0; c < 256; c++) {
      const GlyphCell &cell = font.cells[c];
      if (!cell.width) continue;
      XChar2b glyph{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)};
      XDrawString16(d, pixmap, gc, cell.x - cell.metrics->lbearing, font.top + cell.y + cell.metrics->ascent,
                    &glyph, 1);
    }
  }
  XImage *image = XGetImage(d, pixmap, 0, 0, unsigned(width), unsigned(height), 1, XYPixmap);
  XFreeGC(d, gc);
  XFreePixmap(d, pixmap);
  return image;
}

}  // namespace

static void LoadLabelFonts(Display *d) {
  std::vector<FontCells> fonts;
  int slot[3];
  for (int i = 0; i < 3; i++) {
    fontBases[i] = 0;
    slot[i] = -1;
    if (XFontStruct *f = XLoadQueryFont(d, kLabelFonts[i])) {
      slot[i] = int(fonts.size());
      fonts.push_back({f, {}, 0, 0, 0});
    }
  }
  if (XImage *image = ReadGlyphs(d, XtWindow(glDrawingArea), &fonts)) {
    for (int i = 0; i < 3; i++) {
      if (slot[i] < 0) continue;
      const GLuint base = kFontListBase + 256 * GLuint(i);
      MakeFontLists(image, fonts[size_t(slot[i])], base);
      fontBases[i] = base;
    }
    XDestroyImage(image);
  }
  for (const FontCells &font : fonts) XFreeFont(d, const_cast<XFontStruct *>(font.font));
}

void MakeGLContext() {
  if (!glShell) return;
  Display *d = XtDisplay(glShell);
  bool again = glContext != nullptr;
  if (again) ForgetContext();
  int screen = DefaultScreen(d);
  int doubleList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, GLX_DOUBLEBUFFER, None};
  int stereoList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, GLX_DOUBLEBUFFER, GLX_STEREO, None};
  int singleList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, None};
  doubleBuffered = 1;
  XVisualInfo *vi = nullptr;
  if (stereoOn && stereoMode == 2) vi = glXChooseVisual(d, screen, stereoList);
  // Without a stereo visual the view stays double-buffered.
  if (!vi) vi = glXChooseVisual(d, screen, doubleList);
  if (!vi) {
    vi = glXChooseVisual(d, screen, singleList);
    doubleBuffered = 0;
  }
  if (!vi) {
    fprintf(stderr, "Error: couldn't get an RGB double nor single buffered visual\n");
    return;
  }
  glContext = glXCreateContext(d, vi, nullptr, True);
  if (!glContext) {
    fprintf(stderr, "Error: glXCreateContext failed\n");
    XFree(vi);
    return;
  }
  if (glVisual) XFree(glVisual);
  glVisual = vi;
  Colormap cmap = XCreateColormap(d, RootWindow(d, vi->screen), vi->visual, AllocNone);
  if (!XtIsRealized(glShell))
    XtVaSetValues(glShell, XmNvisual, vi->visual, XmNdepth, vi->depth, XmNcolormap, cmap, nullptr);
  if (again) {
    XtDestroyWidget(glDrawingArea);
    MakeDrawingArea(viewWidth, viewHeight);
    XtVaSetValues(glDrawingArea, XmNdepth, vi->depth, XmNcolormap, cmap, nullptr);
    XtRealizeWidget(glDrawingArea);
  } else {
    XtVaSetValues(glDrawingArea, XmNdepth, vi->depth, XmNcolormap, cmap, nullptr);
    XtRealizeWidget(glShell);
    XtVaSetValues(glShell, XmNx, graphicWindowShown.left, XmNy, graphicWindowShown.top, nullptr);
    XtPopup(glShell, XtGrabNone);
    XtAppContext *app = GetXtAppContextPtr();
    while (!XtIsRealized(glDrawingArea)) XtAppProcessEvent(*app, XtIMAll);
  }
  Atom deleteWindow = XmInternAtom(d, const_cast<char *>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocols(glShell, &deleteWindow, 1);
  XmAddWMProtocolCallback(glShell, deleteWindow, GLDeleteWindowCallback, nullptr);
  contextCurrent = glXMakeCurrent(d, XtWindow(glDrawingArea), glContext);
  if (contextCurrent) LoadLabelFonts(d);
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  lastPointerX = lastPointerY = -1;
  ResetGLDrawState();
}

bool AwaitGLWindowShown() {
  auto shown = [] {
    if (!GLWindowOpen() || !glDrawingArea || !XtIsRealized(glDrawingArea)) return false;
    XWindowAttributes a;
    return XGetWindowAttributes(XtDisplay(glDrawingArea), XtWindow(glDrawingArea), &a) && a.map_state == IsViewable;
  };
  for (const uint32_t start = TickCount(); GLWindowOpen() && !shown() && TickCount() - start < 120;) {
    ServeWindowEvents(true);
    usleep(20000);
  }
  ServeWindowEvents(true);
  return shown();
}

void CloseGLWindow() {
  if (!GLWindowOpen() || !glShell) {
    graphicWindowSlot.window = nullptr;
    return;
  }
  if (glDrawingArea && XtIsRealized(glDrawingArea)) ReadGLWindowGeometry();
  graphicWindowSlot.window = nullptr;
  render3D = 0;
  XtRemoveCallback(glShell, XmNdestroyCallback, GLDestroyCallback, nullptr);
  ForgetContext();
  Display *d = XtDisplay(glShell);
  XtPopdown(glShell);
  XtDestroyWidget(glShell);
  XFlush(d);
  glShell = glDrawingArea = nullptr;
}
