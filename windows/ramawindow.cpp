// The "Ramachandran Plot" window: its point table, the drawing of the plot,
// the names of the residues under the pointer and the TGA picture of it.
#include "windows/ramawindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Events.h"
#include "Icons.h"
#include "TextUtils.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Windows.h"
#include "display/splash.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/rama.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

int16_t *ramaPlotPoints = nullptr;
uint16_t ramaPlotPointCount = 0;
int16_t ramaPlotLayer = -1;

namespace {

constexpr short kMargin = 40;
constexpr short kGeneva = 3;
constexpr int kMostHits = 20;

const RGBColor kBlack = {0, 0, 0};
const RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kCoreZone = {0xFFFF, 62000, 0};
const RGBColor kAllowedZone = {16000, 21000, 0xFFFF};

bool LayerValid(short layer) { return layer >= 0 && layer <= lastLayerIndex; }

void DrawCString(const char *text) {
  DrawText(text, 0, short(strlen(text)));
}

// Right-aligned to x at baseline y.
void DrawRightAligned(const char *text, short x, short y) {
  MoveTo(short(x - TextWidth(text, 0, short(strlen(text)))), y);
  DrawCString(text);
}

void DrawCentred(const char *text, short x, short y) {
  MoveTo(short(x - TextWidth(text, 0, short(strlen(text))) / 2), y);
  DrawCString(text);
}

// The colour a point is drawn in: its colour of the current colour target.
RGBColor PointColour(const Group *g) {
  long index;
  switch (colourTarget) {
    case 1: index = g->colourBackbone; break;
    case 3: index = g->colourRibbon; break;
    case 4: index = g->colourLabel; break;
    case 5: index = g->colourSurface; break;
    default: index = g->colourSideChain; break;
  }
  RGBColor c;
  Index2Color(index, &c);
  // The background colour would vanish on a plot of the other background.
  if (index == Color2Index(&defaultColour)) c = ramaBlackBackground ? kWhite : kBlack;
  return c;
}

}  // namespace

void ClearRamaStrip(short left) {
  WindowPtr w = ramaWindowSlot.window;
  Rect strip = {0, left, 12, short(w->portRect.right - 1)};
  if (ramaBlackBackground) {
    RGBForeColor(&kBlack);
    PaintRect(&strip);
    RGBForeColor(&kWhite);
  } else {
    EraseRect(&strip);
    RGBForeColor(&kBlack);
  }
}

void RamaPlotArea(int *w, int *h) {
  *w = *h = 0;
  if (!ramaWindowSlot.window) return;
  const Rect &r = ramaWindowSlot.window->portRect;
  *w = r.right - r.left - 2 * kMargin;
  *h = r.bottom - r.top - 2 * kMargin;
}

void RamaPlotPoint(double phi, double psi, int w, int h, int16_t *x, int16_t *y) {
  *x = phi >= 999 ? int16_t(-1) : int16_t(int((phi + 180) * w / 360) + kMargin);
  *y = psi >= 999 ? int16_t(-1) : int16_t(int((180 - psi) * h / 360) + kMargin);
}

void RamaPlotAngles(int x, int y, int w, int h, double *phi, double *psi) {
  *phi = w > 0 ? double(x - kMargin) * 360 / w - 180 : 0;
  *psi = h > 0 ? 180 - double(y - kMargin) * 360 / h : 0;
  if (*phi < -180) *phi = -180;
  if (*phi > 180) *phi = 180;
  if (*psi < -180) *psi = -180;
  if (*psi > 180) *psi = 180;
}

bool RamaPlotsGroup(short layer, uint16_t group) {
  if (!LayerValid(layer) || group >= layerTable[layer].groupCount) return false;
  const Group *g = layerTable[layer].groups[group];
  if (!(g->flags & kGroupSelected)) return false;
  if (ramaIgnoreGly && g->code == 'G') return false;
  if (ramaIgnorePro && g->code == 'P') return false;
  return true;
}

void ComputeRamaPlotPoints(short layer, int16_t *points) {
  if (!LayerValid(layer) || !points) return;
  int w, h;
  RamaPlotArea(&w, &h);
  for (uint16_t g = 0; g < layerTable[layer].groupCount; g++) {
    double phi, psi;
    GetPhiPsi(layer, g, &phi, &psi);
    RamaPlotPoint(phi, psi, w, h, &points[2 * g], &points[2 * g + 1]);
  }
}

void FreeRamaPlotPoints() {
  free(ramaPlotPoints);
  ramaPlotPoints = nullptr;
  ramaPlotPointCount = 0;
  ramaPlotLayer = -1;
}

short OpenRamaWindow(short layer) {
  WindowSlot &s = ramaWindowSlot;
  if (!s.window) {
    Rect bounds = s.rect;
    const short lowest = short(GetMBarHeight() + kTitleBarHeight);
    short top = s.savedTop < lowest ? lowest : s.savedTop;
    // Its default place would cover the tool window's buttons and the logs.
    // Where no place is clear of every window (a report across the screen)
    // it covers the reports, then the Control Panel and the info windows,
    // then the logs, before the tool window.
    short left = s.savedLeft;
    constexpr int kClearOfLogs = kClearOfToolWindow | kClearOfLoadLogs;
    const int clearOf[] = {kClearOfLogs | kClearOfPanel | kClearOfInfoWindows | kClearOfReports,
                           kClearOfLogs | kClearOfPanel | kClearOfInfoWindows, kClearOfLogs, kClearOfToolWindow};
    if (AtDefaultPlace(s))
      top = PlaceClearOfWindows(nullptr, &left, top, s.rect.right, s.rect.bottom, s.rect.bottom, clearOf, 4);
    OffsetRect(&bounds, left, top);
    bounds = FitOnScreen(nullptr, bounds, 100, 100);
    s.window = NewCWindow(nullptr, &bounds, PSTR("Ramachandran Plot"), false, documentProc, (WindowPtr)-1, true, 0);
    if (!s.window) return 1;
    NoteWindowFrame(s.window);
    ShowWindow(s.window);
  }
  InitRamaZones();
  RebuildRamaPlotPoints(layer);
  redrawFlags |= 0x8;
  return 0;
}

void RebuildRamaPlotPoints(short layer) {
  FreeRamaPlotPoints();
  if (!LayerValid(layer) || layerTable[layer].groupCount == 0) return;
  ramaPlotPoints = (int16_t *)malloc(size_t(layerTable[layer].groupCount) * 4);
  if (!ramaPlotPoints) return;
  ramaPlotPointCount = layerTable[layer].groupCount;
  ramaPlotLayer = layer;
  ComputeRamaPlotPoints(layer, ramaPlotPoints);
}

void OpenRamaWindow() { OpenRamaWindow(controlLayer); }

void RefreshRamaPlot(short layer) {
  if (!ramaWindowSlot.window || layer != controlLayer) return;
  // Recomputed in place when the groups are the same: a drag on the plot
  // holds the table while its torsion change ends.
  if (ramaPlotPoints && ramaPlotLayer == layer && ramaPlotPointCount == layerTable[layer].groupCount) {
    ComputeRamaPlotPoints(layer, ramaPlotPoints);
    redrawFlags |= 0x8;
  } else {
    OpenRamaWindow(layer);
  }
}

void DrawRamaPlot(short layer, const int16_t *points, bool toWindow) {
  WindowPtr window = ramaWindowSlot.window;
  if (!window) return;
  GrafPtr before = nullptr;
  RGBColor savedColour;
  if (toWindow) {
    GetPort(&before);
    SetPort(window);
    GetForeColor(&savedColour);
  } else {
    TextFont(kGeneva);
  }
  const Rect content = window->portRect;
  const short right = content.right, bottom = content.bottom;
  int w, h;
  RamaPlotArea(&w, &h);
  const RGBColor &ink = ramaBlackBackground ? kWhite : kBlack;
  if (ramaBlackBackground) {
    RGBForeColor(&kBlack);
    PaintRect(&content);
    RGBForeColor(&kWhite);
    MoveTo(short(right - 1), 0);
    LineTo(short(right - 1), short(bottom - 1));
    LineTo(0, short(bottom - 1));
  } else {
    EraseRect(&content);
  }
  RGBForeColor(&ink);

  // The icon's paper is the back colour: the plot's own, so on black the
  // help sign is white on black rather than a white square.
  Rect icon = {0, 0, 16, 16};
  RGBColor paper;
  GetBackColor(&paper);
  RGBBackColor(ramaBlackBackground ? &kBlack : &kWhite);
  PlotIconID(&icon, kAlignNone, kTransformNone, 255);
  RGBBackColor(&paper);
  TextSize(12);
  if (LayerValid(layer)) {
    char name[9];
    snprintf(name, sizeof name, "%s", layerTable[layer].name);
    MoveTo(4, short(bottom - 4));
    DrawCString(name);
  }
  TextSize(9);
  MoveTo(2, 22);
  DrawCString(moveCTermPart ? "C" : "N");
  MoveTo(9, 0);
  LineTo(9, 25);
  LineTo(0, 25);

  // Frame, the two axes and their names.
  Rect frame = {kMargin, kMargin, short(kMargin + h), short(kMargin + w)};
  FrameRect(&frame);
  MoveTo(kMargin, short(kMargin + h / 2));
  LineTo(short(kMargin + w), short(kMargin + h / 2));
  MoveTo(short(kMargin + w / 2), kMargin);
  LineTo(short(kMargin + w / 2), short(kMargin + h));
  MoveTo(short(w / 2 + 34), short(h + 72));
  DrawCString("Phi");
  MoveTo(2, short(h / 2 + 44));
  DrawCString("Psi");

  // Ticks every 30 degrees, every 60 on a small plot.
  const int stride = w < 270 ? 2 : 1;
  for (int k = 0; k <= 12; k += stride) {
    char label[8];
    const short x = short(k * 30 * w / 360 + kMargin);
    snprintf(label, sizeof label, "%d", -180 + 30 * k);
    MoveTo(x, short(h + 35));
    LineTo(x, short(h + 40));
    DrawCentred(label, x, short(h + 52));
    MoveTo(x, 40);
    LineTo(x, 45);
    DrawCentred(label, x, 37);
    const short y = short(k * 30 * h / 360 + kMargin);
    snprintf(label, sizeof label, "%d", 180 - 30 * k);
    MoveTo(40, y);
    LineTo(45, y);
    MoveTo(short(w + 35), y);
    LineTo(short(w + 40), y);
    DrawRightAligned(label, 35, short(y + 4));
    MoveTo(short(w + 46), short(y + 4));
    DrawCString(label);
  }

  // The zones of the chosen level and above.
  if (ramaZones && ramaZoneLevel > 0) {
    for (int z = 0; z < ramaZoneCount; z++) {
      const RamaZone &zone = ramaZones[z];
      if (zone.level < ramaZoneLevel) continue;
      RGBForeColor(zone.level == 2 ? &kCoreZone : &kAllowedZone);
      for (int v = 0; v < zone.vertexCount; v++) {
        int16_t x, y;
        RamaPlotPoint(zone.vertices[v][0], zone.vertices[v][1], w, h, &x, &y);
        if (v == 0) MoveTo(x, y);
        else LineTo(x, y);
      }
    }
  }

  // The points: Gly as a square, the others as a plus sign.
  if (points && LayerValid(layer) && (points != ramaPlotPoints || layer == ramaPlotLayer)) {
    const short s = w >= 270 ? 2 : 1;
    uint16_t n = layerTable[layer].groupCount;
    if (points == ramaPlotPoints && ramaPlotPointCount < n) n = ramaPlotPointCount;
    for (uint16_t g = 0; g < n; g++) {
      if (!RamaPlotsGroup(layer, g)) continue;
      const short x = points[2 * g], y = points[2 * g + 1];
      if (x < 0 || y < 0) continue;
      const Group *group = layerTable[layer].groups[g];
      RGBColor c = PointColour(group);
      RGBForeColor(&c);
      if (group->code == 'G') {
        Rect box = {short(y - s), short(x - s), short(y + s + 1), short(x + s + 1)};
        FrameRect(&box);
      } else {
        MoveTo(short(x - s), y);
        LineTo(short(x + s), y);
        MoveTo(x, short(y - s));
        LineTo(x, short(y + s));
      }
    }
  }
  RGBForeColor(&ink);
  if (toWindow) {
    RGBForeColor(&savedColour);
    SetPort(before);
  }
}

void RedrawRamaWindow() {
  if (!ramaWindowSlot.window) return;
  // The plot follows the current layer and the groups it has now.
  if (ramaPlotLayer != controlLayer ||
      (LayerValid(controlLayer) && ramaPlotPointCount != layerTable[controlLayer].groupCount))
    RebuildRamaPlotPoints(controlLayer);
  DrawRamaPlot(controlLayer, ramaPlotPoints, true);
}

short FindRamaPoint(short layer, const int16_t *points) {
  WindowPtr window = ramaWindowSlot.window;
  if (!window) return -1;
  GrafPtr before;
  GetPort(&before);
  SetPort(window);
  RGBColor savedColour;
  GetForeColor(&savedColour);
  ClearRamaStrip(16);
  Point start;
  GetMouse(&start);
  short first = -1;
  int hits = 0;
  std::string text;
  // The table of another layer names none of this layer's groups.
  if (points && LayerValid(layer) && (points != ramaPlotPoints || layer == ramaPlotLayer)) {
    const uint16_t n = layerTable[layer].groupCount < ramaPlotPointCount ? layerTable[layer].groupCount
                                                                         : ramaPlotPointCount;
    for (uint16_t g = 0; g < n && hits < kMostHits; g++) {
      if (!RamaPlotsGroup(layer, g)) continue;
      Point now;
      GetMouse(&now);
      if (now.h != start.h || now.v != start.v) {
        RGBForeColor(&savedColour);
        SetPort(before);
        return -1;
      }
      const short x = points[2 * g], y = points[2 * g + 1];
      if (x < 0 || y < 0 || abs(x - start.h) > 2 || abs(y - start.v) > 2) continue;
      const Group *group = layerTable[layer].groups[g];
      char name[24];
      if (group->chain != ' ')
        snprintf(name, sizeof name, "%c: %.4s%s   ", group->chain, group->name, group->number);
      else
        snprintf(name, sizeof name, "%.4s%s   ", group->name, group->number);
      text += name;
      if (first < 0) first = short(g);
      hits++;
    }
  }
  if (first >= 0) {
    // Only what fits the strip is drawn.
    const short room = short(window->portRect.right - 16 - 2);
    TextFont(kGeneva);
    TextSize(9);
    size_t length = text.size();
    while (length > 0 && TextWidth(text.c_str(), 0, short(length)) > room) length--;
    MoveTo(16, 10);
    DrawText(text.c_str(), 0, short(length));
  }
  RGBForeColor(&savedColour);
  SetPort(before);
  return first;
}

short SaveRachaPict(const char *path) {
  WindowPtr window = ramaWindowSlot.window;
  if (!window) return 1;
  DrawRamaPlot(controlLayer, ramaPlotPoints, true);
  const Rect &r = window->portRect;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0 || !window->pixels) return 1;
  std::string temp;
  FILE *f = OpenReplacement(path, &temp);
  if (!f) {
    ShowMessage("Cannot create file", false);
    return 1;
  }
  unsigned char header[18];
  MakeTGAHeader(width, height, header);
  fwrite(header, 1, sizeof header, f);
  std::vector<unsigned char> row(size_t(width) * 3);
  for (int y = 0; y < height; y++) {
    const int py = r.top + y - window->pixBounds.top;
    for (int x = 0; x < width; x++) {
      const int px = r.left + x - window->pixBounds.left;
      UInt32 p = window->pixels[size_t(py) * size_t(window->rowPixels) + size_t(px)];
      row[3 * x] = (unsigned char)(p & 0xFF);             // blue
      row[3 * x + 1] = (unsigned char)((p >> 8) & 0xFF);  // green
      row[3 * x + 2] = (unsigned char)((p >> 16) & 0xFF); // red
    }
    fwrite(row.data(), 1, row.size(), f);
  }
  if (FinishReplacement(f, temp, path)) {
    ShowMessage("Cannot write file", false);
    return 1;
  }
  return 0;
}

// The table follows the groups of one layer: a removed layer may have been it.
static void ForgetPlotPoints(short) { FreeRamaPlotPoints(); }
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool ramaPointsRegistered;
// Every change of a layer's atoms ends with its plot at the angles it has.
static void FollowAtomChange(short layer, uint16_t, uint16_t, uint32_t) { RefreshRamaPlot(layer); }
const bool ramaPointsRegistered =
    AddLayerRemovedStep(ForgetPlotPoints) && AddAtomsChangedStep(FollowAtomChange);
