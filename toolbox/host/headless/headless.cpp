// The headless host: no display.  Windows are buffers the Toolbox presents
// into, input comes from the test script, and the clock is a counter.
#include "HeadlessTest.h"
#include "Events.h"
#include "toolbox/host/host.h"
#include "toolbox/host/headless/answers.h"
#include "toolbox/host/headless/chooseranswers.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/quickdraw/qdinternal.h"
#include "toolbox/windows/windows_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tbhost {
// The host's side of a Toolbox window. The host's stack holds these pointers, and DestroyWindow or
// HeadlessReset deletes them.
struct NativeWindow {
  void *cookie;
  Rect content;  // global
  WindowLayer layer;
  std::string title;
  bool visible;
  // What was presented, width x height; kNeverPresented where nothing was
  // (a presented pixel has its top byte clear).
  std::vector<UInt32> shown;
};
}  // namespace tbhost

namespace {

using tbhost::NativeWindow;

constexpr UInt32 kNeverPresented = 0xFF000000u;

struct Scheduled {
  UInt32 atTick;
  long order;  // keeps inputs of the same tick in the order given
  HeadlessInput input;
};

struct HeadlessState {
  UInt32 ticks = 0;
  Point mouse = {0, 0};
  bool button = false;
  UInt16 modifiers = 0;
  // One bit for each key code: code 0x31 is bit 1 of byte 6. KeyMapOf copies the 16 bytes
  // unchanged.
  UInt8 keys[16] = {};
  int beeps = 0;
  bool haveCursor = false;
  Point hotSpot = {0, 0};
  UInt16 cursorData[16] = {};
  std::vector<Scheduled> script;
  long scheduledCount = 0;
  std::vector<NativeWindow *> stack;  // front first
  void (*pumpHook)() = nullptr;
  bool presenting = true;  // HeadlessSetPresenting
  Rect workArea = {0, 0, 0, 0};  // HeadlessSetWorkArea; empty: the whole screen
};
HeadlessState state;

short Width(const NativeWindow *w) { return short(w->content.right - w->content.left); }
short Height(const NativeWindow *w) { return short(w->content.bottom - w->content.top); }

size_t BufferSize(const NativeWindow *w) {
  // Negative widths and heights count as 0, which keeps the product from wrapping to a huge size.
  return size_t(std::max<int>(Width(w), 0)) * size_t(std::max<int>(Height(w), 0));
}

// A screen that shows nothing holds nothing.
void ResizeBuffer(NativeWindow *w) {
  // assign replaces the whole buffer, so after a resize each pixel reads as kNeverPresented until
  // it is presented again.
  if (state.presenting) w->shown.assign(BufferSize(w), kNeverPresented);
  else w->shown.clear();
}

// Updates the simulated mouse, keys and modifiers first and then posts the event, so code that
// polls and code that reads events agree. Immediate and scheduled inputs both come through here.
void Apply(const HeadlessInput &in) {
  EventRecord e = {};
  e.when = state.ticks;
  state.modifiers = UInt16(in.modifiers & ~(btnState | activeFlag));
  switch (in.kind) {
    case HeadlessInput::kMove:
      state.mouse = in.where;
      // Movement is reported only during a drag; otherwise just the polled position changes.
      if (state.button) tbhost::PostPointerMoved(in.where);
      return;
    case HeadlessInput::kModifiers:
      return;
    case HeadlessInput::kMouseDown:
    case HeadlessInput::kMouseUp:
      state.mouse = in.where;
      state.button = in.kind == HeadlessInput::kMouseDown;
      e.what = state.button ? mouseDown : mouseUp;
      break;
    case HeadlessInput::kKeyDown:
    case HeadlessInput::kAutoKey:
    case HeadlessInput::kKeyUp:
      if (in.kind == HeadlessInput::kKeyUp) state.keys[in.keyCode >> 3] &= UInt8(~(1u << (in.keyCode & 7)));
      else state.keys[in.keyCode >> 3] |= UInt8(1u << (in.keyCode & 7));
      e.what = in.kind == HeadlessInput::kKeyDown ? keyDown : in.kind == HeadlessInput::kKeyUp ? keyUp : autoKey;
      // The key code sits in the second byte and the character in the lowest: code 0x31 with a
      // space gives 0x3120.
      e.message = (unsigned long)(in.keyCode) << 8 | in.charCode;
      break;
  }
  e.where = state.mouse;
  // btnState is set while the button is up, the Event Manager's convention. It was masked out of
  // the caller's modifiers above, so the tracked button alone decides it.
  e.modifiers = state.button ? state.modifiers : UInt16(state.modifiers | btnState);
  tbhost::PostHostEvent(e, nullptr);
}

// Applies every scheduled input due at or before the current tick.
void ApplyDue() {
  // Inputs may be scheduled in any order. Sorting by tick and then by order means a press and
  // release given for the same tick stay in that sequence.
  std::stable_sort(state.script.begin(), state.script.end(), [](const Scheduled &a, const Scheduled &b) {
    return a.atTick != b.atTick ? a.atTick < b.atTick : a.order < b.order;
  });
  size_t i = 0;
  while (i < state.script.size() && state.script[i].atTick <= state.ticks) Apply(state.script[i++].input);
  // The applied inputs are dropped together, after the loop has finished indexing into the script.
  state.script.erase(state.script.begin(), state.script.begin() + long(i));
}

void ScreenInfo(short *width, short *height, short *depth) {
  *width = 1280;
  *height = 1024;
  *depth = 32;
}

NativeWindow *CreateWindow(void *cookie, const Rect *content, tbhost::WindowLayer layer, const char *title) {
  NativeWindow *w = new NativeWindow{cookie, *content, layer, title ? title : "", false, {}};
  ResizeBuffer(w);
  // New windows go to the front of the stack even though they start out hidden.
  state.stack.insert(state.stack.begin(), w);
  return w;
}

void DestroyWindow(NativeWindow *w) {
  // The pointer has to leave the stack before the delete, or later searches and HeadlessReset
  // would meet a dead window.
  state.stack.erase(std::remove(state.stack.begin(), state.stack.end(), w), state.stack.end());
  delete w;
}

void ShowNative(NativeWindow *w, bool visible) { w->visible = visible; }

void MoveNative(NativeWindow *w, short left, short top) {
  OffsetRect(&w->content, short(left - w->content.left), short(top - w->content.top));
}

// The screen keeps what still fits; the rest waits for the next present.
void SizeNative(NativeWindow *w, short width, short height) {
  w->content.right = short(w->content.left + width);
  w->content.bottom = short(w->content.top + height);
  ResizeBuffer(w);
}

void SetTitle(NativeWindow *w, const char *title) { w->title = title ? title : ""; }

void Raise(NativeWindow *w) {
  state.stack.erase(std::remove(state.stack.begin(), state.stack.end(), w), state.stack.end());
  state.stack.insert(state.stack.begin(), w);
}

void Lower(NativeWindow *w, NativeWindow *above) {
  state.stack.erase(std::remove(state.stack.begin(), state.stack.end(), w), state.stack.end());
  auto at = std::find(state.stack.begin(), state.stack.end(), above);
  // The stack runs front to back, so at + 1 is directly behind above. If above is not in the
  // stack, w goes to the very back.
  state.stack.insert(at == state.stack.end() ? at : at + 1, w);
}

void Present(NativeWindow *w, const UInt32 *pixels, int rowPixels, const Rect *local) {
  if (!state.presenting) return;
  // Buffers are empty if presenting was off when they were last sized; the first present after it
  // is turned on allocates them here.
  if (w->shown.size() != BufferSize(w)) ResizeBuffer(w);
  const int width = Width(w), height = Height(w);
  // The rectangle is clipped to the content: 10 to 500 in a window 300 wide copies columns 10 to
  // 299.
  const int left = std::max<int>(local->left, 0), right = std::min<int>(local->right, width);
  if (left >= right) return;
  // Row by row: every load and alert presents whole windows, pixel by pixel
  // was most of a headless test's time.
  for (int v = std::max<int>(local->top, 0); v < std::min<int>(local->bottom, height); v++) {
    // pixels starts at the window's top left corner, not at the rectangle's, and its rows may be
    // longer than the window is wide.
    const UInt32 *from = pixels + size_t(v) * size_t(rowPixels) + size_t(left);
    UInt32 *to = w->shown.data() + size_t(v) * size_t(width) + size_t(left);
    // Clearing the top byte keeps a presented black pixel, 0, distinct from kNeverPresented.
    for (int h = 0; h < right - left; h++) to[h] = from[h] & 0x00FFFFFFu;
  }
}

// Every pump takes at least a tick, so polling loops see time pass.
void Pump(long maxTicks) {
  UInt32 target = state.ticks + UInt32(maxTicks > 0 ? maxTicks : 1);
  ApplyDue();
  for (const Scheduled &s : state.script)
    if (s.atTick < target) target = s.atTick > state.ticks ? s.atTick : state.ticks + 1;
  state.ticks = target;
  ApplyDue();
  // The hook runs last, when the clock and the inputs due are already up to date.
  if (state.pumpHook) state.pumpHook();
}

void MouseState(Point *global, bool *down) {
  *global = state.mouse;
  *down = state.button;
}

void KeyMapOf(UInt32 keys[4]) { memcpy(keys, state.keys, 16); }
UInt16 Modifiers() { return state.modifiers; }
UInt32 Ticks() { return state.ticks; }
void Beep() { state.beeps++; }

void SetCursorImage(const UInt16 data[16], const UInt16 *, Point hotSpot) {
  state.haveCursor = true;
  state.hotSpot = hotSpot;
  memcpy(state.cursorData, data, sizeof state.cursorData);
}

// The classic frame: a title bar above the content and a one-pixel border.
void FrameWidths(NativeWindow *, Rect *widths) { *widths = Rect{kTitleBarHeight, 1, 1, 1}; }
void WorkArea(Rect *area) { *area = state.workArea; }

// The entries are matched to Host's fields by position, so their order must follow that struct; a
// null marks an entry this host does not supply.
tbhost::Host headlessHost = {
    "headless", ScreenInfo, CreateWindow, DestroyWindow, ShowNative, MoveNative, SizeNative, SetTitle,
    Raise, Lower, Present, Pump, MouseState, KeyMapOf, Modifiers, Ticks, Beep,
    [](const UInt16 data[16], const UInt16 mask[16], Point hotSpot) { SetCursorImage(data, mask, hotSpot); },
    FrameWidths, nullptr, WorkArea, nullptr, nullptr, nullptr, nullptr, nullptr};

bool IsWindowPort(GrafPtr port) { return tbwin::IsWindow(reinterpret_cast<WindowPtr>(port)); }

NativeWindow *NativeOf(WindowPtr w) {
  // Under another host the native pointer would belong to that host's own window type, so it must
  // not be read as one of these.
  if (!tbwin::IsWindow(w) || tbhost::CurrentHost() != &headlessHost) return nullptr;
  return reinterpret_cast<WindowPeek>(w)->native;
}

}  // namespace

tbhost::Host *tbhost::HeadlessHost() { return &headlessHost; }

void HeadlessReset() {
  // Windows go while the host that made them is current: in a process that
  // drove the X host first, they are X windows, not buffers of this host.
  tbwin::DisposeAllWindows();
  tbhost::UseHost(&headlessHost);
  tbhost::ResetAnswers();
  tbhost::ResetChooserAnswers();
  tbevt::ResetEvents();
  // Windows still in the stack are freed before the state is replaced, since that drops the last
  // pointers to them.
  for (NativeWindow *w : state.stack) delete w;
  // Puts the clock back to 0 and also undoes the pump hook, the work area and
  // HeadlessSetPresenting, so a test has to set them after the reset.
  state = HeadlessState();
  qdi::SetUndrawnPorts(nullptr);
  qdi::SetWindowsWithoutPixels(false);
}

// Only sets the clock; inputs that become due wait for the next pump or advance.
void HeadlessSetTicks(UInt32 ticks) { state.ticks = ticks; }

void HeadlessAdvanceTicks(UInt32 ticks) {
  // Jumps in one step, unlike Pump: inputs due on the way are applied in order, but their events
  // all carry the final tick.
  state.ticks += ticks;
  ApplyDue();
}

void HeadlessInject(const HeadlessInput &input) { Apply(input); }

void HeadlessSchedule(UInt32 atTick, const HeadlessInput &input) {
  // The growing count becomes the order that breaks ties within a tick.
  state.script.push_back({atTick, state.scheduledCount++, input});
}

void HeadlessMouseDown(Point where, UInt16 modifiers) {
  Apply({HeadlessInput::kMouseDown, where, modifiers, 0, 0});
}
void HeadlessMouseUp(Point where, UInt16 modifiers) { Apply({HeadlessInput::kMouseUp, where, modifiers, 0, 0}); }
// Passes the current modifiers along, because Apply would otherwise overwrite them with 0.
void HeadlessMoveMouse(Point where) { Apply({HeadlessInput::kMove, where, state.modifiers, 0, 0}); }
void HeadlessKeyDown(UInt8 charCode, UInt8 keyCode, UInt16 modifiers) {
  Apply({HeadlessInput::kKeyDown, state.mouse, modifiers, charCode, keyCode});
}
void HeadlessKeyUp(UInt8 charCode, UInt8 keyCode, UInt16 modifiers) {
  Apply({HeadlessInput::kKeyUp, state.mouse, modifiers, charCode, keyCode});
}
void HeadlessSetModifiers(UInt16 modifiers) { Apply({HeadlessInput::kModifiers, state.mouse, modifiers, 0, 0}); }

bool HeadlessGetWindow(WindowPtr w, HeadlessWindowState *out) {
  NativeWindow *n = NativeOf(w);
  if (!n) return false;
  snprintf(out->title, sizeof out->title, "%s", n->title.c_str());
  out->content = n->content;
  out->visible = n->visible;
  // Index 0 is the front window.
  out->stackIndex = int(std::find(state.stack.begin(), state.stack.end(), n) - state.stack.begin());
  return true;
}

UInt32 HeadlessPixel(WindowPtr w, short h, short v) {
  NativeWindow *n = NativeOf(w);
  if (!n || h < 0 || v < 0 || h >= Width(n) || v >= Height(n)) return kNeverPresented;
  size_t i = size_t(v) * size_t(Width(n)) + size_t(h);
  // The buffer can be smaller than the content while presenting is off; such pixels count as never
  // presented.
  return i < n->shown.size() ? n->shown[i] : kNeverPresented;
}

// Existing buffers are kept, so pixels shown earlier can still be read until the window is
// resized.
void HeadlessSetPresenting(bool on) { state.presenting = on; }
void HeadlessSetWorkArea(const Rect *area) { state.workArea = area ? *area : Rect{0, 0, 0, 0}; }

void HeadlessSetDrawingWindows(bool on) {
  // Turning drawing off hands over the test that picks out window ports, so other ports are not
  // matched by it. Both settings change together, and HeadlessReset turns drawing on again.
  qdi::SetUndrawnPorts(on ? nullptr : IsWindowPort);
  qdi::SetWindowsWithoutPixels(!on);
}

void HeadlessSetPumpHook(void (*hook)()) { state.pumpHook = hook; }

int HeadlessBeepCount() { return state.beeps; }

bool HeadlessInputPending() { return tbhost::CurrentHost() == &headlessHost && !state.script.empty(); }

bool HeadlessCursor(Point *hotSpot, UInt16 data[16]) {
  // False, with both outputs untouched, until a cursor has been set since the last reset.
  if (!state.haveCursor) return false;
  *hotSpot = state.hotSpot;
  memcpy(data, state.cursorData, sizeof state.cursorData);
  return true;
}
