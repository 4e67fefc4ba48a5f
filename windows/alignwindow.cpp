// The Align window.
#include "windows/alignwindow.h"

#include <cstdio>
#include <cstring>

#include "Controls.h"
#include "Events.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Quickdraw.h"
#include "Windows.h"
#include "building/aligncolumns.h"
#include "building/alignoutput.h"
#include "building/alignselect.h"
#include "building/matrix.h"
#include "building/mutation.h"
#include "building/residueenergies.h"
#include "building/threading.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "forcefield/energydriver.h"
#include "display/glrender.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "windows/controlpanel.h"
#include "windows/infowindows.h"
#include "windows/windowslots.h"

namespace {

// Draws the layers' sequences as one-letter codes on a grid of ten-pixel columns, with an optional
// energy plot above, and turns mouse input there into selections, row moves, scrolling and hover
// marks. Drawing passes through DrawAlignWindow, which leaves the column range in drawFirst and
// drawLast for DrawRange to read once WithPort has set the port. Presses enter by
// AlignWindowMouseDown and pointer movement by AlignWindowIdle. A raw sequence layer is the model
// and has row -1; the others are placed by alignRow. Many handlers draw nothing themselves but set
// bits in redrawFlags.
constexpr short kNameWidth = 90, kColumnWidth = 10, kStatusWidth = 165;
const RGBColor kBlack = {0, 0, 0}, kWhite = {0xFFFF, 0xFFFF, 0xFFFF}, kRed = {0xFFFF, 0, 0},
               kStatusGrey = {0xD000, 0xD000, 0xD000}, kFlashBlue = {0x2000, 0x6000, 0xFFFF},
               kFlashAmber = {0xFFFF, 0xB000, 0};

// Kept apart from alignHoverActive because with render3D on a hover writes the status line without
// flashing a residue, and that text must still be cleared when the pointer leaves.
bool statusShowsHover = false;
int16_t hoverLayer = -1;
uint8_t hoverBlinkPhase = 1;
Point lastHoverPoint = {-1, -1};
uint32_t nextBlinkTick = 0;
// The hover drawn again for a blink: the pointer has not moved.
bool hoverBlinking = false;

// The field closeAlignFromMenu acts here as the switch for the energy plot, and the triangle in
// AlignWindowClick flips it. Without settings the plot stays off.
bool PlotOn() { return modelServiceSettings && modelServiceSettings->closeAlignFromMenu; }

// The first column in view. Columns passed to the drawing methods count from it, while alignColumn
// counts from the start of the alignment.
short Scroll() { return alignWindowSlot.hScroll ? GetControlValue(alignWindowSlot.hScroll) : 0; }

const RGBColor &TextColour() { return alignBlackBackground ? kWhite : kBlack; }
const RGBColor &BackColour() { return alignBlackBackground ? kBlack : kWhite; }

void FillBackground(const Rect &r) {
  RGBForeColor(&BackColour());
  PaintRect(&r);
  RGBForeColor(&TextColour());
}

void DrawAt(short h, short v, const char *text) {
  MoveTo(h, v);
  DrawText(text, 0, short(strlen(text)));
}

void DrawLetter(short h, short v, char c) {
  MoveTo(h, v);
  DrawChar(c);
}

// The layer a row shows: -1 the model row.
short LayerOfRow(short row) {
  if (row < 0) return ModelLayer();
  if (row >= AlignRowCount()) return -1;
  // A search is needed because alignRow is independent of a layer's index. A row number that no
  // layer holds gives -1, which callers must test before using the result as an index.
  for (short l = 0; l <= lastLayerIndex; l++)
    if (!(layerTable[l].flags & kLayerRawSequence) && layerTable[l].alignRow == row) return l;
  return -1;
}

short BaselineOfLayer(short layer, short plot) {
  const Layer &L = layerTable[layer];
  return (L.flags & kLayerRawSequence) ? AlignModelBaseline(plot) : AlignRowBaseline(short(L.alignRow), plot);
}

// The caller's port is put back afterwards, so a draw may be asked for while another window is
// current. Without an Align window nothing is drawn.
void WithPort(void (*draw)()) {
  if (!alignWindowSlot.window) return;
  GrafPtr before;
  GetPort(&before);
  SetPort(alignWindowSlot.window);
  draw();
  SetPort(before);
}

// Only the pointer is kept, so the text must outlive the call that sets it; a local buffer would
// be gone at the next repaint.
const char *statusText = "";

void PaintStatus() {
  const short bottom = alignWindowSlot.rect.bottom, width = alignWindowSlot.rect.right;
  // The slot's rect ends above the line of the scroll bar, so the status band and the grow box
  // corner lie just below rect.bottom, outside the area that the rows use.
  Rect band = {short(bottom + 1), 0, short(bottom + 16), kStatusWidth};
  RGBForeColor(&kStatusGrey);
  PaintRect(&band);
  Rect corner = {short(bottom + 1), short(width - 15), short(bottom + 16), width};
  PaintRect(&corner);
  RGBForeColor(&kBlack);
  MoveTo(0, bottom);
  LineTo(kStatusWidth, bottom);
  if (FrontWindow() == alignWindowSlot.window) DrawGrowIcon(alignWindowSlot.window);
  if (statusText[0]) {
    TextSize(10);
    DrawAt(2, short(bottom + 13), statusText);
  }
}

// first and last are columns counted from the scroll position. The strip cleared for 0 to 4 runs
// from x 88 to 140, two pixels to the left of the first letter so that the selection box is
// covered too.
void DrawCodes(short layer, short first, short last, short plot) {
  const Layer &L = layerTable[layer];
  const short base = BaselineOfLayer(layer, plot), scroll = Scroll();
  Rect strip = {short(base - 9), short(kNameWidth + kColumnWidth * first - 2), short(base + 3),
                short(kNameWidth + kColumnWidth * (last + 1))};
  FillBackground(strip);
  // Stays -1 until the first residue is met, so no dashes appear before it; none follow the last
  // one either, since a gap is drawn only on reaching the next residue. Residues in columns 3 and
  // 6 give dashes at 4 and 5.
  int lastColumn = -1;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!IsAlignAmino(g) || g->alignColumn < 0) continue;
    const int c = g->alignColumn - scroll;
    // An empty column between two residues of the layer shows a gap.
    for (int gap = lastColumn + 1; lastColumn >= 0 && gap < g->alignColumn; gap++)
      if (gap - scroll >= first && gap - scroll <= last) DrawLetter(short(kNameWidth + kColumnWidth * (gap - scroll)), base, '-');
    // Must be updated before the range test: a gap that begins left of the view would otherwise
    // lose the dashes that are in view.
    lastColumn = g->alignColumn;
    if (c < first || c > last) continue;
    const short x = short(kNameWidth + kColumnWidth * c);
    if (g->flags & kGroupSelected) {
      Rect box = {short(base - 9), short(x - 2), short(base + 2), short(x + 8)};
      RGBForeColor(alignBlackBackground ? &alignSelectionColourBlack : &alignSelectionColourWhite);
      PaintRect(&box);
    }
    RGBForeColor(&TextColour());
    if (alignColourSequence) {
      // Groups coloured by element keep the text colour.
      const int32_t index = TargetColour(g, colourTarget);
      if (index != -1 && index != ByElementMarker()) {
        RGBColor colour;
        Index2Color(index, &colour);
        RGBForeColor(&colour);
      }
    }
    char code = char(g->code);
    // The terminal marks come first, so an ignored terminal pseudo group still shows < or > and
    // not a star.
    if (g->flags & kGroupNTermPseudo) code = '<';
    else if (g->flags & kGroupCTermPseudo) code = '>';
    else if (showIgnoredAsStar && (g->flags & kGroupIgnored)) code = '*';
    DrawLetter(x, base, code);
  }
  RGBForeColor(&TextColour());
}

// values runs parallel to the layer's groups, so the same index i reads both. The three text lines
// at 22, 34 and 46 are also click targets, and AlignWindowClick tests for them by fixed y ranges
// that must follow any change here.
void DrawEnergyPlot(short layer, short first, short last) {
  const Layer &L = layerTable[layer];
  const int kind = energyPlotKind == 1 ? kEnergyForceField : kEnergyThreading;
  const ResidueEnergy *values = L.energy ? L.energy->residueEnergies[kind] : nullptr;
  char line[64];
  DrawAt(2, 10, L.name);
  if (values) snprintf(line, sizeof line, "E = %.1f", double(L.energy->energyTotals[kind]));
  else snprintf(line, sizeof line, "E = not computed");
  DrawAt(2, 22, line);
  snprintf(line, sizeof line, "smooth = %u", unsigned(energySmoothing));
  DrawAt(2, 34, line);
  // The threading line names the potential it was computed with.
  snprintf(line, sizeof line, "%.15s",
           kind == kEnergyForceField ? "Force Field" : meanForceTables[0] ? meanForceTables[0]->name : "Threading");
  if (values) DrawAt(2, 46, line);
  const short width = alignWindowSlot.rect.right;
  MoveTo(kNameWidth, 75);
  LineTo(width, 75);
  MoveTo(kNameWidth - 1, 5);
  LineTo(kNameWidth - 1, 145);
  if (!values) return;
  const double scale = L.energy->colourScales[kind];
  const short scroll = Scroll();
  // Zero lies on the line at y 75 and positive energies rise: with a scale of 10, a value of 2 is
  // drawn at 55.
  auto Y = [&](double v) { return short(75 - scale * v); };
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!IsAlignAmino(g) || g->alignColumn < 0) continue;
    const int c = g->alignColumn - scroll;
    if (c < first || c > last) continue;
    const double here = values[i].smoothed;
    // Each residue draws only from the midpoint with its left neighbour to the midpoint with its
    // right one, so a partial redraw still joins up. Values 2 and 4 at scale 10 both reach y 45 at
    // the shared edge, where x + 97 of one column equals x + 87 of the next. At the ends of the
    // layer the curve runs level.
    const double before = i > 0 ? (values[i - 1].smoothed + here) / 2 : here;
    const double after = i + 1 < L.groupCount ? (values[i + 1].smoothed + here) / 2 : here;
    const short x = short(kColumnWidth * c);
    MoveTo(short(x + 87), Y(before));
    LineTo(short(x + 92), Y(here));
    LineTo(short(x + 97), Y(after));
  }
}

// Built from lines that shrink to a point: pointing up while the plot is shown, to the right while
// it is hidden. The click area in AlignWindowClick follows it down by the plot height.
void DrawTriangle(short plot) {
  if (plot) {
    MoveTo(12, short(plot + 5)); LineTo(18, short(plot + 5));
    MoveTo(13, short(plot + 4)); LineTo(17, short(plot + 4));
    MoveTo(14, short(plot + 3)); LineTo(16, short(plot + 3));
    MoveTo(15, short(plot + 2)); LineTo(15, short(plot + 2));
  } else {
    MoveTo(12, 2); LineTo(12, 8);
    MoveTo(13, 3); LineTo(13, 7);
    MoveTo(14, 4); LineTo(14, 6);
    MoveTo(15, 5); LineTo(15, 5);
  }
}

void DrawSimilarity(short first, short last, short plot) {
  const short model = ModelLayer(), scroll = Scroll();
  Rect strip = {short(plot + 12), kNameWidth, short(plot + 22), alignWindowSlot.rect.right};
  FillBackground(strip);
  // A comparison needs a model, a second layer and a valid reference; failing that, a plain rule
  // is drawn in place of the symbols.
  if (model < 0 || lastLayerIndex < 1 || referenceLayer < 0 || referenceLayer > lastLayerIndex) {
    MoveTo(0, short(plot + 16));
    LineTo(alignWindowSlot.rect.right, short(plot + 16));
    return;
  }
  for (short c = first; c <= last; c++) {
    int16_t cm = 0, cr = 0;
    const char s = AlignSimilaritySymbol(AlignmentCharAt(model, short(scroll + c), &cm),
                                         AlignmentCharAt(referenceLayer, short(scroll + c), &cr));
    if (s != ' ') DrawLetter(short(92 + kColumnWidth * c), short(plot + 20), s);
  }
}

short drawFirst = 0, drawLast = 0;

void DrawRange() {
  const short plot = AlignPlotHeight(), width = alignWindowSlot.rect.right;
  RebuildAlignRows();
  TextSize(10);
  Rect names = {0, 0, alignWindowSlot.rect.bottom, kNameWidth};
  RGBForeColor(&kBlack);
  if (alignBlackBackground) PaintRect(&names);
  else EraseRect(&names);
  // Only a range starting at column 0 clears everything to the right of the names. Other ranges
  // rely on DrawCodes and DrawSimilarity clearing their own strips.
  if (drawFirst == 0) {
    Rect rest = {0, kNameWidth, alignWindowSlot.rect.bottom, width};
    FillBackground(rest);
  }
  RGBForeColor(&TextColour());
  DrawTriangle(plot);
  DrawAt(2, short(plot + 12), "?");
  DrawAt(2, short(plot + 28), "P");
  for (short l = 0; l <= lastLayerIndex; l++) {
    const Layer &L = layerTable[l];
    // An empty layer, or one for which CheckAlignmentOrder returns nonzero, is left out
    // altogether, its name included, though its row keeps its place.
    if (L.alignLength == 0) continue;
    if (CheckAlignmentOrder(l)) continue;
    if (plot && l == controlLayer) DrawEnergyPlot(l, drawFirst, drawLast);
    const short base = BaselineOfLayer(l, plot);
    char name[9];
    snprintf(name, sizeof name, "%.8s", L.name);
    RGBForeColor(l == controlLayer ? &kRed : &TextColour());
    DrawAt(18, base, name);
    RGBForeColor(&TextColour());
    DrawCodes(l, drawFirst, drawLast, plot);
  }
  DrawSimilarity(drawFirst, drawLast, plot);
  // Drawing the rows empties the status line; the next hover over a residue fills it again.
  statusText = "";
  PaintStatus();
}

void SetStatus(const char *text) {
  statusText = text;
  WithPort(PaintStatus);
}

}  // namespace

short AlignPlotHeight() { return PlotOn() ? 150 : 0; }

short AlignRowCount() {
  short rows = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (!(layerTable[l].flags & kLayerRawSequence)) rows++;
  return rows;
}

// Rows are ten pixels high and start 22 below the plot. With the plot at 150, y 195 gives row 2,
// or row 1 if there are only two rows, since clicks below the last row count for it. The negative
// test must precede the division, as -5 / 10 would give row 0 and not the model row.
short AlignClickRow(short y, short plot, short rows) {
  const int t = y - plot - 22;
  if (t < 0) return -1;
  short r = short(t / 10);
  if (r > rows - 1) r = short(rows - 1);
  return r;
}

// to names the row after which the moved one lands, with -1 for the top. Moving 3 to 0 shifts rows
// 1 and 2 down and gives the moved layer row 1; moving 1 to 3 shifts rows 2 and 3 up and gives it
// row 3. The rows in between shift by one, so no number is doubled or lost.
void MoveAlignRow(short from, short to) {
  const short rows = AlignRowCount();
  if (to > rows - 1) to = short(rows - 1);
  if (to < -1) to = -1;
  // Looked up before the loop, because LayerOfRow reads the very numbers that the loop changes.
  const short moved = LayerOfRow(from);
  if (moved < 0) return;
  for (short l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    if ((L.flags & kLayerRawSequence) || l == moved) continue;
    const short r = short(L.alignRow);
    if (to < from && r >= to + 1 && r <= from - 1) L.alignRow = uint16_t(r + 1);
    else if (to > from && r >= from + 1 && r <= to) L.alignRow = uint16_t(r - 1);
  }
  if (to < from) layerTable[moved].alignRow = uint16_t(to + 1);
  else if (to > from) layerTable[moved].alignRow = uint16_t(to);
}

char AlignSimilaritySymbol(char model, char reference) {
  // Tested before equality, so X against X, or two equal characters that the matrix does not know,
  // give a blank and not a bar.
  if (model == 'X' || reference == 'X' || MatrixIndex(model) < 0 || MatrixIndex(reference) < 0) return ' ';
  if (model == reference) return '|';
  int16_t score = 0;
  PairScore(model, reference, &score);
  // A score of 1 or more gives a colon, 0 and -1 give a dot, and lower scores a blank.
  return score >= 1 ? ':' : score >= -1 ? '.' : ' ';
}

void DrawAlignWindow(short first, short last) {
  drawFirst = first;
  drawLast = last;
  WithPort(DrawRange);
}

// For this window visibleRows counts the columns in view, not the rows.
void DrawAlignWindowAll() { DrawAlignWindow(0, short(alignWindowSlot.visibleRows)); }

void DrawAlignStatus(const char *text) { SetStatus(text); }

void ClearAlignStatus() {
  if (!alignWindowSlot.window) return;
  SetStatus("");
  statusShowsHover = false;
  alignHoverActive = 0;
  // The residue's own colours were put back right after the flash was drawn, so drawing the
  // picture again is enough to remove it.
  RedrawGraphicWindow();
}

// Writes group only when it returns a layer. The row comes from AlignClickRow, so a point below
// the last row still counts for that row, which lets a selection drag stray downwards.
short AlignWindowHit(short x, short y, uint16_t *group) {
  if (!alignWindowSlot.window) return -1;
  const short plot = AlignPlotHeight();
  if (y >= alignWindowSlot.rect.bottom || (x >= 18 && x <= 81) || x < kNameWidth) return -1;
  const short layer = LayerOfRow(AlignClickRow(y, plot, AlignRowCount()));
  if (layer < 0) return -1;
  // With the scroll at 20, x 115 lies in the third column in view and gives column 22.
  const uint16_t g = FindGroupByColumn(layer, short(Scroll() + (x - kNameWidth) / kColumnWidth), 0);
  if (g == 0xFFFF) return -1;
  *group = g;
  return layer;
}

namespace {

// Under a number no other program on the user folder holds.
void OpenPreview() {
  ClaimNextNumber("AlignPrv", &alignPreviewCounter);
  char name[32];
  snprintf(name, sizeof name, "AlignPrv%u.txt", unsigned(alignPreviewCounter));
  char path[kPathSize];
  snprintf(path, sizeof path, "%s", MakeDataPath("usrstuff", nullptr, name));
  if (WriteSequenceAlignment(path, alignLineLength, kProgramFile) != 0) return;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  // The raised count is the new window's number, so it goes up before the window is opened and
  // comes back down if that fails.
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) != 0) textWindowCount--;
}

// Follows a name dragged from row until the release; the layer moves then.
void DragName(short row, short plot) {
  const short rows = AlignRowCount();
  // The value -2 means that no marker is drawn yet; -1 cannot serve, as it stands for a drop above
  // row 0.
  short shown = -2;
  bool moved = false;
  Point p;
  while (StillDown()) {
    GetMouse(&p);
    short t = AlignDropRow(p.v, plot);
    if (t < -1 || t > rows - 1) continue;
    if (t == shown) continue;
    if (shown != -2) {
      // The old marker is painted over in the background colour before the new one is drawn, so
      // only one line shows at a time.
      RGBForeColor(&BackColour());
      MoveTo(0, AlignRowBaseline(shown, plot));
      LineTo(kNameWidth, AlignRowBaseline(shown, plot));
    }
    if (t != row && t != row - 1) moved = true;
    shown = t;
    RGBForeColor(&TextColour());
    MoveTo(0, AlignRowBaseline(t, plot));
    LineTo(kNameWidth, AlignRowBaseline(t, plot));
  }
  GetMouse(&p);
  // The position is read again because the button may be released after the loop's last reading.
  // Here values out of range are limited, whereas the loop skips them.
  short t = AlignDropRow(p.v, plot);
  if (t > rows - 1) t = short(rows - 1);
  if (t < -1) t = -1;
  // Dropping after the row itself or after the one above it would leave the order alone, so such a
  // release counts as a plain click that picks the control panel's layer.
  if (!moved || t == row || t == row - 1) {
    controlPanelLayer = LayerOfRow(row);
    redrawFlags |= 0x26;
    return;
  }
  MoveAlignRow(row, t);
  redrawFlags |= 0x4;
}

}  // namespace

// The Control layer's threading energy for the plot, and its colour when
// the modelling settings ask for it on the model; 0 when computed.
static short ThreadingForPlot() {
  if (controlLayer < 0 || ComputeThreadingEnergy(controlLayer, controlLayer, 0, 1) != 0) return 1;
  if (modelServiceSettings && modelServiceSettings->colourByThreading &&
      (layerTable[controlLayer].flags & kLayerRawSequence)) {
    ColorByThreadingEnergy(controlLayer, controlLayer, false);
    redrawFlags |= 0x1 | 0x2;
  }
  return 0;
}

// The "smooth =" line: the number of residues averaged on each side, asked
// for and applied to the Control layer's curve at once.
static void AskSmoothing() {
  double value = energySmoothing;
  if (AskReal("Curve smoothing factor", "nb of aa to average", &value) != 0) return;
  // The integer part; a window wider than any chain only flattens the curve.
  energySmoothing = uint16_t(!(value >= 0) ? 0 : value > 999 ? 999 : value);
  if (controlLayer >= 0 && controlLayer <= lastLayerIndex) SmoothResidueEnergies(controlLayer, energySmoothing);
  redrawFlags |= 0x4;
}

// Tries the fixed targets first: triangle, plot labels, the ? and P marks, then the names. Each of
// these does its work here and returns -1, so a layer comes back only for a press on a residue,
// with group filled in for the caller's selection.
short AlignWindowClick(short x, short y, uint16_t *group) {
  if (!alignWindowSlot.window) return -1;
  const short plot = AlignPlotHeight();
  if (x > 12 && x < 22 && y > plot + 2 && y < plot + 12) {
    if (modelServiceSettings) modelServiceSettings->closeAlignFromMenu = !modelServiceSettings->closeAlignFromMenu;
    if (ThreadingForPlot() == 0) OpenAlignWindow(Scroll());
    WaitForRelease();
    return -1;
  }
  if (plot && x < 50 && y > 11 && y <= 45) {
    // The bands follow the baselines of the three text lines: the first computes the energy again,
    // the second asks for the smoothing, the third switches between force field and threading. A
    // press at y 22 falls between them and only asks for a redraw.
    if (y <= 21) {
      // Stored, or the line could never show a new total.
      if (energyPlotKind == 1)
        CheckEnergyTotal(ComputeEnergy(controlLayer, 0, layerTable[controlLayer].groupCount,
                                       uint16_t((forceFieldTerms & ~kEnergyReport) | kEnergyStoreResidues |
                                                kEnergyPrepare | kEnergyRestore)));
      else
        ThreadingForPlot();
    } else if (y > 22 && y <= 33) {
      WaitForRelease();
      AskSmoothing();
      return -1;
    } else if (y > 33) {
      energyPlotKind = energyPlotKind == 1 ? 0 : 1;
    }
    redrawFlags |= 0x4;
    WaitForRelease();
    return -1;
  }
  if (x <= 9 && y > plot - 16 && y < plot + 32) {
    WaitForRelease();
    if (y < plot + 16) OpenHelpText("AlignWnd.hlp");
    else OpenPreview();
    return -1;
  }
  const short row = AlignClickRow(y, plot, AlignRowCount());
  const short layer = LayerOfRow(row);
  if (layer < 0) return -1;
  if (x >= 18 && x <= 81) {
    // The model row has a fixed place, so a press on its name only picks the layer and starts no
    // drag.
    if (row < 0) {
      WaitForRelease();
      controlPanelLayer = layer;
      redrawFlags |= 0x26;
    } else {
      DragName(row, plot);
    }
    return -1;
  }
  return AlignWindowHit(x, y, group);
}

void AlignWindowHover(short x, short y) {
  if (!alignWindowSlot.window) return;
  if (x <= kNameWidth) {
    SetStatus("");
    return;
  }
  const short plot = AlignPlotHeight();
  // Unlike AlignClickRow this does not limit the row: -2 stands for no row, so the similarity
  // strip and the space below the last row count as empty.
  short row = -2;
  if (y >= plot + 1 && y < plot + 11) row = -1;
  else if (y >= plot + 22 && (y - plot - 22) / 10 < AlignRowCount()) row = short((y - plot - 22) / 10);
  const short layer = row == -2 ? -1 : LayerOfRow(row);
  const uint16_t g = layer < 0 || layerTable[layer].alignLength == 0
                         ? 0xFFFF
                         : FindGroupByColumn(layer, short(Scroll() + (x - kNameWidth) / kColumnWidth), 0);
  if (g == 0xFFFF) {
    if (alignHoverActive || statusShowsHover) ClearAlignStatus();
    return;
  }
  // Despite its name, alignHoverRow receives a layer index.
  alignHoverRow = layer;
  Group *G = layerTable[layer].groups[g];
  if (!render3D) {
    if (alignHoverActive && hoverLayer != layer) ClearAlignStatus();
    const int32_t side = G->colourSideChain, back = G->colourBackbone;
    const int32_t flash = int32_t(Color2Index(hoverBlinkPhase ? &kFlashAmber : &kFlashBlue));
    // The flash colour sits in the group only during the drawing call and the saved colours return
    // straight after, so the flash never becomes the residue's stored colour. Nothing between here
    // and the restoring lines may return early.
    G->colourSideChain = G->colourBackbone = flash;
    // A blink changes only this residue's colour: it alone is drawn again.
    if (!(hoverBlinking && hoverLayer == layer && RedrawGroupGL(layer, g))) RedrawGLKeepingPicture();
    G->colourSideChain = side;
    G->colourBackbone = back;
    alignHoverActive = 1;
    hoverLayer = layer;
  }
  char text[128];
  int n = snprintf(text, sizeof text, "%s", layerTable[layer].name);
  if (G->chain != ' ') n += snprintf(text + n, sizeof text - size_t(n), "(%c)", G->chain);
  n += snprintf(text + n, sizeof text - size_t(n), ": %.5s%s", G->name, G->number);
  // The reference residue is the one in the same alignment column, so the distance shown depends
  // on the current alignment. Results of 9999 and up are not shown, and decimals drop with size:
  // 4.500, 12.34, 123.4.
  if (referenceLayer != layer && referenceLayer >= 0 && referenceLayer <= lastLayerIndex) {
    const uint16_t r = FindGroupByColumn(referenceLayer, G->alignColumn, 0);
    if (r != 0xFFFF) {
      const double rms = GroupBackboneRMS(layer, referenceLayer, g, r);
      if (rms < 9999) snprintf(text + n, sizeof text - size_t(n), "  rms: %.*f", rms >= 100 ? 1 : rms >= 10 ? 2 : 3, rms);
    }
  }
  // Static because SetStatus keeps only the pointer, and PaintStatus reads the text again on later
  // repaints.
  static char shown[128];
  snprintf(shown, sizeof shown, "%s", text);
  SetStatus(shown);
  statusShowsHover = true;
  // With a mutation pending, a hover over a fitting residue starts it with no further click in
  // this method. Glycine, terminal pseudo groups and codes above Y are passed over and leave the
  // request waiting; clearing the flag first makes it run once.
  if (alignMutatePending && G->code <= 'Y' && G->code != 'G' && !IsTerminalPseudo(G)) {
    alignMutatePending = 0;
    mutationLayer = layer;
    mutationGroup = g;
    MutateGroup(0, -1);
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x1 | 0x2 | 0x4 | 0x100 | 0x800;
  }
}

// Movement shows the residue at once in the first flash colour. A resting pointer swaps the colour
// when the timer has run out, and before that the method returns without renewing the timer.
void AlignWindowIdle(WindowPtr under) {
  if (!alignWindowSlot.window || under != alignWindowSlot.window) {
    if (statusShowsHover || alignHoverActive) ClearAlignStatus();
    return;
  }
  GrafPtr before;
  GetPort(&before);
  // GetMouse answers in the coordinates of the current port, so the Align window's port must be
  // set for the reading.
  SetPort(alignWindowSlot.window);
  Point p;
  GetMouse(&p);
  SetPort(before);
  const Rect content = alignWindowSlot.window->portRect;
  if (!PtInRect(p, &content)) return;
  if (p.h != lastHoverPoint.h || p.v != lastHoverPoint.v) {
    hoverBlinkPhase = 1;
    AlignWindowHover(p.h, p.v);
    lastHoverPoint = p;
  } else if (TickCount() > nextBlinkTick) {
    hoverBlinkPhase = !hoverBlinkPhase;
    // True only during this call; it lets AlignWindowHover try drawing the single residue and not
    // the whole picture.
    hoverBlinking = true;
    AlignWindowHover(p.h, p.v);
    hoverBlinking = false;
  } else {
    return;
  }
  // Ticks are sixtieths of a second, so the colour changes about twice a second.
  nextBlinkTick = TickCount() + 30;
}

void ScrollAlignWindowTo(short layer, short group) {
  if (!alignWindowSlot.window || !alignWindowSlot.hScroll || layer < 0 || layer > lastLayerIndex) return;
  if (group < 0 || group >= layerTable[layer].groupCount) return;
  // Puts the residue's column in the middle of the view: column 100 with 40 columns in view
  // scrolls to 80.
  SetControlValue(alignWindowSlot.hScroll, short(layerTable[layer].groups[group]->alignColumn - alignWindowSlot.visibleRows / 2));
  redrawFlags |= 0x4;
}

void ScrollWindowsTo(short layer, short group) {
  if (layer < 0 || layer > lastLayerIndex || group < 0 || group >= layerTable[layer].groupCount) return;
  // The control panel moves only if the layer has more groups than fit in it; the Align window is
  // scrolled in either case.
  if (controlPanelSlot.window && controlPanelSlot.vScroll && layerTable[layer].groupCount > controlPanelSlot.visibleRows)
    SetControlValue(controlPanelSlot.vScroll, short(group - controlPanelSlot.visibleRows / 2));
  ScrollAlignWindowTo(layer, group);
}

namespace {

// Called repeatedly by TrackControl while an arrow or page area is held, and directly by
// TrackPress when a drag leaves the sequence area. It draws at once because a redrawFlags bit
// would wait until the tracking ends.
pascal void AlignScrollAction(ControlHandle bar, short part) {
  const short page = short(alignWindowSlot.visibleRows);
  const short step = part == inUpButton ? -1 : part == inDownButton ? 1 : part == inPageUp ? short(-page) : part == inPageDown ? page : 0;
  if (!step) return;
  SetControlValue(bar, short(GetControlValue(bar) + step));
  DrawAlignWindowAll();
}

// Number of the group among the layer's amino acids, from 1.
uint16_t ResidueNumber(short layer, uint16_t group) {
  uint16_t n = 0;
  for (uint16_t i = 0; i <= group; i++)
    if (IsAlignAmino(layerTable[layer].groups[i])) n++;
  return n;
}

}  // namespace

namespace {

void TrackPress(short x, short y, uint16_t modifiers);

}  // namespace

// The drags read the pointer in the window's coordinates and draw into it.
void AlignWindowMouseDown(short x, short y, uint16_t modifiers) {
  if (!alignWindowSlot.window) return;
  GrafPtr before;
  GetPort(&before);
  SetPort(alignWindowSlot.window);
  TrackPress(x, y, modifiers);
  SetPort(before);
}

namespace {

void TrackPress(short x, short y, uint16_t modifiers) {
  WindowSlot &s = alignWindowSlot;
  // Point holds the vertical coordinate first, hence y before x.
  Point p = {y, x};
  ControlHandle control = nullptr;
  if (FindControl(p, s.window, &control) && control == s.hScroll) {
    const short part = TestControl(control, p);
    // The thumb is tracked without an action, so the rows are redrawn once through the flag after
    // its release; the other parts draw at every step.
    if (part == inThumb) {
      TrackControl(control, p, nullptr);
      redrawFlags |= 0x4;
    } else {
      TrackControl(control, p, AlignScrollAction);
    }
    return;
  }
  uint16_t group = 0;
  const short layer = AlignWindowClick(x, y, &group);
  if (layer < 0) return;
  if (modifiers & optionKey) {
    if (controlPanelShell.centreOnAtom) controlPanelShell.centreOnAtom(group, layer, 1, false, false);
    controlPanelLayer = layer;
    redrawFlags |= 0x2f;
    WaitForRelease();
    return;
  }
  const bool toggle = (modifiers & controlKey) != 0, columns = (modifiers & shiftKey) != 0;
  const uint16_t anchor = ResidueNumber(layer, group);
  // Whether the drag selects or deselects is settled here, by the first residue. The loop then
  // passes false for toggle, as otherwise residues would flip each time the pointer crossed them.
  const bool selecting = SelectResidueRange(layer, anchor, anchor, toggle, !toggle);
  if (columns) {
    // The column methods take the group's index plus one, while the range methods take the number
    // from ResidueNumber. The two differ as soon as a group that is not an amino acid comes
    // earlier in the layer.
    if (selecting) SelectColumnsInOtherLayers(layer, uint16_t(group + 1), uint16_t(group + 1), !toggle);
    else DeselectColumnsInOtherLayers(layer, uint16_t(group + 1), uint16_t(group + 1));
  }
  const uint16_t anchorGroup = group;
  DrawAlignWindowAll();
  Point last = p;
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    // Only movement gets past this test, so scrolling at the edges advances while the pointer
    // moves, not while it rests there.
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    if (now.h <= 92 && s.hScroll) AlignScrollAction(s.hScroll, inUpButton);
    else if (now.h > s.rect.right && s.hScroll) AlignScrollAction(s.hScroll, inDownButton);
    uint16_t g = 0;
    // The range stays in the layer where the press began; a pointer over another row or an empty
    // column changes nothing.
    if (AlignWindowHit(now.h, now.v, &g) != layer) continue;
    const uint16_t number = ResidueNumber(layer, g);
    if (selecting) SelectResidueRange(layer, anchor, number, false, !toggle);
    else DeselectResidueRange(layer, anchor, number);
    if (columns) {
      if (selecting) SelectColumnsInOtherLayers(layer, uint16_t(anchorGroup + 1), uint16_t(g + 1), !toggle);
      else DeselectColumnsInOtherLayers(layer, uint16_t(anchorGroup + 1), uint16_t(g + 1));
    }
    DrawAlignWindowAll();
  }
  controlPanelLayer = layer;
  redrawFlags |= 0x2e;
}

}  // namespace
