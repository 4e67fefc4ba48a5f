// The preference file's window places, applied to the window slots and read
// back from them; and the places of windows that open at their defaults.
#include "windows/windowplaces.h"

#include <algorithm>
#include <vector>

#include "Menus.h"
#include "Windows.h"
#include "display/glwindow.h"
#include "model/settings.h"
#include "prefs/windowplaces.h"
#include "windows/controlpanel.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

namespace {

WindowSlot *SlotOf(WindowPlaceName place) {
  switch (place) {
    case kGraphicWindowPlace: return &graphicWindowSlot;
    case kToolbarPlace: return &toolbarSlot;
    case kRamaWindowPlace: return &ramaWindowSlot;
    case kAlignWindowPlace: return &alignWindowSlot;
    case kLayersInfoPlace: return &layersInfoSlot;
    case kEdmInfoPlace: return &edmInfoSlot;
    case kControlPanelPlace: return &controlPanelSlot;
    case kCavitiesPlace: return &cavitiesSlot;
    case kFirstTextWindowPlace: return &textWindows[0];
    default: return nullptr;
  }
}

// The content's frame as the screen shows it.
Rect FrameOf(const Rect &content, WindowPtr w) {
  Rect widths;
  GetWindowStructureWidths(w, &widths);
  return Rect{short(content.top - widths.top), short(content.left - widths.left),
              short(content.bottom + widths.bottom), short(content.right + widths.right)};
}

bool OpenFrame(const WindowSlot &slot, WindowPtr self, Rect *frame) {
  WindowPtr w = slot.window;
  if (!w || w == self || w == reinterpret_cast<WindowPtr>(1) || !IsWindowVisible(w)) return false;
  Rect content;
  GetWindowContentBounds(w, &content);
  *frame = FrameOf(content, w);
  return true;
}

std::vector<Rect> FramesToClear(WindowPtr self, int which) {
  std::vector<Rect> frames;
  frames.push_back(Rect{0, 0, GetMBarHeight(), screenWidth});
  Rect frame;
  if ((which & kClearOfToolWindow) && OpenFrame(toolbarSlot, self, &frame)) frames.push_back(frame);
  if ((which & (kClearOfPanel | kClearOfPanelHeader)) && OpenFrame(controlPanelSlot, self, &frame)) {
    if (!(which & kClearOfPanel)) {
      // The header: down to the column titles' line, 66 below the content's top.
      Rect content;
      GetWindowContentBounds(controlPanelSlot.window, &content);
      frame.bottom = short(content.top + 66);
    }
    frames.push_back(frame);
  }
  if (which & kClearOfInfoWindows)
    for (const WindowSlot *s : {&layersInfoSlot, &edmInfoSlot, &cavitiesSlot, &ramaWindowSlot, &alignWindowSlot})
      if (OpenFrame(*s, self, &frame)) frames.push_back(frame);
  for (int i = 0; i < kTextWindowCount; i++) {
    const int kind = textFiles[i].loadLog ? kClearOfLoadLogs : kClearOfReports;
    if ((which & kind) && OpenFrame(textWindows[i], self, &frame)) frames.push_back(frame);
  }
  return frames;
}

}  // namespace

WindowRect WindowPlaceOf(WindowPlaceName place, bool stereo) {
  const WindowSlot *slot = SlotOf(place);
  if (!slot) return WindowRect{0, 0, 0, 0};
  if (stereo) return WindowRect{slot->stereoTop, 0, slot->stereoRect.right, slot->stereoRect.bottom};
  return WindowRect{slot->savedTop, slot->savedLeft, slot->rect.right, slot->rect.bottom};
}

void SetWindowPlace(WindowPlaceName place, bool stereo, const WindowRect &r) {
  WindowSlot *slot = SlotOf(place);
  if (!slot) return;
  if (stereo) {
    slot->stereoTop = r.top;
    slot->stereoRect.right = r.width;
    slot->stereoRect.bottom = r.height;
    return;
  }
  slot->savedTop = r.top;
  slot->savedLeft = r.left;
  slot->rect.right = r.width;
  slot->rect.bottom = r.height;
}

void TakeGraphicWindowGeometry() { ReadGLWindowGeometry(); }

bool ControlPanelContent(Rect *content) {
  WindowPtr w = controlPanelSlot.window;
  if (!w || !IsWindowVisible(w)) return false;
  GetWindowContentBounds(w, content);
  return true;
}

namespace {

// The screen less the desktop's panels (a task bar along an edge): the part
// it leaves to windows, or the whole screen where it names none of it.
Rect UsableArea() {
  Rect area = {0, 0, screenHeight, screenWidth}, desktop;
  GetWindowWorkArea(&desktop);
  if (!EmptyRect(&desktop) && !SectRect(&area, &desktop, &area)) area = Rect{0, 0, screenHeight, screenWidth};
  return area;
}

// The bottom of the part of the screen the desktop leaves to windows (above
// a task bar along the bottom).
short UsableBottom() { return UsableArea().bottom; }

// Where the windows' frames start: below the menu bar, which stands at the
// top of that part.
short FramesTop(const Rect &area) { return area.top > GetMBarHeight() ? area.top : GetMBarHeight(); }

// The content top at or below top at which the frame of the window (content
// width x height at left) meets none of frames; -1 when no such place shows
// the frame's top and least rows of content above the bottom of the screen
// (of its part left to windows: a place reaching into a task bar would be
// moved up over what it went below).
int ClearTop(const std::vector<Rect> &frames, WindowPtr self, short left, short top, short width, short height,
             short least) {
  const short bottom = UsableBottom();
  Rect content = {top, left, short(top + height), short(left + width)};
  // Each step goes below a frame it meets: at most one step a frame.
  for (size_t step = 0; step <= frames.size(); step++) {
    const Rect frame = FrameOf(content, self);
    const Rect *met = nullptr;
    Rect common;
    for (const Rect &f : frames)
      if (SectRect(&frame, &f, &common)) {
        met = &f;
        break;
      }
    if (!met) return content.top;
    OffsetRect(&content, 0, short(met->bottom - frame.top));
    if (screenHeight > 0 && content.top + least > bottom) return -1;
  }
  return -1;
}

}  // namespace

short TopClearOfWindows(WindowPtr self, short left, short top, short width, short height, int which) {
  int clear = ClearTop(FramesToClear(self, which), self, left, top, width, height, 50);
  // Covering the other windows hides less than covering the tool window's
  // buttons and prompt line.
  if (clear < 0 && which != kClearOfToolWindow)
    clear = ClearTop(FramesToClear(self, kClearOfToolWindow), self, left, top, width, height, 50);
  return clear < 0 ? top : short(clear);
}

short PlaceClearOfWindows(WindowPtr self, short *left, short top, short width, short height, short least,
                          const int *which, int count) {
  Rect widths;
  GetWindowStructureWidths(self, &widths);
  for (int set = 0; set < count; set++) {
    const std::vector<Rect> frames = FramesToClear(self, which[set]);
    // Places right of what is in the way.
    std::vector<short> lefts;
    for (const Rect &f : frames) {
      const short beside = short(f.right + widths.left);
      if (beside > *left && (screenWidth <= 0 || beside + width + widths.right <= screenWidth)) lefts.push_back(beside);
    }
    std::sort(lefts.begin(), lefts.end());
    lefts.insert(lefts.begin(), *left);
    // First beside them at the same height (a window a step below the last
    // keeps that step), then lower down.
    for (bool lower : {false, true})
      for (short at : lefts) {
        const int clear = ClearTop(frames, self, at, top, width, height, short(least + widths.bottom));
        if (clear >= 0 && (lower || clear == top)) {
          *left = at;
          return short(clear);
        }
      }
  }
  return top;
}

Rect FitOnScreen(WindowPtr self, Rect r, short minWidth, short minHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return r;  // no screen read yet
  Rect widths;
  GetWindowStructureWidths(self, &widths);
  // Along one axis: the content from low to high, its frame first..last.
  // shownLow is where the content's low edge shows: the host lowers a
  // frame reaching into the menu bar, but moves nothing back from an edge.
  auto fit = [](short &low, short &high, int first, int last, int least, bool lowered) {
    if (!lowered && low < first) {
      high = short(high + first - low);
      low = short(first);
    }
    const int shownLow = low < first ? first : low;
    if (high + (shownLow - low) > last && low > first) {
      int by = high + (shownLow - low) - last;
      if (by > low - first) by = low - first;
      low = short(low - by);
      high = short(high - by);
    }
    const int room = last - (low < first ? first : low);
    if (high - low > room) high = short(low + (room < least ? least : room));
  };
  const Rect area = UsableArea();
  const short barBottom = FramesTop(area);
  fit(r.left, r.right, area.left + widths.left, area.right - widths.right, minWidth, false);
  fit(r.top, r.bottom, barBottom + widths.top, area.bottom - widths.bottom, minHeight, true);
  return r;
}

Rect FitOnScreenBelow(WindowPtr self, Rect r, short minWidth, short minHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return r;
  Rect widths;
  GetWindowStructureWidths(self, &widths);
  const int bottom = UsableBottom() - widths.bottom;
  if (r.bottom > bottom) r.bottom = short(bottom - r.top < minHeight ? r.top + minHeight : bottom);
  return FitOnScreen(self, r, minWidth, minHeight);
}

namespace {

// The frame each open window was placed or last fitted with, and the
// bottom of the menu bar then.
struct SeenFrame {
  WindowPtr window;
  Rect widths;
  short barBottom;
};
std::vector<SeenFrame> seenFrames;

bool SameRect(const Rect &a, const Rect &b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Whether the window's frame differs from the one it was noted with, and
// whether it was noted at all, and whether the menu bar moved since;
// notes the frame and the bar.
struct FrameNews {
  bool fresh;     // the frame differs from the one noted
  bool noted;     // one was noted (at its opening, or at an earlier fit)
  bool barMoved;  // the bar's bottom is not where it was then
};
FrameNews NoteFrame(WindowPtr w, const Rect &widths) {
  const short barBottom = GetMBarHeight();
  for (SeenFrame &seen : seenFrames)
    if (seen.window == w) {
      const bool barMoved = seen.barBottom != barBottom;
      seen.barBottom = barBottom;
      if (SameRect(seen.widths, widths)) return FrameNews{false, true, barMoved};
      seen.widths = widths;
      return FrameNews{true, true, barMoved};
    }
  seenFrames.push_back(SeenFrame{w, widths, barBottom});
  return FrameNews{true, false, false};
}

// The content top, at or below that of r, at which the window's frame
// starts below the menu bar.
short TopBelowMenuBar(WindowPtr w, const Rect &r) {
  Rect widths;
  GetWindowStructureWidths(w, &widths);
  const short lowest = short(FramesTop(UsableArea()) + widths.top);
  return r.top < lowest ? lowest : r.top;
}

bool MeetsToolWindow(WindowPtr w, const Rect &content) {
  Rect tools, common;
  if (!OpenFrame(toolbarSlot, w, &tools)) return false;
  const Rect frame = FrameOf(content, w);
  return SectRect(&frame, &tools, &common);
}

// Content r of window w moved off the tool window's frame, to a place where
// the whole window shows on the screen: clear of the Control Panel's header
// and the auxiliary windows too where it can be, else of the tool window
// alone.  r as it is where the screen has no such place.
Rect OffTheToolWindow(WindowPtr w, const Rect &r) {
  if (w == toolbarSlot.window || !MeetsToolWindow(w, r)) return r;
  const short width = short(r.right - r.left), height = short(r.bottom - r.top);
  const int clearOf[] = {kClearOfToolWindow | kClearOfPanelHeader | kClearOfInfoWindows,
                         kClearOfToolWindow | kClearOfPanelHeader, kClearOfToolWindow};
  short left = r.left;
  const short top = PlaceClearOfWindows(w, &left, r.top, width, height, height, clearOf, 3);
  const Rect placed = {top, left, short(top + height), short(left + width)};
  return MeetsToolWindow(w, placed) ? r : placed;
}

}  // namespace

void NoteWindowFrame(WindowPtr w) {
  Rect widths;
  if (w && GetWindowStructureWidths(w, &widths) == noErr) NoteFrame(w, widths);
}

void RefitWindowsToNewFrames() {
  // Windows closed since are forgotten (a new one may get the same address).
  struct Fitted {
    WindowSlot *slot;
    short minWidth, minHeight;  // 0: as large as it is
  };
  // The tool window first: the others keep off it where it stands now.
  std::vector<Fitted> open = {{&toolbarSlot, kToolWindowLeast, kToolWindowHeight},
                              {&controlPanelSlot, 0, 180},
                              {&ramaWindowSlot, 100, 100},
                              {&alignWindowSlot, 0, 0},
                              {&layersInfoSlot, 0, 40},
                              {&edmInfoSlot, 0, 40},
                              {&cavitiesSlot, 0, 40}};
  for (WindowSlot &t : textWindows) open.push_back(Fitted{&t, 0, 0});
  std::vector<SeenFrame> kept;
  for (const SeenFrame &seen : seenFrames)
    for (const Fitted &f : open)
      if (f.slot->window == seen.window) kept.push_back(seen);
  seenFrames.swap(kept);

  // A window whose frame changed since it was placed (a window manager
  // framing it late, or taking over), or whose title bar the menu bar
  // covers since it moved (a panel's strip appeared after the window came
  // up), is fitted to it again; the tool window fitted anew has
  // every window kept off it again.  A window seen for the first time
  // (opened without noting its frame) is only brought onto the screen.
  bool toolsFramedAnew = false;
  for (const Fitted &f : open) {
    WindowPtr w = f.slot->window;
    if (!w || w == reinterpret_cast<WindowPtr>(1) || !IsWindowVisible(w)) continue;
    Rect widths, content;
    GetWindowStructureWidths(w, &widths);
    GetWindowContentBounds(w, &content);
    const FrameNews news = NoteFrame(w, widths);
    const bool underBar = news.barMoved && TopBelowMenuBar(w, content) != content.top;
    const bool framedAnew = (news.fresh && news.noted) || underBar;
    if (f.slot == &toolbarSlot) toolsFramedAnew = framedAnew;
    if (!news.fresh && !underBar && !toolsFramedAnew) continue;
    const short width = short(content.right - content.left), height = short(content.bottom - content.top);
    Rect fitted = content;
    if (news.fresh || underBar) {
      // Below the menu bar here and now (the host would lower it in its
      // own time), so that the windows after it keep off it where it shows.
      if (framedAnew) OffsetRect(&fitted, 0, short(TopBelowMenuBar(w, fitted) - fitted.top));
      fitted = FitOnScreen(w, fitted, f.minWidth ? f.minWidth : width, f.minHeight ? f.minHeight : height);
    }
    if (framedAnew || toolsFramedAnew) fitted = OffTheToolWindow(w, fitted);
    // Shorter before it moves: a window manager keeps a window on the
    // screen, and would push one moved down at its old height back up.
    if (fitted.bottom - fitted.top < height && f.slot == &controlPanelSlot)
      SizeControlPanel(short(fitted.bottom - fitted.top));
    if (fitted.left != content.left || fitted.top != content.top) MoveWindow(w, fitted.left, fitted.top, false);
    if (f.slot == &toolbarSlot) PlaceGLWindowBelowToolbar();
  }
}
