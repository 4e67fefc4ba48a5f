// Pull-down and hierarchical menus: drawing an open menu and MenuSelect's
// tracking, each open menu an overlay window of the host.  Tracking polls
// the mouse through the Event Manager, so the host pump keeps running.  A
// menu opens on a press and chooses on the release; a click on a title
// leaves its menu open until the next click (chosen on its release) or Esc.
// Pop-up lists that windows and dialogs draw themselves are tracked alike.
#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/headless/answers.h"
#include "toolbox/host/host.h"
#include "toolbox/menus/menus_internal.h"
#include "toolbox/windows/windows_internal.h"

#include <functional>
#include <vector>

namespace {

const short kMarkColumn = 3, kTextColumn = 15, kKeyColumn = 30;

struct OpenMenu {
  MenuHandle menu;
  Rect frame;      // global
  short hilited;   // item shown highlighted, 0 none
  GrafPort *port;
  tbhost::NativeWindow *native;
};

// The command symbol, drawn: a square with a loop at each corner.
void DrawCommandGlyph(short h, short baseline) {
  Rect r = {short(baseline - 8), h, short(baseline - 1), short(h + 7)};
  Rect mid = r;
  InsetRect(&mid, 2, 2);
  FrameRect(&mid);
  for (int i = 0; i < 4; i++) {
    short x = i & 1 ? short(r.right - 3) : r.left, y = i & 2 ? short(r.bottom - 3) : r.top;
    Rect loop = {y, x, short(y + 3), short(x + 3)};
    FrameRect(&loop);
  }
}

void Present(OpenMenu &o) {
  Rect dirty;
  if (TakePortDirty(o.port, &dirty) && o.native)
    tbhost::CurrentHost()->present(o.native, o.port->pixels, o.port->rowPixels, &dirty);
}

void Redraw(OpenMenu &o) {
  GrafPtr before = qd.thePort;
  SetPort(o.port);
  tbmenu::DrawMenuContents(o.menu, o.hilited);
  SetPort(before);
  Present(o);
}

bool Open(std::vector<OpenMenu> *stack, MenuHandle m, const Rect &frame) {
  OpenMenu o = {m, frame, 0, new GrafPort, nullptr};
  GrafPtr before = qd.thePort;
  if (InitPortForBuffer(o.port, short(frame.right - frame.left), short(frame.bottom - frame.top)) != noErr) {
    delete o.port;
    return false;
  }
  SetPort(before);
  o.native = tbhost::CurrentHost()->createWindow(nullptr, &frame, tbhost::kLayerOverlay, "");
  if (o.native) tbhost::CurrentHost()->showWindow(o.native, true);
  stack->push_back(o);
  Redraw(stack->back());
  return true;
}

void CloseFrom(std::vector<OpenMenu> *stack, size_t level) {
  while (stack->size() > level) {
    OpenMenu &o = stack->back();
    if (o.native) tbhost::CurrentHost()->destroyWindow(o.native);
    DisposePortBuffer(o.port);
    delete o.port;
    stack->pop_back();
  }
}

Point MouseGlobal() {
  Point p;
  tbevt::MousePlace(&p);
  return p;
}

// The bar menu whose title is at pt, or -1.
int TitleAt(Point pt, Rect *title) {
  for (int i = 0; i < tbmenu::InsertedCount(); i++) {
    MenuHandle m = tbmenu::InsertedMenu(i);
    if (!tbmenu::InBar(m)) break;
    Rect r;
    if (tbmenu::MenuTitleRect((*m)->menuID, &r) && pt.h >= r.left && pt.h < r.right) {
      *title = r;
      return i;
    }
  }
  return -1;
}

Point Local(const OpenMenu &o, Point global) {
  return Point{short(global.v - o.frame.top), short(global.h - o.frame.left)};
}

// The deepest open menu under pt, or -1.
int LevelAt(const std::vector<OpenMenu> &stack, Point pt) {
  for (int i = int(stack.size()) - 1; i >= 0; i--)
    if (PtInRect(pt, &stack[size_t(i)].frame)) return i;
  return -1;
}

// What is open while MenuSelect runs: the menus, outermost first, and the
// bar menu whose title is lit (-1 none).
struct Tracking {
  std::vector<OpenMenu> stack;
  int current = -1;
};

// The bar menu whose title is under pt, or -1.
int TitleUnder(Point pt) {
  Rect title;
  return tbwin::InMenuBarStrip(pt) ? TitleAt(pt, &title) : -1;
}

// The pointer at pt: a title opens its menu, an item lights up and opens
// its sub-menu.
void Follow(Tracking *t, Point pt) {
  std::vector<OpenMenu> &stack = t->stack;
  if (tbwin::InMenuBarStrip(pt)) {
    Rect title;
    int i = TitleAt(pt, &title);
    if (i >= 0 && i != t->current) {
      CloseFrom(&stack, 0);
      t->current = i;
      MenuHandle m = tbmenu::InsertedMenu(i);
      HiliteMenu((*m)->menuID);
      if ((*m)->enableFlags & 1 && (*m)->itemCount) Open(&stack, m, tbmenu::PullDownRect(m, title));
    }
    for (OpenMenu &o : stack)
      if (o.hilited) {
        o.hilited = 0;
        Redraw(o);
      }
    return;
  }
  int level = LevelAt(stack, pt);
  if (level < 0) {
    // Outside every menu: nothing is chosen, the sub-menus stay open.
    if (!stack.empty() && stack.back().hilited) {
      stack.back().hilited = 0;
      Redraw(stack.back());
    }
    return;
  }
  OpenMenu &o = stack[size_t(level)];
  short item = tbmenu::ItemAt(o.menu, Local(o, pt));
  if (!tbmenu::CanChoose(o.menu, item)) item = 0;
  if (item != o.hilited) {
    CloseFrom(&stack, size_t(level) + 1);
    OpenMenu &same = stack[size_t(level)];
    same.hilited = item;
    Redraw(same);
    MenuHandle sub = item ? tbmenu::SubMenuOf(same.menu, item) : nullptr;
    if (sub && (*sub)->itemCount) Open(&stack, sub, tbmenu::SubMenuRect(sub, same.frame, item));
  }
}

// The button let go at pt: the item there, unless it opens a sub-menu; 0 none.
long ChoiceAt(const Tracking &t, Point pt) {
  int level = LevelAt(t.stack, pt);
  if (level < 0) return 0;
  const OpenMenu &o = t.stack[size_t(level)];
  short item = tbmenu::ItemAt(o.menu, Local(o, pt));
  if (!tbmenu::CanChoose(o.menu, item) || tbmenu::SubMenuOf(o.menu, item)) return 0;
  return (long((*o.menu)->menuID) << 16) | item;
}

// The button held from a press at start: follow sees the pointer until it
// is let go; the place of the release.
Point TrackHeld(Point start, const std::function<void(Point)> &follow) {
  Point release = start;
  follow(start);
  while (tbui::StillTracking(&release)) follow(MouseGlobal());
  return release;
}

// A menu or pop-up list left open by a click: every click and key of the
// user comes here, wherever it happens (holder holds them), until one ends
// it.  follow sees the pointer between clicks; clicked tracks a click from
// its press and gives its choice (non-zero), or 0 with *close to close,
// else the list stays open.  Esc and Cmd-period close with nothing chosen.
long HoldOpen(tbhost::NativeWindow *holder, const std::function<void(Point)> &follow,
              const std::function<long(Point, bool *)> &clicked) {
  tbhost::Host *host = tbhost::CurrentHost();
  if (host->holdInput && holder) host->holdInput(holder, true);
  const bool headless = host == tbhost::HeadlessHost();
  long result = 0;
  for (;;) {
    EventRecord e;
    if (GetNextEvent(mDownMask | keyDownMask | autoKeyMask, &e)) {
      if (e.what != mouseDown) {
        const char c = char(e.message & charCodeMask);
        if (c == 27 || (c == '.' && (e.modifiers & cmdKey))) break;
        continue;
      }
      bool close = false;
      result = clicked(e.where, &close);
      if (result || close) break;
      continue;
    }
    // A test that scripted nothing more: the list closes.
    if (headless && !HeadlessInputPending()) break;
    follow(MouseGlobal());
    tbevt::PumpHost(1);
  }
  if (host->holdInput && holder) host->holdInput(holder, false);
  // Every key was the list's while it held them: the repeats of one held
  // (Esc that closed it) queued meanwhile go with it.
  FlushEvents(autoKeyMask, 0);
  return result;
}

// A click on a title left its menu open: the menus follow the pointer until
// the next click, which chooses the item where it ends; one that ends on
// the open menu's title, or off the menus and the bar, closes them, as Esc
// does.
long LeftOpen(Tracking *t) {
  auto follow = [t](Point p) { Follow(t, p); };
  return HoldOpen(tbmenu::BarWindow(), follow, [&](Point press, bool *close) {
    const int openBefore = t->current;
    const Point release = TrackHeld(press, follow);
    const long result = ChoiceAt(*t, release);
    const int title = TitleUnder(release);
    *close = title >= 0 ? title == openBefore && TitleUnder(press) == openBefore : LevelAt(t->stack, release) < 0;
    return result;
  });
}

}  // namespace

Rect tbmenu::PullDownRect(MenuHandle m, const Rect &title) {
  short width = (*m)->menuWidth, height = (*m)->menuHeight;
  Rect r = {short(title.bottom + 1), title.left, short(title.bottom + 1 + height), short(title.left + width)};
  short screenW = short(qd.screenBits.bounds.right);
  if (screenW > 0 && r.right > screenW) OffsetRect(&r, short(screenW - r.right), 0);
  return r;
}

Rect tbmenu::SubMenuRect(MenuHandle sub, const Rect &parent, short item) {
  short width = (*sub)->menuWidth, height = (*sub)->menuHeight;
  short top = short(parent.top + (item - 1) * kItemHeight);
  Rect r = {top, short(parent.right - 1), short(top + height), short(parent.right - 1 + width)};
  short screenW = short(qd.screenBits.bounds.right), screenH = short(qd.screenBits.bounds.bottom);
  if (screenW > 0 && r.right > screenW) OffsetRect(&r, short(parent.left + 1 - width - r.left), 0);
  if (screenH > 0 && r.bottom > screenH) OffsetRect(&r, 0, short(screenH - r.bottom));
  return r;
}

short tbmenu::ItemAt(MenuHandle m, Point local) {
  if (local.h < 0 || local.h >= (*m)->menuWidth || local.v < 0) return 0;
  short item = short(local.v / kItemHeight + 1);
  return item <= (*m)->itemCount ? item : short(0);
}

void tbmenu::DrawMenuContents(MenuHandle m, short hiliteItem) {
  tbui::DrawState s;
  tbui::BeginDraw(&s, qd.thePort);
  Rect all = {0, 0, (*m)->menuHeight, (*m)->menuWidth};
  EraseRect(&all);
  bool menuOn = ((*m)->enableFlags & 1) != 0;
  for (short i = 1; i <= (*m)->itemCount; i++) {
    const MenuItemRec &it = (*m)->items[i - 1];
    Rect r = {short((i - 1) * kItemHeight), 0, short(i * kItemHeight), (*m)->menuWidth};
    if (it.text[0] == 1 && it.text[1] == '-') {
      PenPat(&qd.gray);
      short mid = short((r.top + r.bottom) / 2);
      MoveTo(r.left, mid);
      LineTo(short(r.right - 1), mid);
      PenNormal();
      continue;
    }
    bool on = menuOn && it.enabled;
    short baseline = tbui::CentredBaseline(r);
    RGBColor ink = {0, 0, 0};
    if (!on) ink = tbui::kGrey;
    RGBForeColor(&ink);
    if (it.mark) {
      // The check mark is drawn as the root sign the fonts have.
      MoveTo(kMarkColumn, baseline);
      DrawChar(it.mark == checkMark ? 0xC3 : it.mark);
    }
    TextFace(it.style);
    MoveTo(kTextColumn, baseline);
    DrawString(it.text);
    TextFace(normal);
    if (tbmenu::SubMenuOf(m, i)) {
      short x = short(r.right - 12), y = short((r.top + r.bottom) / 2);
      for (short k = 0; k < 5; k++) {
        MoveTo(short(x + k), short(y - 4 + k));
        LineTo(short(x + k), short(y + 4 - k));
      }
    } else if (it.cmdKey) {
      DrawCommandGlyph(short(r.right - kKeyColumn), baseline);
      MoveTo(short(r.right - kKeyColumn + 10), baseline);
      DrawChar(it.cmdKey);
    }
    ForeColor(blackColor);
    if (i == hiliteItem && on) InvertRect(&r);
  }
  FrameRect(&all);
  tbui::EndDraw(s);
}

long MenuSelect(Point startPt) {
  short scriptedMenu = 0, scriptedItem = 0;
  if (tbhost::TakeMenuAnswer(&scriptedMenu, &scriptedItem)) {
    MenuHandle m = GetMenuHandle(scriptedMenu);
    if (!m || !tbmenu::CanChoose(m, scriptedItem)) return 0;
    // The title of the bar menu lights up as it would have.
    for (int i = 0; i < tbmenu::InsertedCount(); i++) {
      MenuHandle b = tbmenu::InsertedMenu(i);
      if (!tbmenu::InBar(b)) continue;
      bool under = b == m;
      for (short k = 0; k < (*b)->itemCount && !under; k++) under = (*b)->items[k].submenu == scriptedMenu;
      if (under) HiliteMenu((*b)->menuID);
    }
    return (long(scriptedMenu) << 16) | scriptedItem;
  }
  DrawMenuBar();
  Tracking t;
  const Point release = TrackHeld(startPt, [&t](Point p) { Follow(&t, p); });
  long result = ChoiceAt(t, release);
  if (!result && !t.stack.empty() && TitleUnder(release) == t.current) result = LeftOpen(&t);
  CloseFrom(&t.stack, 0);
  if (!result) HiliteMenu(0);
  return result;
}

short PopUpRowSelect(Point startPt, const std::function<short(Point)> &rowAt,
                     const std::function<void(short)> &light) {
  const GrafPtr port = qd.thePort;
  tbhost::NativeWindow *holder = tbwin::IsWindow(port) ? reinterpret_cast<WindowPeek>(port)->native : nullptr;
  auto rowUnder = [&](Point global) {
    SetPort(port);
    GlobalToLocal(&global);
    return rowAt(global);
  };
  short lit = -1;
  auto follow = [&](Point global) {
    const short row = rowUnder(global);
    if (row == lit) return;
    light(row);
    lit = row;
  };
  // A press let go where it went down, the pointer never on another row,
  // is a click: the list stays open for the next one.
  const short pressed = rowUnder(startPt);
  bool moved = false;
  const Point release = TrackHeld(startPt, [&](Point p) {
    follow(p);
    moved = moved || lit != pressed;
  });
  short chosen = rowUnder(release);
  if (chosen == pressed && !moved) {
    // The row a click ends on, 1 up (0: none).
    const long clicked = HoldOpen(holder, follow, [&](Point press, bool *close) {
      const short row = rowUnder(TrackHeld(press, follow));
      *close = row < 0;
      return long(row) + 1;
    });
    chosen = short(clicked - 1);
  }
  SetPort(port);
  return chosen;
}
