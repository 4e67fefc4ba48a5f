// Work done directly on X beside the 3D window: the splash picture, the
// picture of the view as a Targa file, and the video-mode switch of hardware
// stereo.
#include "XToolkit.h"
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/extensions/xf86vmode.h>
#include <Xm/DrawingA.h>
#include <Xm/MwmUtil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <unistd.h>
#include "PortingKitX.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/glwindowx.h"
#include "display/ribbons.h"
#include "display/splash.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"
#include "display/windowslot.h"

// ---- Splash ----------------------------------------------------------------------

static void DrawSplash(bool doubleBuffer) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glRasterPos3f(-19.8f, -20.0f, 1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(kSplashWidth, kSplashHeight, GL_RGB, GL_UNSIGNED_BYTE, splashPicture);
  glFinish();
  if (doubleBuffer) glXSwapBuffers(glXGetCurrentDisplay(), glXGetCurrentDrawable());
}

// The events the splash loop takes: its own window's, and input of any window.
static Bool SplashTakesEvent(Display *, XEvent *e, XPointer splashWindow) {
  switch (e->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify: return True;
    default: return e->xany.window == *reinterpret_cast<Window *>(splashWindow);
  }
}

void (*drawBehindSplash)();

// The windows behind the splash are kept up while it waits: what the window
// manager does with them (framing them, moving them below the menu bar) is
// taken, they are fitted and drawn again, and what the program had still to
// draw in them is drawn.  No click or key is read here, so none reaches them
// before the splash has gone; the 3D view's events wait (its drawing context
// is the splash's meanwhile).
static void ShowWindowsBehindSplash(Display *d) {
  ServeWindowEvents(false);
  if (drawBehindSplash) drawBehindSplash();
  XFlush(d);
}

// Until the X connection has more to read, or a fifth of a second.
static void WaitForConnection(Display *d) {
  const int fd = ConnectionNumber(d);
  fd_set in;
  FD_ZERO(&in);
  FD_SET(fd, &in);
  timeval tv{0, 200000};
  select(fd + 1, &in, nullptr, nullptr, &tv);
}

void ShowSplash() {
  Widget parent = GetApplicationShell();
  if (!parent) return;
  Display *d = XtDisplay(parent);
  // The view takes no clicks or keys meant for the splash; its own selection
  // comes back afterwards (a fixed mask with resize redirection would stop
  // the drawing area from following its shell): the one Xt made, known
  // without asking X.
  long viewMask = -1;
  if (glDrawingArea && XtIsRealized(glDrawingArea)) {
    viewMask = long(XtBuildEventMask(glDrawingArea));
    XSelectInput(d, XtWindow(glDrawingArea), 0);
  }
  Widget shell = XtVaCreatePopupShell("Celvane accellerated with OpenGL", topLevelShellWidgetClass, parent,
                                      XmNtitle, "Celvane accellerated with OpenGL", XmNmwmDecorations, 2,
                                      XmNmwmFunctions, 4, XmNwidth, kSplashWidth, XmNheight, kSplashHeight, nullptr);
  Widget area = MakeGLArea("splashWidget", shell, kSplashWidth, kSplashHeight);
  int screen = DefaultScreen(d);
  int doubleList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, GLX_DOUBLEBUFFER, None};
  int singleList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, None};
  bool doubleBuffer = true;
  XVisualInfo *vi = glXChooseVisual(d, screen, doubleList);
  if (!vi) {
    vi = glXChooseVisual(d, screen, singleList);
    doubleBuffer = false;
  }
  GLXContext context = vi ? glXCreateContext(d, vi, nullptr, True) : nullptr;
  if (!vi || !context) {
    fprintf(stderr, "Error: couldn't get an RGB, Double-buffered visual\n");
    if (vi) XFree(vi);
    XtDestroyWidget(shell);
    return;
  }
  Colormap cmap = XCreateColormap(d, RootWindow(d, vi->screen), vi->visual, AllocNone);
  XtVaSetValues(shell, XmNvisual, vi->visual, XmNdepth, vi->depth, XmNcolormap, cmap, nullptr);
  XtVaSetValues(area, XmNdepth, vi->depth, XmNcolormap, cmap, nullptr);
  XtRealizeWidget(shell);
  XtVaSetValues(shell, XmNx, DisplayWidth(d, screen) / 2 - 260, XmNy, DisplayHeight(d, screen) / 3 - 140, nullptr);
  XtPopup(shell, XtGrabNone);
  XtAppContext *app = GetXtAppContextPtr();
  while (!XtIsRealized(area)) XtAppProcessEvent(*app, XtIMAll);
  Window w = XtWindow(area);
  glXMakeCurrent(d, w, context);
  XSelectInput(d, w, KeyReleaseMask | ButtonReleaseMask | ExposureMask);
  glShadeModel(GL_FLAT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-20, 20, -20, 20, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 520, 280);
  glDisable(GL_DEPTH_TEST);
  // A key or button released anywhere ends the splash: the grabs bring the
  // clicks and keys of every window, the root and other programs' windows
  // here.  Without a grab (another program holds one) the program's own
  // windows still end it.
  Window root = RootWindow(d, screen);
  // The pointer's moves too, so that the Toolbox knows where it is meanwhile
  // without asking X.  The clicks on the program's own windows come as
  // theirs: the splash may read its click late (busy drawing the windows
  // behind it, on a display far away), and a click on a menu title made
  // before the grab has gone is then the menu bar's, not the root's, which
  // no window of the program takes.
  bool pointerGrabbed = XGrabPointer(d, root, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  bool keyboardGrabbed = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  NoteOwnGrab(pointerGrabbed, keyboardGrabbed);
  // The splash's own events and every click and key are taken and dropped;
  // the other windows are drawn while none comes, and what else they have
  // stays queued for them.
  for (bool done = false; !done;) {
    XEvent e;
    if (!XCheckIfEvent(d, &e, SplashTakesEvent, reinterpret_cast<XPointer>(&w))) {
      ShowWindowsBehindSplash(d);
      WaitForConnection(d);
      continue;
    }
    if (e.type == Expose && e.xany.window == w && e.xexpose.count == 0) DrawSplash(doubleBuffer);
    if (e.type == KeyRelease || e.type == ButtonRelease) done = true;
  }
  if (pointerGrabbed) XUngrabPointer(d, CurrentTime);
  if (keyboardGrabbed) XUngrabKeyboard(d, CurrentTime);
  NoteOwnGrab(false, false);
  glXMakeCurrent(d, None, nullptr);
  glXDestroyContext(d, context);
  XFree(vi);
  XtPopdown(shell);
  XtDestroyWidget(shell);
  XFreeColormap(d, cmap);
  if (glContext && glDrawingArea && XtIsRealized(glDrawingArea)) glXMakeCurrent(d, XtWindow(glDrawingArea), glContext);
  if (glDrawingArea && XtIsRealized(glDrawingArea) && viewMask >= 0) XSelectInput(d, XtWindow(glDrawingArea), viewMask);
  XFlush(d);
  // The view under the splash is drawn afresh by the next idle step.
  redrawFlags |= 0x1;
}

// ---- Picture of the view -------------------------------------------------------------

static short WriteViewPicture(FILE *f, const std::string &temp, const char *path);

short DumpScreenTGA(const char *givenPath) {
  char path[256];
  // A longer path would be cut to another file's name: refused instead.
  if (!givenPath || strlen(givenPath) >= sizeof path) {
    ShowMessage("Could not open output file.", false);
    return 1;
  }
  snprintf(path, sizeof path, "%s", givenPath);
  if (!GLWindowOpen() || !GLContextReady()) {
    ShowMessage("The 3D window is not open.", false);
    return 1;
  }
  // Written beside the old picture and put in its place when whole, as
  // every other save is.
  std::string temp, problem;
  FILE *f = OpenReplacement(path, &temp, &problem);
  if (!f) {
    ShowMessage(problem.compare(0, 17, "File is read-only") == 0 ? problem.c_str() : "Could not open output file.",
                false);
    return 1;
  }
  // Raised so that its picture can be read, which is the program's own
  // work: the windows stand again as the user left them, keyboard and all.
  RaiseForOwnWork(glShell);
  const short result = WriteViewPicture(f, temp, path);
  EndOwnWork();
  return result;
}

// The view drawn now and read back into the picture file f (temp, to be put
// in path's place); non-zero, with a message, where it fails.
static short WriteViewPicture(FILE *f, const std::string &temp, const char *path) {
  ReadGLWindowGeometry();
  // Draw now and read back what was drawn: an Expose may never come, and the
  // front buffer of a software renderer need not hold the picture.
  // The picture keeps the ribbon's full detail however small it is shown.
  ribbonFullDetail = 1;
  bool drawn = RedrawGLUnswapped();
  ribbonFullDetail = 0;
  int width = glWindowWidth > 0 ? glWindowWidth : 0, height = glWindowHeight > 0 ? glWindowHeight : 0;
  unsigned char header[18];
  MakeTGAHeader(width, height, header);
  fwrite(header, 1, 18, f);
  unsigned char *rgb = static_cast<unsigned char *>(malloc(size_t(width) * 3 + 1));
  unsigned char *bgr = static_cast<unsigned char *>(malloc(size_t(width) * 3 + 1));
  if (!rgb || !bgr) {
    ShowMessage("Not enough memory to scan image", false);
    free(rgb);
    free(bgr);
    fclose(f);
    unlink(temp.c_str());
    if (drawn) SwapGL();
    return 1;
  }
  short result = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadBuffer(drawn && doubleBuffered ? GL_BACK : GL_FRONT);
  for (int i = 1; i <= height && width > 0; i++) {
    glReadPixels(0, height - i, width, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    if (glGetError() != GL_NO_ERROR) {
      ShowMessage("There was an error while reading the GL buffer", false);
      result = 1;
      break;
    }
    RGBRowToBGR(rgb, bgr, width);
    fwrite(bgr, 1, size_t(width) * 3, f);
  }
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  free(rgb);
  free(bgr);
  if (drawn) SwapGL();
  if (result != 0) {
    // A picture cut short does not replace the old one.
    fclose(f);
    unlink(temp.c_str());
    return result;
  }
  if (FinishReplacement(f, temp, path)) {
    ShowMessage("Could not write the picture file.", false);
    result = 1;
  }
  return result;
}

// ---- Video modes for hardware stereo ----------------------------------------------------

static bool haveSavedMode;
static XF86VidModeModeInfo savedVideoMode;  // a copy: the server's list is freed

static int ModeRefresh(const XF86VidModeModeInfo &m) {
  if (!m.htotal || !m.vtotal) return 0;
  return int(double(m.dotclock) / m.htotal * 1000 / m.vtotal);
}

int SetStereoVideoMode() {
  Display *d = GLDisplay();
  if (!GLWindowOpen() || !d) return 0;
  int screen = DefaultScreen(d), eventBase = 0, errorBase = 0;
  if (!XF86VidModeQueryExtension(d, &eventBase, &errorBase)) {
    ShowMessage(kNoVideoModesMessage, false);
    return 0;
  }
  XF86VidModeMonitor monitor{};
  int dotclock = 0, count = 0;
  XF86VidModeModeLine current{};
  XF86VidModeModeInfo **modes = nullptr;
  if (!XF86VidModeGetMonitor(d, screen, &monitor) || monitor.nvsync < 1 || !monitor.vsync ||
      !XF86VidModeGetModeLine(d, screen, &dotclock, &current) ||
      !XF86VidModeGetAllModeLines(d, screen, &count, &modes) || count < 1 || !modes) {
    ShowMessage("The X server does not say which video modes it has: hardware stereo is not possible.", false);
    if (modes) XFree(modes);
    return 0;
  }
  int limit = int(monitor.vsync[0].hi / 2);
  XFree(monitor.vendor);
  XFree(monitor.model);
  XFree(monitor.hsync);
  XFree(monitor.vsync);
  if (current.privsize > 0) XFree(current.c_private);
  XF86VidModeLockModeSwitch(d, screen, True);
  int best = -1;
  for (int i = count - 1; i >= 0; i--) {
    const XF86VidModeModeInfo &m = *modes[i];
    if (ModeRefresh(m) <= limit && (best < 0 || m.htotal >= modes[best]->htotal)) best = i;
    if (int(m.dotclock) == dotclock && m.htotal == current.htotal) {
      savedVideoMode = m;
      savedVideoMode.privsize = 0;
      savedVideoMode.c_private = nullptr;
      haveSavedMode = true;
    }
  }
  int result = 0;
  if (best >= 0) {
    result = XF86VidModeSwitchToMode(d, screen, modes[best]);
    XSync(d, False);
  }
  XFree(modes);
  return result;
}

int RestoreVideoMode() {
  if (!haveSavedMode || !toolWindowWidget) return 0;
  Display *d = XtDisplay(toolWindowWidget);
  int screen = DefaultScreen(d), eventBase = 0, errorBase = 0;
  if (!XF86VidModeQueryExtension(d, &eventBase, &errorBase)) return 0;
  int result = XF86VidModeSwitchToMode(d, screen, &savedVideoMode);
  XF86VidModeLockModeSwitch(d, screen, False);
  return result;
}

bool VideoModeExtensionMissing() {
  Display *d = GLDisplay();
  int eventBase = 0, errorBase = 0;
  return d && !XF86VidModeQueryExtension(d, &eventBase, &errorBase);
}

bool StereoVisualAvailable() {
  Display *d = GLDisplay();
  if (!d) return false;
  int stereoList[] = {GLX_RGBA, GLX_DEPTH_SIZE, 8, GLX_DOUBLEBUFFER, GLX_STEREO, None};
  XVisualInfo *vi = glXChooseVisual(d, DefaultScreen(d), stereoList);
  if (!vi) return false;
  XFree(vi);
  return true;
}
