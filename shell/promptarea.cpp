// The prompt band of the tool window: the prompt line, the message line and
// the small arrows of the mutation and torsion tools drawn beside it.
#include <cstdio>
#include <cstring>
#include "Events.h"
#include "Quickdraw.h"
#include "TextUtils.h"
#include "Windows.h"
#include "display/colours.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/measure.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "building/torsiontool.h"
#include "windows/windowslots.h"

namespace {

const Rect kPromptRect = {39, 43, 51, 195};    // top, left, bottom, right
// The whole line up to the message: a prompt wider than its rectangle runs
// on into it, so all of it is cleared and nothing is drawn past it.
const Rect kPromptLine = {39, 43, 51, 223};
const Rect kMessageRect = {39, 223, 51, 715};
const RGBColor kBandGrey = {49152, 49152, 49152};

void DrawText(const char *text, const Rect &r) {
  Str255 s;
  CopyCStringToPascal(text, s);
  RGBForeColor(&controlLayerColour);
  MoveTo(r.left, r.bottom - 2);
  DrawString(s);
}

void FillGrey(const Rect &r) {
  RGBForeColor(&kBandGrey);
  PaintRect(&r);
}

void Stroke(short x, short top, short bottom) {
  MoveTo(x, top);
  LineTo(x, bottom);
}

// Four vertical strokes shrinking towards the tip at (tipX, tipY); the
// longest spans tipY - 3 .. tipY + 4.  step -1 points left, +1 right.
void Arrow(short tipX, short tipY, short step) {
  for (short k = 0; k < 4; k++) Stroke(short(tipX - step * k), short(tipY - k), short(tipY + 1 + k));
}

// A small arrow of a side-chain torsion row: strokes from x0 on, shrinking
// towards the dot.
void SmallArrow(short x0, short step, short y) {
  for (short k = 0; k < 4; k++) Stroke(short(x0 + step * k), short(y + k), short(y + 6 - k));
  Stroke(short(x0 + step * 4), short(y + 3), short(y + 3));
}

void DrawToolArrows() {
  RGBColor black = {0, 0, 0};
  RGBForeColor(&black);
  if (mutationActive) {
    Arrow(373, 42, -1);
    Arrow(392, 42, 1);
  } else if (torsionToolActive) {
    Arrow(405, 39, -1);  // phi
    Arrow(424, 39, 1);
    Arrow(405, 49, -1);  // psi
    Arrow(424, 49, 1);
    for (short i = 0; i < short(torsionChiCount); i++) {
      short y = short(2 + 10 * i);
      SmallArrow(484, 1, y);
      SmallArrow(473, -1, y);
    }
  }
}

// The columns of the message band the arrows drawn there take (with a
// pixel either side); the line's text steps over them.  Their count.
struct Columns {
  short left, right;  // right exclusive
};
int ArrowColumns(Columns *out) {
  if (mutationActive) {
    out[0] = {369, 397};
    return 1;
  }
  if (torsionToolActive) {
    out[0] = {401, 429};
    // The fifth row of the small arrows reaches down into the band.
    if (torsionChiCount > 4) {
      out[1] = {469, 490};
      return 2;
    }
    return 1;
  }
  return 0;
}

// The message, word by word: a word that would run into an arrow is drawn
// after it.
void DrawMessageText(const char *text) {
  Columns arrows[2];
  const int n = ArrowColumns(arrows);
  RGBForeColor(&controlLayerColour);
  short x = kMessageRect.left;
  const size_t length = strlen(text);
  for (size_t start = 0; start < length;) {
    size_t end = start;
    while (end < length && text[end] == ' ') end++;
    const short blanks = TextWidth(text, short(start), short(end - start));
    size_t word = end;
    while (end < length && text[end] != ' ') end++;
    const short width = TextWidth(text, short(word), short(end - word));
    x = short(x + blanks);
    for (int k = 0; k < n; k++)
      if (x < arrows[k].right && x + width > arrows[k].left) x = arrows[k].right;
    MoveTo(x, short(kMessageRect.bottom - 2));
    ::DrawText(text + word, 0, short(end - word));
    x = short(x + width);
    start = end;
  }
}

}  // namespace

void DrawMessageLine(const char *text) {
  FillGrey(kMessageRect);
  DrawMessageText(text);
  DrawToolArrows();
}

void DrawPromptArea() {
  WindowPtr w = toolbarSlot.window;
  if (!w) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(w);
  RGBColor savedColour;
  GetForeColor(&savedColour);
  TextSize(10);
  FillGrey(kMessageRect);
  FillGrey(kPromptLine);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&kPromptLine);
  DrawText(promptText, kPromptRect);
  SetClip(clip);
  DisposeRgn(clip);
  DrawMessageLine(messageLine);
  RGBForeColor(&savedColour);
  SetPort(saved);
  // Only the band's own request is served here: the rotamer and torsion
  // lines (0x100, 0x200) come after the tool window in the idle order and
  // must still be formatted when the tool window's redraw drew the band.
  redrawFlags &= ~kRedrawPrompt;
  // Clicks and keys queued while the band was stale go; high-level events
  // (open and quit requests) stay queued.
  FlushEvents(everyEvent & ~highLevelEventMask, 0);
}

void ShowSigmaMessage(double level) {
  char buf[64];
  RealToText(level, buf, 2);
  snprintf(messageLine, sizeof messageLine, "sigma: %s", buf);
  redrawFlags |= kRedrawPrompt;
}
