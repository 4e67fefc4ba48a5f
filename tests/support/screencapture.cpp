// The screen read in place through the tests' own X connection.  Kept apart
// from the helpers that include the Toolbox headers, whose names (Cursor,
// Window...) Xlib's also use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "support/celvanerun.h"
#include "support/windowwatch.h"

// The tests' own connection to the display, opened on first use: reading
// the screen in place costs a few milliseconds where starting ImageMagick's
// import costs a third of a second, and the settle loops read it often.
static Display *TestDisplay() {
  static Display *display = XOpenDisplay(nullptr);
  return display;
}

static int imageError = 0;
static int NoteImageError(Display *, XErrorEvent *) {
  imageError = 1;
  return 0;
}

// Runs the requests of ask with X errors noted rather than fatal (a window
// may go at any time); true when none came back.
template <typename Ask>
static bool WithoutError(Display *display, Ask ask) {
  XSync(display, False);
  imageError = 0;
  XErrorHandler previous = XSetErrorHandler(NoteImageError);
  ask();
  XSync(display, False);
  XSetErrorHandler(previous);
  return !imageError;
}

// The drawable's rectangle as 8-bit RGB; empty when it cannot be read (a
// window gone, or reaching past the screen's edges).
static WindowImage ReadImage(Drawable drawable, int x, int y, int width, int height) {
  WindowImage image;
  Display *display = TestDisplay();
  if (!display || width <= 0 || height <= 0) return image;
  XImage *x11 = nullptr;
  const bool read = WithoutError(display, [&] {
    x11 = XGetImage(display, drawable, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  });
  if (!x11 || !read) {
    if (x11) XDestroyImage(x11);
    return image;
  }
  // The shift that brings each channel's mask down to its lowest eight bits.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    while (!(mask & 1)) {
      mask >>= 1;
      pixel >>= 1;
    }
    unsigned long value = pixel & mask;
    while (mask > 0xFF) {
      mask >>= 1;
      value >>= 1;
    }
    return int(value * 255 / mask);
  };
  image.width = width;
  image.height = height;
  image.rgb.resize(size_t(3) * size_t(width) * size_t(height));
  unsigned char *out = image.rgb.data();
  for (int row = 0; row < height; row++)
    for (int col = 0; col < width; col++) {
      const unsigned long pixel = XGetPixel(x11, col, row);
      *out++ = (unsigned char)channel(pixel, x11->red_mask);
      *out++ = (unsigned char)channel(pixel, x11->green_mask);
      *out++ = (unsigned char)channel(pixel, x11->blue_mask);
    }
  XDestroyImage(x11);
  return image;
}

WindowImage CaptureArea(int left, int top, int width, int height) {
  Display *display = TestDisplay();
  if (!display) return WindowImage{};
  return ReadImage(DefaultRootWindow(display), left, top, width, height);
}

// The window's id and attributes; false when the text names no window.
static bool WindowAttributes(const std::string &window, Window *id, XWindowAttributes *attributes) {
  Display *display = TestDisplay();
  char *end = nullptr;
  *id = Window(strtoul(window.c_str(), &end, 10));
  if (!display || window.empty() || *end) return false;
  Status known = 0;
  return WithoutError(display, [&] { known = XGetWindowAttributes(display, *id, attributes); }) && known;
}

bool WindowViewable(const std::string &window) {
  Window id;
  XWindowAttributes attributes;
  return WindowAttributes(window, &id, &attributes) && attributes.map_state == IsViewable;
}

WindowImage CaptureWindowInPlace(const std::string &window) {
  Window id;
  XWindowAttributes attributes;
  if (!WindowAttributes(window, &id, &attributes) || attributes.map_state != IsViewable) return WindowImage{};
  return ReadImage(id, 0, 0, attributes.width, attributes.height);
}

std::vector<ScreenArea> OverrideWindows() {
  std::vector<ScreenArea> found;
  Display *display = TestDisplay();
  if (!display) return found;
  WithoutError(display, [&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; i++) {
      XWindowAttributes a;
      // A window gone since the listing only leaves an error behind.
      if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
        found.push_back(ScreenArea{a.x, a.y, a.width, a.height});
    }
    if (children) XFree(children);
  });
  return found;
}

bool PointerOn(const std::string &window) {
  Window id;
  XWindowAttributes attributes;
  if (!WindowAttributes(window, &id, &attributes)) return false;
  Display *display = TestDisplay();
  bool on = false;
  WithoutError(display, [&] {
    // Down from the root through the windows under the pointer: a frame, then the window in it.
    Window at = DefaultRootWindow(display);
    for (int level = 0; level < 16 && at != None && !on; level++) {
      Window root = 0, child = None;
      int rx, ry, wx, wy;
      unsigned int state;
      if (!XQueryPointer(display, at, &root, &child, &rx, &ry, &wx, &wy, &state)) break;
      on = child == id;
      at = child;
    }
  });
  return on;
}

// The window's frame: its ancestor on the root (the window itself without
// a window manager); None when it has gone.
static Window FrameOf(Display *display, Window id) {
  Window top = id;
  for (int level = 0; level < 16 && top != None; level++) {
    Window up = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, top, &up, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (parent == up || parent == None) break;
    top = parent;
  }
  return top;
}

bool PointerAt(int x, int y, const std::string &window) {
  Display *display = TestDisplay();
  Window id = None;
  XWindowAttributes attributes;
  if (!display || (!window.empty() && !WindowAttributes(window, &id, &attributes))) return false;
  bool at = false;
  WithoutError(display, [&] {
    Window root = 0, child = None;
    int rx, ry, wx, wy;
    unsigned int state;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &state) || rx != x ||
        ry != y)
      return;
    at = id == None || child == FrameOf(display, id);
  });
  return at;
}

bool FrameShownAt(int x, int y, const std::string &window) {
  Display *display = TestDisplay();
  Window id = None;
  XWindowAttributes attributes;
  if (!display || !WindowAttributes(window, &id, &attributes)) return false;
  bool shown = false;
  WithoutError(display, [&] {
    const Window root = DefaultRootWindow(display);
    Window child = None;
    int cx, cy;
    shown = XTranslateCoordinates(display, root, root, x, y, &cx, &cy, &child) && child != None &&
            child == FrameOf(display, id);
  });
  return shown;
}

// The class (WM_CLASS's second string) of the window, or of the nearest
// window above it that has one; "" when none does.
static std::string ClassAbove(Display *display, Window at) {
  std::string found;
  WithoutError(display, [&] {
    for (int level = 0; level < 8 && at != None && found.empty(); level++) {
      XClassHint hint{};
      if (XGetClassHint(display, at, &hint)) {
        if (hint.res_class) found = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, at, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      at = parent == root ? None : parent;
    }
  });
  return found;
}

bool KeysReach(const std::string &window) {
  if (!PointerOn(window)) return false;
  // With the pointer's window where the keyboard goes by the pointer.
  const std::string focus = KeyboardFocus();
  Display *display = TestDisplay();
  if (focus == "PointerRoot" || (display && focus == std::to_string(DefaultRootWindow(display)))) return true;
  if (KeyboardWithin(window)) return true;
  // With another window of the same program (the same class, on the window
  // or the nearest above it that names one): the program hands a key to
  // the window under the pointer.
  if (!display || focus == "None" || focus == "") return false;
  const std::string mine = ClassAbove(display, Window(strtoul(window.c_str(), nullptr, 0)));
  return !mine.empty() && mine == ClassAbove(display, Window(strtoul(focus.c_str(), nullptr, 0)));
}
