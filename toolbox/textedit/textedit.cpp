// TextEdit: layout, drawing, typing and the private scrap.  Fields are small,
// so every change redraws the whole view; the caret is drawn, not XORed.
#include "TextEdit.h"
#include "Events.h"
#include "Memory.h"
#include "OSUtils.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/textedit/textedit_internal.h"

#include <cstring>
#include <vector>

namespace {

// One scrap serves all fields. TEInit creates it on first need, so code here calls that before
// touching it.
Handle scrap = nullptr;
// The largest short, because offsets, line starts and teLength are all kept as shorts.
const long kMaxText = 32767;

// Where lines start when the text is broken at CR and, with width > 0, at the
// last blank before the width.  The current port's font measures.
std::vector<short> BreakLines(const UInt8 *text, long length, short width) {
  // The result holds one entry more than there are lines, as the text's end closes the last one.
  // Empty text gives {0, 0}, one empty line, and "a\r" gives {0, 2, 2}, whose second line is
  // empty.
  std::vector<short> starts{0};
  long lineStart = 0, i = 0;
  while (i < length) {
    if (text[i] == '\r') {
      i++;
      starts.push_back(short(i));
      lineStart = i;
      continue;
    }
    // The width is measured with character i included. Requiring i > lineStart puts at least one
    // character on each line; without it a width narrower than a glyph would loop forever.
    if (width > 0 && TextWidth(text, short(lineStart), short(i - lineStart + 1)) > width && i > lineStart) {
      long brk = i;
      // The blank stays at the end of the upper line. If "ab cd" overflows at the d (i = 4), the
      // search stops at j = 3 and the next line starts with the c. With no blank, the word is
      // split at i.
      for (long j = i; j > lineStart; j--)
        if (text[j - 1] == ' ') {
          brk = j;
          break;
        }
      starts.push_back(short(brk));
      lineStart = brk;
      // Going back to the break makes the characters carried down be measured again from their new
      // line start.
      i = brk;
      continue;
    }
    i++;
  }
  starts.push_back(short(length));
  return starts;
}

void DrawLine(const UInt8 *text, short from, short to, short left, short width, short baseline, short just) {
  short n = short(to - from);
  while (n > 0 && (text[from + n - 1] == '\r')) n--;
  // Measured after the trailing CRs are dropped, so they don't shift the line. With left 10, width
  // 100 and w 40, centred text starts at 40 and right-aligned text at 70.
  short w = TextWidth(text, from, n);
  short h = left;
  if (just == teJustCenter) h = short(left + (width - w) / 2);
  else if (just == teJustRight) h = short(left + width - w);
  MoveTo(h, baseline);
  DrawText(text, from, n);
}

// Depends on lineHeight being set already. At a line height of 12, a view 23 pixels tall is a
// single line and one of 24 is not.
bool SingleLine(TEPtr te) { return te->viewRect.bottom - te->viewRect.top < 2 * te->lineHeight; }

void UseFont(TEPtr te) {
  TextFont(te->txFont);
  TextSize(te->txSize);
  TextFace(te->txFace);
}

// The pointer leads into the handle's block, which may move when resized, so fetch it again after
// any SetHandleSize.
const UInt8 *Text(TEPtr te) { return reinterpret_cast<const UInt8 *>(*te->hText); }

// An offset equal to a line's start belongs to that line. The last line also takes the offset at
// the very end of the text, which no next start would catch.
short LineOf(TEPtr te, short offset) {
  for (short i = 0; i < te->nLines; i++)
    if (offset < te->lineStarts[i + 1] || i == te->nLines - 1) return i;
  return 0;
}

// Local position of an offset: x, and the top of its line.
Point PointOf(TEPtr te, short offset) {
  short line = LineOf(te, offset);
  short from = te->lineStarts[line];
  // An offset right after a CR belongs to the next line.
  if (offset > from && offset == te->lineStarts[line + 1] && Text(te)[offset - 1] == '\r' && line + 1 < te->nLines)
    return PointOf(te, offset);
  Point p;
  p.h = short(te->destRect.left - te->hScroll + TextWidth(Text(te), from, short(offset - from)));
  p.v = short(te->destRect.top + line * te->lineHeight);
  return p;
}

short OffsetAt(TEPtr te, Point pt) {
  short line = short((pt.v - te->destRect.top) / (te->lineHeight ? te->lineHeight : 1));
  // Division truncates toward zero, so a point well above the text would otherwise give a negative
  // line index.
  if (pt.v < te->destRect.top) line = 0;
  if (line >= te->nLines) return te->teLength;
  // The end is pulled back before the CR, so a click to the right of a line lands at its end and
  // not at the start of the next line.
  short from = te->lineStarts[line], to = te->lineStarts[line + 1];
  while (to > from && Text(te)[to - 1] == '\r') to--;
  short x = short(pt.h - te->destRect.left + te->hScroll);
  for (short i = from; i < to; i++) {
    short a = TextWidth(Text(te), from, short(i - from)), b = TextWidth(Text(te), from, short(i + 1 - from));
    // The nearer edge of the character wins: for one spanning 10 to 18, x = 13 gives the offset
    // before it and x = 14 the one after.
    if (x < (a + b) / 2) return i;
  }
  return to;
}

// Rebuilds metrics, line starts and scroll from the text handle and the selection. It sets the
// font in the current port, so callers bracket it with BeginDraw and EndDraw. lineHeight has to be
// set before SingleLine is asked.
void Layout(TEPtr te) {
  UseFont(te);
  FontInfo fi;
  GetFontInfo(&fi);
  te->lineHeight = short(fi.ascent + fi.descent + fi.leading);
  te->fontAscent = fi.ascent;
  te->teLength = short(GetHandleSize(te->hText));
  // A width of 0 turns wrapping off, so a one-line field breaks at CRs alone.
  short width = SingleLine(te) ? 0 : short(te->destRect.right - te->destRect.left);
  std::vector<short> starts = BreakLines(Text(te), te->teLength, width);
  te->nLines = short(starts.size() - 1);
  if (te->nLines > kTEMaxLines) te->nLines = kTEMaxLines;
  for (short i = 0; i <= te->nLines; i++) te->lineStarts[i] = starts[size_t(i)];
  // When the line count was capped, the last line kept takes in all the remaining text, so every
  // offset still has a line.
  te->lineStarts[te->nLines] = te->teLength;
  // A one-line field scrolls sideways to keep the caret in view.
  te->hScroll = 0;
  if (SingleLine(te)) {
    // The two pixels held back leave room for the caret. In a view 100 wide with the caret at 130,
    // hScroll becomes 32.
    short viewWidth = short(te->viewRect.right - te->viewRect.left - 2);
    short caretX = TextWidth(Text(te), 0, te->selEnd);
    if (caretX > viewWidth) te->hScroll = short(caretX - viewWidth);
  }
}

// Lays the text out anew on each call, so callers may change text or selection first and leave the
// line table stale until here. A field without a port is neither laid out nor drawn.
void Redraw(TEHandle h) {
  TEPtr te = *h;
  if (!te->inPort) return;
  tbui::DrawState s;
  tbui::BeginDraw(&s, te->inPort, true);
  Layout(te);
  // ClipRect overwrites the port's clip region, so a copy is kept and put back after drawing.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  Rect view = te->viewRect;
  ClipRect(&view);
  EraseRect(&view);
  for (short i = 0; i < te->nLines; i++) {
    short top = short(te->destRect.top + i * te->lineHeight);
    if (top >= view.bottom) break;
    DrawLine(Text(te), te->lineStarts[i], te->lineStarts[i + 1], short(te->destRect.left - te->hScroll),
             short(te->destRect.right - te->destRect.left), short(top + te->fontAscent), te->just);
  }
  if (te->active) {
    if (te->selStart != te->selEnd) {
      // Visits the lines the selection touches; a to b is the selected part of each. The inversion
      // has to follow the text drawing, since it flips the pixels already there.
      for (short i = LineOf(te, te->selStart); i < te->nLines && te->lineStarts[i] < te->selEnd; i++) {
        short a = te->selStart > te->lineStarts[i] ? te->selStart : te->lineStarts[i];
        short b = te->selEnd < te->lineStarts[i + 1] ? te->selEnd : te->lineStarts[i + 1];
        Point pa = PointOf(te, a);
        // A line the selection runs on from is highlighted to the right edge of destRect; the one
        // where it ends stops after its last selected character.
        short right = b == te->lineStarts[i + 1] && b != te->selEnd ? te->destRect.right
                                                                    : short(pa.h + TextWidth(Text(te), a, short(b - a)));
        Rect band = {short(te->destRect.top + i * te->lineHeight), pa.h,
                     short(te->destRect.top + (i + 1) * te->lineHeight), right};
        InvertRect(&band);
      }
    } else if (te->caretShown) {
      Point p = PointOf(te, te->selStart);
      MoveTo(p.h, p.v);
      LineTo(p.h, short(p.v + te->lineHeight - 1));
    }
  }
  SetClip(clip);
  DisposeRgn(clip);
  tbui::EndDraw(s);
}

// Restarting the blink with the caret on keeps it visible during steady typing, as TEIdle then
// waits a full interval before hiding it.
void Changed(TEHandle h) {
  (*h)->caretShown = true;
  (*h)->caretTime = TickCount();
  Redraw(h);
}

// Changes the text and leaves an insertion point after the new part, but does not lay out or draw;
// callers follow it with Changed. A null text is fine with length 0, which makes this a plain
// delete.
void ReplaceSelection(TEHandle h, const UInt8 *text, long length) {
  TEPtr te = *h;
  long start = te->selStart, end = te->selEnd, old = GetHandleSize(te->hText);
  // Input is cut to what fits: with 32760 bytes, 10 of them selected, an insert of 50 is trimmed
  // to 17.
  if (old - (end - start) + length > kMaxText) length = kMaxText - (old - (end - start));
  if (length < 0) return;
  long size = old - (end - start) + length;
  // The new text is assembled apart from the handle, because shrinking the handle first would lose
  // the tail. The spare byte keeps the buffer from being empty.
  std::vector<UInt8> next(size_t(size) + 1);
  memcpy(next.data(), *te->hText, size_t(start));
  if (length) memcpy(next.data() + start, text, size_t(length));
  memcpy(next.data() + start + length, *te->hText + end, size_t(old - end));
  SetHandleSize(te->hText, size);
  if (size) memcpy(*te->hText, next.data(), size_t(size));
  te->selStart = te->selEnd = short(start + length);
  te->anchor = te->selStart;
  te->teLength = short(size);
}

// Bytes from 0x80 up count as word characters, so accented Mac Roman letters don't split a word.
bool IsWordChar(UInt8 c) { return c > ' ' && c != '.' && c != ',' && c != ';' && c != ':' && c != '\r'; }

// The anchor is the end that stays put while the selection is extended, and it may be the higher
// one: anchor 7 and other 3 give the range 3 to 7 with the anchor still 7.
void SetSelection(TEHandle h, short anchor, short other) {
  TEPtr te = *h;
  te->anchor = anchor;
  te->selStart = anchor < other ? anchor : other;
  te->selEnd = anchor < other ? other : anchor;
}

}  // namespace

void TEInit() {
  if (!scrap) scrap = NewHandle(0);
}

// The current port is remembered as the field's port and supplies its font, so set the port before
// calling. The cleared record with nLines 1 already describes one empty line.
TEHandle TENew(const Rect *destRect, const Rect *viewRect) {
  TEInit();
  TEHandle h = reinterpret_cast<TEHandle>(NewHandleClear(sizeof(TERec)));
  if (!h) return nullptr;
  TEPtr te = *h;
  te->destRect = *destRect;
  te->viewRect = *viewRect;
  te->hText = NewHandle(0);
  te->inPort = qd.thePort;
  if (te->inPort) {
    te->txFont = te->inPort->txFont;
    te->txSize = te->inPort->txSize;
    te->txFace = te->inPort->txFace;
  }
  te->nLines = 1;
  FontInfo fi;
  GetFontInfo(&fi);
  te->lineHeight = short(fi.ascent + fi.descent + fi.leading);
  te->fontAscent = fi.ascent;
  return h;
}

void TEDispose(TEHandle h) {
  if (!h) return;
  // The text goes first, since its handle can be reached only through the record. A handle
  // obtained from TEGetText dies with it.
  DisposeHandle((*h)->hText);
  DisposeHandle(reinterpret_cast<Handle>(h));
}

// Copies the bytes and puts the insertion point at the end. The field is laid out but not drawn,
// so the caller has to see to the redraw.
void TESetText(const void *text, long length, TEHandle h) {
  if (!h) return;
  if (length < 0) length = 0;
  if (length > kMaxText) length = kMaxText;
  SetHandleSize((*h)->hText, length);
  if (length) memcpy(*(*h)->hText, text, size_t(length));
  (*h)->teLength = short(length);
  (*h)->selStart = (*h)->selEnd = (*h)->anchor = short(length);
  TECalText(h);
}

// Hands out the field's own handle, not a copy, so the caller must not dispose of it. After a
// change made through it, TECalText brings the length and line starts up to date.
CharsHandle TEGetText(TEHandle h) { return h ? (*h)->hText : nullptr; }

void TECalText(TEHandle h) {
  if (!h || !(*h)->inPort) return;
  tbui::DrawState s;
  tbui::BeginDraw(&s, (*h)->inPort, true);
  Layout(*h);
  tbui::EndDraw(s);
}

void TESetSelect(long selStart, long selEnd, TEHandle h) {
  if (!h) return;
  short len = short(GetHandleSize((*h)->hText));
  auto clamp = [len](long v) { return short(v < 0 ? 0 : v > len ? len : v); };
  // Ends given in reverse are accepted: SetSelection orders them, and the first one becomes the
  // anchor.
  SetSelection(h, clamp(selStart), clamp(selEnd));
  Changed(h);
}

// The clamp in TESetSelect brings the large end down to the text's length.
void TESelectAll(TEHandle h) { TESetSelect(0, kMaxText, h); }

void TEActivate(TEHandle h) {
  if (!h || (*h)->active) return;
  (*h)->active = 1;
  Changed(h);
}

void TEDeactivate(TEHandle h) {
  if (!h || !(*h)->active) return;
  (*h)->active = 0;
  // An inactive field shows neither highlight nor caret, so a redraw removes both.
  Redraw(h);
}

void TEIdle(TEHandle h) {
  if (!h || !(*h)->active) return;
  UInt32 now = TickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps around.
  if (now - (*h)->caretTime < GetCaretTime()) return;
  (*h)->caretTime = now;
  (*h)->caretShown = !(*h)->caretShown;
  // The caret flag keeps toggling under a range, but with no caret on view the redraw is spared.
  if ((*h)->selStart == (*h)->selEnd) Redraw(h);
}

void TEKey(CharParameter key, TEHandle h) { tbte::KeyWithModifiers(key, tbevt::CurrentModifiers(), h); }

void tbte::KeyWithModifiers(CharParameter key, UInt16 modifiers, TEHandle h) {
  if (!h) return;
  TEPtr te = *h;
  UInt8 c = UInt8(key);
  bool shift = (modifiers & shiftKey) != 0;
  short len = short(GetHandleSize(te->hText));
  switch (c) {
    case 8:  // backspace
      // With no range, the selection is widened over the character before it, so ReplaceSelection
      // removes that one. At offset 0 nothing is deleted.
      if (te->selStart == te->selEnd && te->selStart > 0) te->selStart--;
      ReplaceSelection(h, nullptr, 0);
      break;
    case 0x7F:  // forward delete
      if (te->selStart == te->selEnd && te->selEnd < len) te->selEnd++;
      ReplaceSelection(h, nullptr, 0);
      break;
    case 28: case 29: case 30: case 31: {
      // The arrows move the end opposite the anchor: with 3 to 8 selected and the anchor at 3,
      // that is 8.
      short moving = te->selStart == te->anchor ? te->selEnd : te->selStart;
      short target = moving;
      // Without shift, left and right collapse a range to its near edge instead of stepping a
      // character.
      if (!shift && te->selStart != te->selEnd && (c == 28 || c == 29)) {
        target = c == 28 ? te->selStart : te->selEnd;
      } else if (c == 28) {
        target = short(moving > 0 ? moving - 1 : 0);
      } else if (c == 29) {
        target = short(moving < len ? moving + 1 : len);
      } else {
        // Up and down turn the offset into a point, shift it one line height and turn it back,
        // which keeps the horizontal position roughly. From the first or last line they go to the
        // start or end of the text.
        Point p = PointOf(te, moving);
        short line = LineOf(te, moving);
        if (c == 30) target = line == 0 ? short(0) : OffsetAt(te, Point{short(p.v - te->lineHeight), p.h});
        else target = line + 1 >= te->nLines ? len : OffsetAt(te, Point{short(p.v + te->lineHeight), p.h});
      }
      if (shift) SetSelection(h, te->anchor, target);
      else SetSelection(h, target, target);
      break;
    }
    default:
      // Return and tab are typed as text; other control codes leave before Changed, so they cause
      // no redraw.
      if (c < ' ' && c != '\r' && c != '\t') return;
      ReplaceSelection(h, &c, 1);
      break;
  }
  Changed(h);
}

void TEClick(Point pt, Boolean extend, TEHandle h) {
  if (!h) return;
  TEPtr te = *h;
  if (te->inPort) {
    tbui::DrawState s;
    tbui::BeginDraw(&s, te->inPort, true);
    // OffsetAt relies on the line table, which is refreshed here in case the text changed since
    // the last draw.
    Layout(te);
    tbui::EndDraw(s);
  }
  short at = OffsetAt(te, pt);
  UInt32 now = TickCount();
  // A double click needs the same text offset as well as a short enough gap, so two quick clicks
  // on different characters stay single.
  bool dbl = !extend && now - te->clickTime <= GetDoubleClickInterval() && at == te->clickOffset;
  te->clickTime = now;
  te->clickOffset = at;
  if (dbl) {
    short a = at, b = at;
    const UInt8 *t = Text(te);
    while (a > 0 && IsWordChar(t[a - 1])) a--;
    while (b < te->teLength && IsWordChar(t[b])) b++;
    SetSelection(h, a, b);
  } else if (extend) {
    SetSelection(h, te->anchor, at);
  } else {
    SetSelection(h, at, at);
  }
  Changed(h);
  short anchor = (*h)->anchor;
  Point release;
  while (tbui::StillTracking(&release)) {
    Point m;
    GrafPtr saved;
    GetPort(&saved);
    // GetMouse answers in the current port's coordinates, so the field's port is made current for
    // the call and the old one restored.
    SetPort((*h)->inPort);
    GetMouse(&m);
    SetPort(saved);
    short now2 = OffsetAt(*h, m);
    short other = (*h)->selStart == anchor ? (*h)->selEnd : (*h)->selStart;
    // Redraws just when the moving end changes, which avoids flicker while the mouse rests. After
    // a double click, dragging leaves the chosen word alone.
    if (now2 != other && !dbl) {
      SetSelection(h, anchor, now2);
      Changed(h);
    }
  }
}

void TEUpdate(const Rect *, TEHandle h) {
  if (h) Redraw(h);
}

// With just an insertion point the length is 0, and the scrap is emptied.
void TECopy(TEHandle h) {
  if (!h) return;
  TEInit();
  TEPtr te = *h;
  long n = te->selEnd - te->selStart;
  SetHandleSize(scrap, n);
  if (n > 0) memcpy(*scrap, *te->hText + te->selStart, size_t(n));
}

void TECut(TEHandle h) {
  TECopy(h);
  TEDelete(h);
}

void TEDelete(TEHandle h) {
  if (!h) return;
  ReplaceSelection(h, nullptr, 0);
  Changed(h);
}

void TEPaste(TEHandle h) {
  if (!h) return;
  TEInit();
  // The bytes are copied out of the scrap's block because ReplaceSelection resizes a handle, which
  // can move blocks in memory.
  std::vector<UInt8> copy(size_t(GetHandleSize(scrap)) + 1);
  memcpy(copy.data(), *scrap, copy.size() - 1);
  ReplaceSelection(h, copy.data(), long(copy.size() - 1));
  Changed(h);
}

// The selection is collapsed to its start first, so the text that was selected stays;
// ReplaceSelection would otherwise delete it. The insertion point ends up after the new text.
void TEInsert(const void *text, long length, TEHandle h) {
  if (!h) return;
  (*h)->selEnd = (*h)->selStart;
  ReplaceSelection(h, static_cast<const UInt8 *>(text), length);
  Changed(h);
}

Handle TEScrapHandle() {
  TEInit();
  return scrap;
}
long TEGetScrapLength() { return GetHandleSize(TEScrapHandle()); }
void TESetScrapLength(long length) { SetHandleSize(TEScrapHandle(), length < 0 ? 0 : length); }
OSErr TEFromScrap() { return noErr; }
OSErr TEToScrap() { return noErr; }

// A closing CR adds an empty line to the count, so "a\r" gives 2, while empty or null text gives
// 0.
short tbte::TextBoxLines(const void *text, long length, short width) {
  if (!text || length <= 0) return 0;
  return short(BreakLines(static_cast<const UInt8 *>(text), length, width).size() - 1);
}

void TETextBox(const void *text, long length, const Rect *box, short just) {
  // Erasing comes before the check for text, so empty text still clears the box.
  EraseRect(box);
  if (!text || length <= 0) return;
  FontInfo fi;
  GetFontInfo(&fi);
  short lineHeight = short(fi.ascent + fi.descent + fi.leading);
  const UInt8 *t = static_cast<const UInt8 *>(text);
  std::vector<short> starts = BreakLines(t, length, short(box->right - box->left));
  RgnHandle clip = NewRgn();
  GetClip(clip);
  RgnHandle inner = NewRgn();
  RectRgn(inner, box);
  // Intersecting with the caller's clip keeps the drawing inside both; the box alone would let it
  // spill past the caller's clipping.
  SectRgn(inner, clip, inner);
  SetClip(inner);
  for (size_t i = 0; i + 1 < starts.size(); i++) {
    short top = short(box->top + short(i) * lineHeight);
    if (top >= box->bottom) break;
    DrawLine(t, starts[i], starts[i + 1], box->left, short(box->right - box->left), short(top + fi.ascent), just);
  }
  SetClip(clip);
  DisposeRgn(clip);
  DisposeRgn(inner);
}
