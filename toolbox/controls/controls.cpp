// Controls: creating and disposing them in the owner's control list, their
// values and titles, and drawing the four kinds the Toolbox has here.
#include "Controls.h"
#include "Memory.h"
#include "Resources.h"
#include "Windows.h"
#include "toolbox/controls/controls_internal.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/windows/windows_internal.h"

#include <cstring>

namespace {

const short kArrowSize = 16;  // scroll arrows and the thumb are square
const short kBoxSize = 12;    // check box and radio button

WindowPeek Peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }

// The window record keeps the list as a plain Handle.
ControlHandle ListHead(WindowPtr w) { return reinterpret_cast<ControlHandle>(Peek(w)->controlList); }
void SetListHead(WindowPtr w, ControlHandle c) { Peek(w)->controlList = reinterpret_cast<Handle>(c); }

// Covers null and handles that are no longer valid. The public calls below test it and then do
// nothing or give a zero answer; the tbctl helpers do not, so their callers must pass a live
// control.
bool Valid(ControlHandle c) { return c && IsValidHandle(reinterpret_cast<Handle>(c)); }

// Brings the value into the range: with 0 to 10, 15 becomes 10 and -3 becomes 0. It relies on min
// not exceeding max, which NewControl and the two limit setters maintain.
void Pin(ControlPtr p) {
  if (p->contrlValue < p->contrlMin) p->contrlValue = p->contrlMin;
  if (p->contrlValue > p->contrlMax) p->contrlValue = p->contrlMax;
}

bool Inactive(ControlPtr p) { return p->contrlHilite == kControlInactivePart; }

void DrawTitle(ControlPtr p, short h, short baseline) {
  MoveTo(h, baseline);
  if (Inactive(p)) tbui::DrawGreyString(p->contrlTitle);
  else DrawString(p->contrlTitle);
}

void DrawButton(ControlPtr p) {
  Rect r = p->contrlRect;
  // The corner grows with the height: 20 pixels high gives 12, and the cap of 16 is reached at 28.
  short corner = short((r.bottom - r.top) / 2 + 2);
  if (corner > 16) corner = 16;
  EraseRoundRect(&r, corner, corner);
  FrameRoundRect(&r, corner, corner);
  // Centres the title: 50 pixels of text in an 80-pixel button start 15 from its left edge. A
  // title wider than the button starts left of it.
  short h = short(r.left + (r.right - r.left - StringWidth(p->contrlTitle)) / 2);
  DrawTitle(p, h, tbui::CentredBaseline(r));
  // A pressed button is inverted just inside its frame. The corner shrinks by 2 because the
  // 1-pixel inset takes one from each side, so the curve follows the outline.
  if (p->contrlHilite == inButton) {
    Rect in = r;
    InsetRect(&in, 1, 1);
    InvertRoundRect(&in, short(corner - 2), short(corner - 2));
  }
}

void DrawCheckOrRadio(ControlPtr p, bool radio) {
  Rect r = p->contrlRect;
  EraseRect(&r);
  short mid = short((r.top + r.bottom) / 2);
  // The box is centred on the height and 2 pixels in from the left: a control from 100 to 116 has
  // its box from 102 to 114.
  Rect box = {short(mid - kBoxSize / 2), short(r.left + 2), short(mid + kBoxSize / 2), short(r.left + 2 + kBoxSize)};
  if (Inactive(p)) PenPat(&qd.gray);
  // The thicker outline shows the mouse held down, for radio buttons as well as check boxes.
  if (p->contrlHilite == inCheckBox) PenSize(2, 2);
  if (radio) FrameOval(&box);
  else FrameRect(&box);
  // Must come before the mark, which would otherwise pick up the grey pattern or the thick pen of
  // the outline.
  PenNormal();
  // Any nonzero value fills a radio button. A check box shows a cross for 1 and a dash for other
  // nonzero values.
  if (p->contrlValue) {
    Rect in = box;
    if (radio) {
      InsetRect(&in, 3, 3);
      PaintOval(&in);
    } else if (p->contrlValue == 1) {
      MoveTo(box.left, box.top);
      // One less than the box's edge, because the QuickDraw pen draws to the right of and below
      // its position; this keeps the line inside the box.
      LineTo(short(box.right - 1), short(box.bottom - 1));
      MoveTo(short(box.right - 1), box.top);
      LineTo(box.left, short(box.bottom - 1));
    } else {  // mixed
      MoveTo(short(box.left + 3), mid);
      LineTo(short(box.right - 4), mid);
    }
  }
  DrawTitle(p, short(box.right + 5), tbui::CentredBaseline(r));
}

void DrawArrow(const Rect &a, bool vertical, bool towardsStart, bool pressed, bool active) {
  EraseRect(&a);
  FrameRect(&a);
  // An inactive arrow is just an empty framed square, and the pressed state is not shown either.
  if (!active) return;
  // A solid triangle, one line per row, pointing away from the track.
  short cx = short((a.left + a.right) / 2), cy = short((a.top + a.bottom) / 2);
  // Line i is 2i + 1 pixels long, so the five lines measure 1, 3, 5, 7 and 9. tip runs from -3 to
  // 1 towards the start and from 3 to -1 towards the end, which puts the point on the outer side.
  for (short i = 0; i < 5; i++) {
    short tip = short(towardsStart ? -3 + i : 3 - i);
    if (vertical) {
      MoveTo(short(cx - i - 1), short(cy + tip));
      LineTo(short(cx + i - 1), short(cy + tip));
    } else {
      MoveTo(short(cx + tip), short(cy - i - 1));
      LineTo(short(cx + tip), short(cy + i - 1));
    }
  }
  if (pressed) {
    Rect in = a;
    InsetRect(&in, 1, 1);
    InvertRect(&in);
  }
}

void DrawScrollBar(ControlHandle c) {
  ControlPtr p = *c;
  bool vertical = tbctl::IsVertical(c), active = tbctl::ScrollActive(c);
  tbctl::ScrollParts s = tbctl::ScrollGeometry(c);
  FrameRect(&p->contrlRect);
  // Inset across the bar only, so that filling the track does not wipe out the long sides of the
  // frame just drawn.
  Rect track = s.track;
  if (vertical) InsetRect(&track, 1, 0);
  else InsetRect(&track, 0, 1);
  if (active) FillRect(&track, &qd.ltGray);
  else EraseRect(&track);
  // Drawn after the track, since the track rectangle overlaps each arrow by one pixel and would
  // paint over the arrow's frame line.
  DrawArrow(s.upArrow, vertical, true, p->contrlHilite == inUpButton, active);
  DrawArrow(s.downArrow, vertical, false, p->contrlHilite == inDownButton, active);
  if (active) {
    EraseRect(&s.thumb);
    FrameRect(&s.thumb);
  }
}

}  // namespace

namespace tbctl {

// The low three bits of procID are left out of the comparison, so variants that differ only there
// count as scroll bars too.
bool IsScrollBar(ControlHandle c) { return ((*c)->procID & ~7) == scrollBarProc; }

// Worked out from the shape, not stored: a bar at least as tall as it is wide is vertical, so
// resizing can change the answer.
bool IsVertical(ControlHandle c) {
  const Rect &r = (*c)->contrlRect;
  return r.bottom - r.top >= r.right - r.left;
}

bool ScrollActive(ControlHandle c) { return !Inactive(*c) && (*c)->contrlMax > (*c)->contrlMin; }

// The one source of the part rectangles, for drawing and for ValueAtThumb. Example: a vertical bar
// from 0 to 100 has 16-pixel arrows, a track from 15 to 85 and 70 - 16 = 54 pixels of travel.
// Value 50 in the range 0 to 100 puts the thumb at 15 + 27 = 42.
ScrollParts ScrollGeometry(ControlHandle c) {
  ControlPtr p = *c;
  Rect r = p->contrlRect;
  ScrollParts s;
  bool vertical = IsVertical(c);
  short length = vertical ? short(r.bottom - r.top) : short(r.right - r.left);
  // A bar shorter than two arrows gives each of them half its length, so they never overlap.
  short arrow = length >= 2 * kArrowSize ? kArrowSize : short(length / 2);
  short start = vertical ? r.top : r.left, end = vertical ? r.bottom : r.right;
  short trackStart = short(start + arrow - 1), trackEnd = short(end - arrow + 1);
  short span = short(trackEnd - trackStart - kArrowSize);
  short pos = trackStart;
  // An empty range would divide by zero, so the thumb then stays at the start of the track. The
  // product is taken as long because it can exceed a short.
  if (span > 0 && p->contrlMax > p->contrlMin)
    pos = short(trackStart + long(p->contrlValue - p->contrlMin) * span / (p->contrlMax - p->contrlMin));
  if (vertical) {
    s.upArrow = {r.top, r.left, short(r.top + arrow), r.right};
    s.downArrow = {short(r.bottom - arrow), r.left, r.bottom, r.right};
    s.track = {trackStart, r.left, trackEnd, r.right};
    s.thumb = {pos, r.left, short(pos + kArrowSize), r.right};
  } else {
    s.upArrow = {r.top, r.left, r.bottom, short(r.left + arrow)};
    s.downArrow = {r.top, short(r.right - arrow), r.bottom, r.right};
    s.track = {r.top, trackStart, r.bottom, trackEnd};
    s.thumb = {r.top, pos, r.bottom, short(pos + kArrowSize)};
  }
  // With no room to travel the thumb is an empty rectangle, which draws nothing.
  if (span <= 0) s.thumb = {0, 0, 0, 0};
  return s;
}

// The reverse of ScrollGeometry, where pos is the thumb's top or left edge. Positions beyond the
// track are pinned to its ends.
short ValueAtThumb(ControlHandle c, short pos) {
  ControlPtr p = *c;
  ScrollParts s = ScrollGeometry(c);
  bool vertical = IsVertical(c);
  short trackStart = vertical ? s.track.top : s.track.left;
  short span = short((vertical ? s.track.bottom : s.track.right) - trackStart - kArrowSize);
  if (span <= 0) return p->contrlMin;
  long off = pos - trackStart;
  if (off < 0) off = 0;
  if (off > span) off = span;
  long range = long(p->contrlMax) - p->contrlMin;
  // Adding half the span rounds to the nearest value. In a bar with 54 pixels of travel and a
  // range of 0 to 100, an offset of 27 gives (2700 + 27) / 54 = 50.
  return short(p->contrlMin + (off * range + span / 2) / span);
}

}  // namespace tbctl

ControlHandle NewControl(WindowPtr owner, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                         short value, short min, short max, short procID, long refCon) {
  if (!tbwin::IsWindow(owner) || !boundsRect) return nullptr;
  // Cleared memory leaves the highlight at 0, the action null and the title empty, so only the
  // other fields need setting.
  ControlHandle c = reinterpret_cast<ControlHandle>(NewHandleClear(sizeof(ControlRecord)));
  if (!c) return nullptr;
  ControlPtr p = *c;
  p->contrlOwner = owner;
  p->contrlRect = *boundsRect;
  p->contrlVis = visible ? 255 : 0;
  p->contrlMin = min;
  // A maximum below the minimum is raised to it, which Pin needs to bring the value into range.
  p->contrlMax = max < min ? min : max;
  p->contrlValue = value;
  Pin(p);
  p->contrlRfCon = refCon;
  p->procID = procID;
  if (title) memcpy(p->contrlTitle, title, size_t(title[0]) + 1);
  // New controls go to the front of the list, as on the Mac.
  p->nextControl = ListHead(owner);
  SetListHead(owner, c);
  if (visible) Draw1Control(c);
  return c;
}

ControlHandle GetNewControl(short controlID, WindowPtr owner) {
  Handle h = GetResource('CNTL', controlID);
  if (!h) return nullptr;
  // rect, value, visible, max, min, procid, refcon, title (little-endian).
  const UInt8 *d = reinterpret_cast<const UInt8 *>(*h);
  Size size = GetHandleSize(h);
  // The fixed fields take 21 bytes and the title's length byte one more, so a shorter resource
  // cannot be read.
  if (size < 22) return nullptr;
  auto s16 = [&](int at) { return short(UInt16(d[at] | d[at + 1] << 8)); };
  Rect r = {s16(0), s16(2), s16(4), s16(6)};
  // The cast through SInt32 keeps a negative refcon negative where long is 64 bits wide.
  long refCon = long(SInt32(UInt32(d[17]) | UInt32(d[18]) << 8 | UInt32(d[19]) << 16 | UInt32(d[20]) << 24));
  Str255 title = {0};
  // A title whose length byte reaches past the end of the resource is left empty.
  if (size > 21 && Size(d[21]) <= size - 22) memcpy(title, d + 21, size_t(d[21]) + 1);
  // The resource stores the maximum at 11 ahead of the minimum at 13, while NewControl takes the
  // minimum first.
  return NewControl(owner, &r, title, d[10] != 0, s16(8), s16(13), s16(11), s16(15), refCon);
}

void DisposeControl(ControlHandle c) {
  if (!Valid(c)) return;
  WindowPtr owner = (*c)->contrlOwner;
  if (tbwin::IsWindow(owner)) {
    // Hidden first, while the record is still alive, so its area is erased and invalidated. The
    // control must then leave the list before the handle is freed, or the list would point at
    // freed memory. If the owner is no longer a window, only the handle is freed.
    HideControl(c);
    if (ListHead(owner) == c) {
      SetListHead(owner, (*c)->nextControl);
    } else {
      for (ControlHandle p = ListHead(owner); p; p = (*p)->nextControl) {
        if ((*p)->nextControl == c) {
          (*p)->nextControl = (*c)->nextControl;
          break;
        }
      }
    }
  }
  DisposeHandle(reinterpret_cast<Handle>(c));
}

void KillControls(WindowPtr w) {
  if (!tbwin::IsWindow(w)) return;
  ControlHandle c = ListHead(w);
  // The list is emptied before the handles go, so the window never refers to a freed control.
  // Nothing is erased on screen.
  SetListHead(w, nullptr);
  while (c) {
    // Read before disposing, because the link lives in the record being freed.
    ControlHandle next = (*c)->nextControl;
    DisposeHandle(reinterpret_cast<Handle>(c));
    c = next;
  }
}

void ShowControl(ControlHandle c) {
  if (!Valid(c) || (*c)->contrlVis) return;
  (*c)->contrlVis = 255;
  Draw1Control(c);
}

void HideControl(ControlHandle c) {
  if (!Valid(c) || !(*c)->contrlVis) return;
  (*c)->contrlVis = 0;
  if (!tbwin::IsWindow((*c)->contrlOwner)) return;
  tbui::DrawState s;
  tbui::BeginDraw(&s, (*c)->contrlOwner);
  EraseRect(&(*c)->contrlRect);
  // The erased area also joins the window's update region, so whatever lay under the control is
  // drawn again at the next update.
  InvalRect(&(*c)->contrlRect);
  tbui::EndDraw(s);
}

// Does nothing for hidden controls, so the setters can call it without checking visibility.
void Draw1Control(ControlHandle c) {
  if (!Valid(c) || !(*c)->contrlVis || !tbwin::IsWindow((*c)->contrlOwner)) return;
  ControlPtr p = *c;
  tbui::DrawState s;
  tbui::BeginDraw(&s, p->contrlOwner, (p->procID & useWFont) != 0);
  if (tbctl::IsScrollBar(c)) DrawScrollBar(c);
  else if ((p->procID & 7) == checkBoxProc) DrawCheckOrRadio(p, false);
  else if ((p->procID & 7) == radioButProc) DrawCheckOrRadio(p, true);
  else DrawButton(p);
  tbui::EndDraw(s);
}

// The list runs front to back; drawing goes back to front so the front wins.
void DrawControls(WindowPtr w) { UpdateControls(w, nullptr); }

void UpdateControls(WindowPtr w, RgnHandle updateRgn) {
  if (!tbwin::IsWindow(w)) return;
  ControlHandle order[512];
  int n = 0;
  // The links run one way only, so the handles are collected first and then drawn in reverse. A
  // null region draws without a position test.
  for (ControlHandle c = ListHead(w); c && n < 512; c = (*c)->nextControl) order[n++] = c;
  for (int i = n - 1; i >= 0; i--)
    if (!updateRgn || RectInRgn(&(*order[i])->contrlRect, updateRgn)) Draw1Control(order[i]);
}

void HiliteControl(ControlHandle c, short hiliteState) {
  // Compared as UInt8 because that is how the state is stored. An unchanged state is not redrawn,
  // so repeated calls while the mouse is tracked do not flicker.
  if (!Valid(c) || (*c)->contrlHilite == UInt8(hiliteState)) return;
  (*c)->contrlHilite = UInt8(hiliteState);
  Draw1Control(c);
}

short GetControlValue(ControlHandle c) { return Valid(c) ? (*c)->contrlValue : 0; }

void SetControlValue(ControlHandle c, short v) {
  if (!Valid(c)) return;
  short old = (*c)->contrlValue;
  (*c)->contrlValue = v;
  Pin(*c);
  // Compared after pinning: setting 15 on a control already at its maximum of 10 draws nothing.
  if ((*c)->contrlValue != old) Draw1Control(c);
}

short GetControlMinimum(ControlHandle c) { return Valid(c) ? (*c)->contrlMin : 0; }
short GetControlMaximum(ControlHandle c) { return Valid(c) ? (*c)->contrlMax : 0; }

void SetControlMinimum(ControlHandle c, short v) {
  if (!Valid(c)) return;
  (*c)->contrlMin = v;
  // Raising the minimum above the maximum takes the maximum along, whereas SetControlMaximum stops
  // at the minimum. Both redraw even if the value stays, since a scroll bar's thumb moves with its
  // limits.
  if ((*c)->contrlMax < v) (*c)->contrlMax = v;
  Pin(*c);
  Draw1Control(c);
}

void SetControlMaximum(ControlHandle c, short v) {
  if (!Valid(c)) return;
  (*c)->contrlMax = v < (*c)->contrlMin ? (*c)->contrlMin : v;
  Pin(*c);
  Draw1Control(c);
}

void GetControlTitle(ControlHandle c, Str255 title) {
  title[0] = 0;
  // The count includes the length byte. An invalid control gives an empty title.
  if (Valid(c)) memcpy(title, (*c)->contrlTitle, size_t((*c)->contrlTitle[0]) + 1);
}

void SetControlTitle(ControlHandle c, ConstStr255Param title) {
  if (!Valid(c) || !title) return;
  memcpy((*c)->contrlTitle, title, size_t(title[0]) + 1);
  Draw1Control(c);
}

long GetControlReference(ControlHandle c) { return Valid(c) ? (*c)->contrlRfCon : 0; }
void SetControlReference(ControlHandle c, long data) {
  if (Valid(c)) (*c)->contrlRfCon = data;
}
ControlActionUPP GetControlAction(ControlHandle c) { return Valid(c) ? (*c)->contrlAction : nullptr; }
void SetControlAction(ControlHandle c, ControlActionUPP a) {
  if (Valid(c)) (*c)->contrlAction = a;
}
short GetControlHilite(ControlHandle c) { return Valid(c) ? (*c)->contrlHilite : 0; }

Rect *GetControlBounds(ControlHandle c, Rect *bounds) {
  *bounds = Valid(c) ? (*c)->contrlRect : Rect{0, 0, 0, 0};
  return bounds;
}

void MoveControl(ControlHandle c, short h, short v) {
  if (!Valid(c)) return;
  // Noted before HideControl clears the flag, so a control that was hidden stays hidden after the
  // move. Hiding comes first so that the old place is the one erased.
  bool shown = (*c)->contrlVis != 0;
  HideControl(c);
  Rect &r = (*c)->contrlRect;
  OffsetRect(&r, short(h - r.left), short(v - r.top));
  if (shown) ShowControl(c);
}

// The top left corner stays put. As in MoveControl, the old rectangle is erased before it changes.
void SizeControl(ControlHandle c, short w, short h) {
  if (!Valid(c)) return;
  bool shown = (*c)->contrlVis != 0;
  HideControl(c);
  Rect &r = (*c)->contrlRect;
  r.right = short(r.left + w);
  r.bottom = short(r.top + h);
  if (shown) ShowControl(c);
}
