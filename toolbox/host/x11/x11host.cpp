// The X11 host: an Xt application with one top-level shell per Toolbox window,
// override-redirect shells for the menu bar and menus, and the buffer copy.
#include "XToolkit.h"

#include <GL/glx.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "PortingKitX.h"
#include "toolbox/host/host.h"
#include "toolbox/host/x11/x11keys.h"
#include "toolbox/quickdraw/macroman.h"
#include "toolbox/host/x11/x11state.h"

// Motif's own list of grabs, which its menus join.  When a shell that
// joined Xt's grab list earlier goes (hidden or destroyed), Xt drops every
// grab made after it; Motif then puts back those on its own list, so the
// menu bar's grab made this way survives a tool window hidden and shown
// again, where one made with XtAddGrab was lost.  Exported by libXm, not
// declared by its installed headers.
extern "C" void _XmAddGrab(Widget wid, XtBoolean exclusive, XtBoolean springLoaded);
extern "C" void _XmRemoveGrab(Widget wid);

namespace tbhost {

X11State x11;

namespace {

bool opened;  // X11Host has tried to open the display
// Why the display could not be opened, as the start says it ("" when it opened).
char openFailure[320];

// The display X11Host opens: a -display option (Xt takes any unique
// abbreviation of it) before $DISPLAY; null when neither names one.
const char *NamedDisplay(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; i++) {
    size_t n = strlen(argv[i]);
    if (n >= 2 && strncmp(argv[i], "-display", n) == 0) return argv[i + 1];
  }
  return getenv("DISPLAY");
}

// How long the start waits for the X server to answer its connection: long
// enough for a display forwarded over a slow link, and bounded, for a server
// that takes the connection and never answers (a stopped one, a listener
// that is no X server) would otherwise hold the start for good.
constexpr int kServerAnswerSeconds = 25;

// XtOpenDisplay, waited for kServerAnswerSeconds at most.  Xlib blocks until
// the server answers, so the opening runs in a thread of its own, which a
// server that never answers leaves blocked while the start goes on to fail;
// *answered is false then.  Nothing else touches Xt meanwhile.
Display *OpenDisplayInTime(XtAppContext app, const char *startClass, int *argc, char **argv, bool *answered) {
  struct Opening {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    Display *display = nullptr;
  };
  auto opening = std::make_shared<Opening>();
  std::thread([=] {
    Display *d = XtOpenDisplay(app, nullptr, nullptr, startClass, nullptr, 0, argc, argv);
    std::lock_guard<std::mutex> hold(opening->lock);
    opening->display = d;
    opening->finished = true;
    opening->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(opening->lock);
  *answered = opening->done.wait_for(hold, std::chrono::seconds(kServerAnswerSeconds),
                                     [&] { return opening->finished; });
  return *answered ? opening->display : nullptr;
}

void NoteOpenFailure(const char *display, const char *missing) {
  if (*display)
    snprintf(openFailure, sizeof openFailure, "Cannot open display \"%s\": %s", display, missing);
  else
    snprintf(openFailure, sizeof openFailure, "Cannot open display: %s", missing);
}

int IOErrorExit(Display *) {
  fprintf(stderr, "Lost the connection to the X server\n");
  _exit(1);
  return 0;
}

// A failed request (a window destroyed under us) is reported, not fatal.
int ReportXError(Display *d, XErrorEvent *e) {
  // One asked quietly about a window that may have gone.
  if (QuietError(*e)) return 0;
  char text[160];
  XGetErrorText(d, e->error_code, text, sizeof text);
  fprintf(stderr, "X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

void MaskLayout(unsigned long mask, int *shift, int *bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) { mask >>= 1; (*shift)++; }
  while (mask & 1) { mask >>= 1; (*bits)++; }
}

// A TrueColor visual: the default one when it is, else the deepest the screen has.
bool ChooseVisual() {
  int screen = DefaultScreen(x11.display);
  Visual *v = DefaultVisual(x11.display, screen);
  x11.depth = DefaultDepth(x11.display, screen);
  x11.colormap = DefaultColormap(x11.display, screen);
  if (v->c_class != TrueColor) {
    XVisualInfo vi;
    if (!XMatchVisualInfo(x11.display, screen, 24, TrueColor, &vi) &&
        !XMatchVisualInfo(x11.display, screen, 32, TrueColor, &vi) &&
        !XMatchVisualInfo(x11.display, screen, 16, TrueColor, &vi))
      return false;
    v = vi.visual;
    x11.depth = vi.depth;
    x11.colormap = XCreateColormap(x11.display, RootWindow(x11.display, screen), v, AllocNone);
  }
  x11.visual = v;
  MaskLayout(v->red_mask, &x11.redShift, &x11.redBits);
  MaskLayout(v->green_mask, &x11.greenShift, &x11.greenBits);
  MaskLayout(v->blue_mask, &x11.blueShift, &x11.blueBits);
  return true;
}

unsigned long PixelOf(UInt32 rgb) {
  auto channel = [](UInt32 c8, int shift, int bits) -> unsigned long {
    return bits >= 8 ? (unsigned long)c8 << (shift + bits - 8) : (unsigned long)(c8 >> (8 - bits)) << shift;
  };
  return channel((rgb >> 16) & 0xFF, x11.redShift, x11.redBits) |
         channel((rgb >> 8) & 0xFF, x11.greenShift, x11.greenBits) |
         channel(rgb & 0xFF, x11.blueShift, x11.blueBits);
}

// Which X modifier bits carry the keys that act as command and as option.
void ReadModifierMapping() {
  x11.cmdMask = Mod1Mask;
  x11.optionMask = 0;
  XModifierKeymap *map = XGetModifierMapping(x11.display);
  if (!map) return;
  unsigned int cmd = 0, option = 0;
  for (int i = 0; i < 3 * map->max_keypermod; i++)
    if (KeyCode kc = map->modifiermap[i]) x11.modifierKey[kc] = true;
  for (int mod = 3; mod < 8; mod++)
    for (int i = 0; i < map->max_keypermod; i++) {
      KeyCode kc = map->modifiermap[mod * map->max_keypermod + i];
      if (!kc) continue;
      x11.modifierKey[kc] = true;
      KeySym ks = XkbKeycodeToKeysym(x11.display, kc, 0, 0);
      int code = MacKeyCodeOfKeysym(ks);
      if (code == 0x37) cmd |= 1u << mod;
      if (code == 0x3A) option |= 1u << mod;
    }
  XFreeModifiermap(map);
  if (cmd) x11.cmdMask = cmd;
  x11.optionMask = option & ~x11.cmdMask;
}

NativeWindow *WindowOfCookie(void *cookie) {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (w->cookie == cookie && !w->dead) return w;
  return nullptr;
}

// Oldest first (the list holds the newest first), so that a menu stays
// above the menu bar and a sub-menu above its menu.
void RaiseOverlays() {
  std::vector<NativeWindow *> overlays;
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && w->visible && w->layer == kLayerOverlay) overlays.push_back(w);
  for (auto w = overlays.rbegin(); w != overlays.rend(); ++w) XRaiseWindow(x11.display, XtWindow((*w)->shell));
}

// Window titles are Mac Roman.  WM_NAME (STRING) is Latin-1, so characters
// beyond it show as '?' there; _NET_WM_NAME carries the whole title in UTF-8.
void Latin1OfMacRoman(const char *mac, char *out, size_t size) {
  size_t n = 0;
  for (; *mac && n + 1 < size; mac++) {
    unsigned long cp = MacRomanToUnicode(UInt8(*mac));
    out[n++] = cp <= 0xFF ? char(cp) : '?';
  }
  out[n] = 0;
}

void Utf8OfMacRoman(const char *mac, char *out, size_t size) {
  size_t n = 0;
  for (; *mac; mac++) {
    unsigned long cp = MacRomanToUnicode(UInt8(*mac));
    char bytes[3];
    size_t len;
    if (cp < 0x80) { bytes[0] = char(cp); len = 1; }
    else if (cp < 0x800) { bytes[0] = char(0xC0 | (cp >> 6)); bytes[1] = char(0x80 | (cp & 0x3F)); len = 2; }
    else {
      bytes[0] = char(0xE0 | (cp >> 12));
      bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
      bytes[2] = char(0x80 | (cp & 0x3F));
      len = 3;
    }
    if (n + len + 1 > size) break;
    for (size_t i = 0; i < len; i++) out[n++] = bytes[i];
  }
  out[n] = 0;
}

void SetUtf8Title(NativeWindow *w, const char *macTitle) {
  char utf8[768];
  Utf8OfMacRoman(macTitle ? macTitle : "", utf8, sizeof utf8);
  Atom type = HostAtom("UTF8_STRING");
  for (const char *name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(x11.display, XtWindow(w->shell), HostAtom(name), type, 8,
                    PropModeReplace, reinterpret_cast<unsigned char *>(utf8), int(strlen(utf8)));
}

// ---- Host entries -------------------------------------------------------

void ScreenInfo(short *width, short *height, short *depth) {
  int screen = DefaultScreen(x11.display);
  *width = short(DisplayWidth(x11.display, screen));
  *height = short(DisplayHeight(x11.display, screen));
  // Bits per pixel of the visual's pixmap format (32 for the usual depth 24).
  int bpp = x11.depth, n = 0;
  if (XPixmapFormatValues *f = XListPixmapFormats(x11.display, &n)) {
    for (int i = 0; i < n; i++)
      if (f[i].depth == x11.depth) bpp = f[i].bits_per_pixel;
    XFree(f);
  }
  *depth = short(bpp);
}

void DeleteWindowCallback(Widget, XtPointer client, XtPointer) {
  NativeWindow *w = static_cast<NativeWindow *>(client);
  if (w->dead) return;
  x11.posted++;
  PostFrameRequest(w->cookie, kFrameClose, 0, 0);
}

NativeWindow *CreateWindow(void *cookie, const Rect *content, WindowLayer layer, const char *title) {
  NativeWindow *w = new NativeWindow{};
  w->cookie = cookie;
  w->layer = layer;
  w->left = content->left;
  w->top = content->top;
  // Under a window manager's frame, which would reach into the menu bar,
  // the window opens lower; the Toolbox follows once X shows it there.
  w->askX = w->left;
  w->askY = TopClearOfMenuBar(w, w->top);
  w->hostPlaced = w->askY != w->top;
  w->placing = layer == kLayerNormal;
  w->wantedTop = w->top;
  w->actualX = w->askX;
  w->actualY = w->askY;
  w->offsetY = w->askY - w->top;
  w->width = short(content->right - content->left > 0 ? content->right - content->left : 1);
  w->height = short(content->bottom - content->top > 0 ? content->bottom - content->top : 1);
  w->actualWidth = w->width;
  w->actualHeight = w->height;
  char name[256];
  Latin1OfMacRoman(title ? title : "", name, sizeof name);
  char geometry[64];
  snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", w->width, w->height, w->askX, w->askY);

  Arg args[16];
  Cardinal n = 0;
  XtSetArg(args[n], XtNx, w->askX); n++;
  XtSetArg(args[n], XtNy, w->askY); n++;
  XtSetArg(args[n], XtNwidth, w->width); n++;
  XtSetArg(args[n], XtNheight, w->height); n++;
  XtSetArg(args[n], XtNborderWidth, 0); n++;
  XtSetArg(args[n], XtNvisual, x11.visual); n++;
  XtSetArg(args[n], XtNdepth, x11.depth); n++;
  XtSetArg(args[n], XtNcolormap, x11.colormap); n++;
  if (layer == kLayerOverlay) {
    w->shell = XtCreatePopupShell("overlay", overrideShellWidgetClass, x11.appShell, args, n);
  } else {
    // The user's geometry makes a window manager keep the position we ask for.
    XtSetArg(args[n], XtNgeometry, geometry); n++;
    // Static gravity: a window manager puts the content, not its frame, where
    // the Toolbox asks, so moves do not drift by the frame's size.
    XtSetArg(args[n], XtNwinGravity, StaticGravity); n++;
    XtSetArg(args[n], XtNtitle, name); n++;
    XtSetArg(args[n], XtNiconName, name); n++;
    XtSetArg(args[n], XtNinput, True); n++;
    XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING); n++;
    w->shell = XtCreatePopupShell("window", topLevelShellWidgetClass, x11.appShell, args, n);
  }
  n = 0;
  XtSetArg(args[n], XtNwidth, w->width); n++;
  XtSetArg(args[n], XtNheight, w->height); n++;
  XtSetArg(args[n], XtNborderWidth, 0); n++;
  XtSetArg(args[n], XtNbackground, x11.whitePixel); n++;
  w->area = XtCreateManagedWidget("content", widgetClass, w->shell, args, n);
  XtRealizeWidget(w->shell);
  if (layer != kLayerOverlay) {
    XmAddWMProtocolCallback(w->shell, x11.wmDeleteWindow, DeleteWindowCallback, w);
    SetUtf8Title(w, title);
  }
  if (x11.cursor) {
    XDefineCursor(x11.display, XtWindow(w->shell), x11.cursor);
    XDefineCursor(x11.display, XtWindow(w->area), x11.cursor);
  }
  AddWindowHandlers(w);
  HeardFromBirth(XtWindow(w->shell));
  w->next = x11.windows;
  x11.windows = w;
  return w;
}

void DestroyWindow(NativeWindow *w) {
  if (!w || w->dead) return;
  if (x11.inputHeld == w) X11HoldInput(w, false);
  if (w->layer == kLayerNormal) HideGivingBackFocus(w);
  w->dead = true;
  if (x11.raised == w) x11.raised = nullptr;
  if (x11.keyboardFront == w) x11.keyboardFront = nullptr;
  ForgetWindowOrder(w);
  if (x11.grabWindow == w) x11.grabWindow = nullptr;
  w->shownPixels = nullptr;
  XtDestroyWidget(w->shell);
  XFlush(x11.display);
}

void ShowWindow(NativeWindow *w, bool visible) {
  if (!w || w->dead || w->visible == visible) return;
  w->visible = visible;
  if (visible) {
    AwaitWithdrawal(w);
    if (w->layer == kLayerNormal) NoteFocusBefore(w);
    if (w->dialog) NoteStackBefore(w);
    StateModal(w);
    XtPopup(w->shell, XtGrabNone);
    if (w->layer == kLayerOverlay) {
      // Motif puts every top-level window it pops up on Xt's grab list, and Xt
      // then drops clicks on shells that are not: the menu bar and pull-downs
      // join the list (through Motif, which keeps them there) so that they
      // still take the mouse.
      _XmAddGrab(w->shell, False, False);
      XRaiseWindow(x11.display, XtWindow(w->shell));
    } else {
      AwaitFirstFrame(w);
      RaiseOverlays();
    }
  } else if (w->layer == kLayerOverlay) {
    if (x11.inputHeld == w) X11HoldInput(w, false);
    _XmRemoveGrab(w->shell);
    XtPopdown(w->shell);
  } else {
    w->mapped = false;
    w->shownAgain = false;
    HideGivingBackFocus(w);
  }
  XFlush(x11.display);
}

void MoveWindow(NativeWindow *w, short left, short top) {
  if (!w || w->dead) return;
  // The Toolbox following a move X already shows (the window manager's)
  // keeps that place; a move of the program's own keeps the frame out of
  // the menu bar.
  const bool shown = left == w->actualX && top == w->actualY;
  w->moveReported = false;
  w->left = left;
  w->top = top;
  w->askX = left;
  w->askY = shown ? top : TopClearOfMenuBar(w, top);
  w->hostPlaced = w->askY != top;
  w->placing = !shown && w->layer == kLayerNormal;
  w->wantedTop = top;
  w->offsetX = w->actualX - left;
  w->offsetY = w->actualY - top;
  // X reports nothing for a move to where the window already is.
  w->moveAsked = w->askX != w->actualX || w->askY != w->actualY;
  w->askedTicks = X11Ticks();
  XtVaSetValues(w->shell, XtNx, Position(w->askX), XtNy, Position(w->askY), NULL);
  if (w->hostPlaced) SettleOwnMove(w);
  XFlush(x11.display);
}

void SizeWindow(NativeWindow *w, short width, short height) {
  if (!w || w->dead) return;
  w->width = width > 0 ? width : 1;
  w->height = height > 0 ? height : 1;
  w->shownPixels = nullptr;  // the Toolbox gives the port a new buffer
  w->sizeAsked = w->width != w->actualWidth || w->height != w->actualHeight;
  w->askedTicks = X11Ticks();
  XtVaSetValues(w->shell, XtNwidth, Dimension(w->width), XtNheight, Dimension(w->height), NULL);
  XtVaSetValues(w->area, XtNwidth, Dimension(w->width), XtNheight, Dimension(w->height), NULL);
  XFlush(x11.display);
}

void SetTitle(NativeWindow *w, const char *title) {
  if (!w || w->dead || w->layer == kLayerOverlay) return;
  char name[256];
  Latin1OfMacRoman(title ? title : "", name, sizeof name);
  XtVaSetValues(w->shell, XtNtitle, name, XtNiconName, name, NULL);
  SetUtf8Title(w, title);
}

void RaiseWindow(NativeWindow *w) {
  if (!w || w->dead) return;
  ShowAgainIfMinimized(w);
  XRaiseWindow(x11.display, XtWindow(w->shell));
  if (w->layer != kLayerOverlay) {
    NoteOwnRaise(w);
    RaiseOverlays();
    GiveKeyboard(w);
  }
  XFlush(x11.display);
}

void LowerWindow(NativeWindow *w, NativeWindow *above) {
  if (!w || w->dead) return;
  if (!above || above->dead || !XtIsRealized(above->shell)) {
    XLowerWindow(x11.display, XtWindow(w->shell));
  } else {
    // Through the window manager, which stacks the frames.
    XWindowChanges c;
    c.sibling = XtWindow(above->shell);
    c.stack_mode = Below;
    Quietly([&] {
      XReconfigureWMWindow(x11.display, XtWindow(w->shell), DefaultScreen(x11.display), CWSibling | CWStackMode, &c);
    });
  }
  XFlush(x11.display);
}

// `pixels` is the pixel at the content's top-left corner; `local` is in content
// coordinates ((0,0) is that corner).  Toolbox windows are presented again by
// the Toolbox after an Expose; overlays are copied again from their last buffer.
void Present(NativeWindow *w, const UInt32 *pixels, int rowPixels, const Rect *local) {
  if (!w || w->dead || !pixels) return;
  if (w->layer == kLayerOverlay) {
    w->shownPixels = pixels;
    w->shownRowPixels = rowPixels;
  }
  X11PresentRect(w, pixels, rowPixels, local->left, local->top, local->right - local->left,
                 local->bottom - local->top);
  XFlush(x11.display);
}

void Beep() {
  XBell(x11.display, 0);
  XFlush(x11.display);
}

Host x11Host = {
    "x11",          ScreenInfo, CreateWindow, DestroyWindow, ShowWindow,
    MoveWindow,     SizeWindow, SetTitle,     RaiseWindow,   LowerWindow,
    Present,        X11Pump,    X11MouseState, X11KeyMap,    X11CurrentModifiers,
    X11Ticks,       Beep,       X11SetCursor,  FrameWidths,   TakeFocus,
    WorkArea,       SetDialog,  X11HoldInput,  GiveKeyboard,  KeyboardToFront,
    X11SeenInput,
};

}  // namespace

Host *X11Host() {
  if (opened) return x11.display ? &x11Host : nullptr;
  opened = true;

  // StartLatitude's command line and fallback resources; a test that opens
  // the host by itself gets a bare one.
  static int defaultArgc = 1;
  static char defaultName[] = "celvane";
  static char *defaultArgv[] = {defaultName, nullptr};
  const StartupParams &start = GetStartupParams();
  int *argc = start.argc ? start.argc : &defaultArgc;
  char **argv = start.argc ? start.argv : defaultArgv;
  const char *startClass = start.applicationName && *start.applicationName ? start.applicationName : "Latitude";

  XtToolkitInitialize();
  x11.app = XtCreateApplicationContext();
  if (start.fallbackResources)
    XtAppSetFallbackResources(x11.app, const_cast<String *>(start.fallbackResources));
  // XtOpenApplication would end the process without a display; opening the
  // display by hand (from $DISPLAY or a -display option) lets the start say
  // in its own words what is missing.
  const char *named = NamedDisplay(*argc, argv);
  char displayName[256];
  snprintf(displayName, sizeof displayName, "%s", named ? named : "");
  bool answered = true;
  x11.display = OpenDisplayInTime(x11.app, startClass, argc, argv, &answered);
  if (!answered) {
    // The opening thread still uses the application context: it is left to it.
    NoteOpenFailure(displayName, "the X server does not answer");
    x11.app = nullptr;
    return nullptr;
  }
  if (!x11.display) {
    NoteOpenFailure(displayName, *displayName ? "no X server answers there"
                                 : named      ? "DISPLAY is empty"
                                              : "DISPLAY is not set");
    XtDestroyApplicationContext(x11.app);
    x11.app = nullptr;
    return nullptr;
  }
  XSetIOErrorHandler(IOErrorExit);
  XSetErrorHandler(ReportXError);
  WatchEvents();
  InternHostAtoms();
  if (!ChooseVisual()) {
    NoteOpenFailure(DisplayString(x11.display), "it has no TrueColor visual");
    XtCloseDisplay(x11.display);
    XtDestroyApplicationContext(x11.app);
    x11.display = nullptr;
    x11.app = nullptr;
    return nullptr;
  }
  // The application shell stays unrealized: it only parents the window shells.
  x11.appShell = XtVaAppCreateShell(nullptr, startClass, applicationShellWidgetClass, x11.display,
                                    XtNwidth, 1, XtNheight, 1, XtNmappedWhenManaged, False, NULL);
  x11.whitePixel = PixelOf(0xFFFFFF);
  x11.gc = XCreateGC(x11.display, RootWindow(x11.display, DefaultScreen(x11.display)), 0, nullptr);
  if (x11.visual != DefaultVisual(x11.display, DefaultScreen(x11.display))) {
    // A GC for a window of another depth must be made on a drawable of that depth.
    XFreeGC(x11.display, x11.gc);
    Pixmap p = XCreatePixmap(x11.display, DefaultRootWindow(x11.display), 1, 1, x11.depth);
    x11.gc = XCreateGC(x11.display, p, 0, nullptr);
    XFreePixmap(x11.display, p);
  }
  x11.wmDeleteWindow = HostAtom("WM_DELETE_WINDOW");
  // Windows mapped and restacked on the root (a window manager's frames
  // among them) are reported, so the overlays can be kept on top.
  x11.root = DefaultRootWindow(x11.display);
  XWindowAttributes rootAttributes;
  long rootMask = XGetWindowAttributes(x11.display, x11.root, &rootAttributes) ? rootAttributes.your_event_mask : 0;
  // A window manager taking over names itself to the root's structure
  // listeners (the MANAGER message of its selection); the desktop states a
  // new work area on the root's properties.
  XSelectInput(x11.display, x11.root, rootMask | SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(x11.display, True, &detectable);
  ReadModifierMapping();
  x11.appActive = true;
  // Xt or Motif may have set the locale from the environment; numbers are
  // always read and written with '.'.
  setlocale(LC_NUMERIC, "C");
  return &x11Host;
}

const char *X11StartFailure() {
  if (!opened) X11Host();
  if (!x11.display) return openFailure;
  // The program's 3D view draws through GLX into an RGBA visual with a
  // depth buffer (single-buffered at the least); a display without them
  // would start a program that cannot show a structure.
  // The visual first: where there is one, GLX is there too, and its own
  // question of the extension is not asked again (a wait on a far display).
  int leastList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, None};
  XVisualInfo *vi = glXChooseVisual(x11.display, DefaultScreen(x11.display), leastList);
  if (!vi) {
    int errorBase = 0, eventBase = 0;
    NoteOpenFailure(DisplayString(x11.display), glXQueryExtension(x11.display, &errorBase, &eventBase)
                                                    ? "it has no OpenGL visual with RGBA and a depth buffer"
                                                    : "it has no GLX extension");
    return openFailure;
  }
  XFree(vi);
  return nullptr;
}

void X11PresentRect(NativeWindow *w, const UInt32 *pixels, int rowPixels, int x, int y, int width,
                    int height) {
  if (x < 0) { width += x; x = 0; }
  if (y < 0) { height += y; y = 0; }
  if (x + width > w->width) width = w->width - x;
  if (y + height > w->height) height = w->height - y;
  if (width <= 0 || height <= 0) return;
  XImage *img = XCreateImage(x11.display, x11.visual, unsigned(x11.depth), ZPixmap, 0, nullptr,
                             unsigned(width), unsigned(height), 32, 0);
  if (!img) return;
  img->data = static_cast<char *>(malloc(size_t(img->bytes_per_line) * size_t(height)));
  if (!img->data) { XDestroyImage(img); return; }
  const bool direct = img->bits_per_pixel == 32 &&
                      img->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
  const bool same = direct && x11.redShift == 16 && x11.greenShift == 8 && x11.blueShift == 0 &&
                    x11.redBits == 8 && x11.greenBits == 8 && x11.blueBits == 8;
  for (int row = 0; row < height; row++) {
    const UInt32 *src = pixels + size_t(y + row) * size_t(rowPixels) + x;
    if (same) {
      memcpy(img->data + size_t(row) * img->bytes_per_line, src, size_t(width) * 4);
    } else if (direct) {
      UInt32 *dst = reinterpret_cast<UInt32 *>(img->data + size_t(row) * img->bytes_per_line);
      for (int col = 0; col < width; col++) dst[col] = UInt32(PixelOf(src[col]));
    } else {
      for (int col = 0; col < width; col++) XPutPixel(img, col, row, PixelOf(src[col]));
    }
  }
  XPutImage(x11.display, XtWindow(w->area), x11.gc, img, 0, 0, x, y, unsigned(width), unsigned(height));
  XDestroyImage(img);
}

}  // namespace tbhost

// ---- Porting-kit X access -------------------------------------------------

Widget GetMacWindowWidget(GrafPort *window) {
  if (!tbhost::x11.display || !window) return nullptr;
  tbhost::NativeWindow *w = tbhost::WindowOfCookie(window);
  return w ? w->area : nullptr;
}

Widget GetApplicationShell() { return tbhost::x11.appShell; }

void ServeWindowEvents(bool allWindows) {
  if (tbhost::x11.display) tbhost::X11ServeWindowEvents(allWindows);
}

void RaiseForOwnWork(Widget shell) {
  if (tbhost::x11.display) tbhost::X11RaiseForOwnWork(shell);
}

void EndOwnWork() {
  if (tbhost::x11.display) tbhost::X11EndOwnWork();
}

XtAppContext *GetXtAppContextPtr() { return tbhost::x11.app ? &tbhost::x11.app : nullptr; }

void NoteOwnGrab(bool pointer, bool keyboard) {
  tbhost::x11.pointerGrabbed = pointer;
  tbhost::x11.keyboardGrabbed = keyboard;
}
