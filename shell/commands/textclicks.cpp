// What a click on a line of a text window does to the model.
#include "shell/commands/textclicks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Events.h"
#include "model/frames.h"
#include "building/superpose.h"
#include "display/view.h"
#include "building/loopdatabase.h"
#include "building/loopsearch.h"
#include "building/peptidefit.h"
#include "building/sidechainfix.h"
#include "model/atomchange.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/progressgate.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "surfaces/symmetry.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "shell/recentfile.h"
#include "shell/idle.h"
#include "shell/menus.h"
#include "shell/picktools.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/layersinfos.h"
#include "windows/messages.h"
#include "windows/ramawindow.h"
#include "windows/questions.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// Turns a click on a line of a text window into a change to the model. TextWindowClick reads the
// line and tries its possible meanings in a fixed order, the symmetry operator last. Operators and
// cell moves need the cell of the current map slot, which a CRYST1 click fills, so that click has
// to come first. Copies are made by loading the current layer's file again and moving the new
// layer. Loop lists take their own path: lines are built into the layer, which rates them, and
// sorting reorders only the line offsets.
const char kNoCell[] =
    "No cell size infos were available. Click on a CRYST1 line of the PDB file to load them.";
const char kTooManyLayers[] =
    "Cannot open a new copy of the current layer: max number of layers has been reached. Delete one layer, and "
    "use the create merged layer item of the edit menu.";
const char kClickOnly[] =
    "You can click only on a line containing an amino acid, ATOM, HETATM, MTRIX, ORIGX, CRYST1 or a "
    "crystallographic symmetry operation. H and OXT are ignored.";

// lastLayerIndex is the index of the last layer, not a count, so it is itself valid; when it is
// negative no index passes.
bool LayerValid(short l) { return l >= 0 && l <= lastLayerIndex; }

// An index past the table falls back to slot 0. The result is a reference because LoadCellLine
// writes the cell through it.
MapSlot &CurrentMap() { return mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0]; }

// The first cell length stands for the whole cell: LoadCellLine stores all six numbers or none.
bool HasCell() { return CurrentMap().cell[0] > 0; }

// The comma is left out on purpose: the scans in ExtractSymmetryOperator run outward from the
// first two commas, and a third one ends the last term.
bool OperatorChar(char c) {
  return c == ' ' || c == '+' || c == '-' || c == '/' || (c >= '1' && c <= '9') || (c >= 'X' && c <= 'Z') ||
         (c >= 'x' && c <= 'z');
}

// The range excludes to. It must also end before the line's terminating zero, which strchr would
// report as found.
bool HoldsAxis(const char *from, const char *to) {
  for (const char *p = from; p < to; p++)
    if (strchr("xyzXYZ", *p)) return true;
  return false;
}

// Reloads the current layer's file as a new layer from the recent-files list
// (first model only).  The new layer's index, or -1 after a message.
short ReloadCurrentLayerFile() {
  char wanted[kPathSize];
  // When no absolute path can be made, the path is compared as the layer stores it.
  if (AbsolutePath(layerTable[controlLayer].path, nullptr, wanted, sizeof wanted) != 0)
    snprintf(wanted, sizeof wanted, "%s", layerTable[controlLayer].path);
  short entry = -1;
  for (short i = 0; i < kRecentFilesShown && entry < 0; i++)
    if (recentFiles[i].kind == 'P' && strcmp(recentFiles[i].path, wanted) == 0) entry = i;
  if (entry < 0) {
    ShowMessage("The file of the current layer is not among the recent files: no copy of it can be loaded.", false);
    return -1;
  }
  // Success is judged by the layer count: exactly one more layer means the file was loaded, and
  // the new layer is then the last one.
  const short before = lastLayerIndex;
  OpenRecentFile(entry, false);
  return lastLayerIndex == before + 1 ? lastLayerIndex : -1;
}

void RefreshLayerWindows() {
  redrawFlags |= 0x1 | 0x80 | 0x4;
  if (controlPanelSlot.window) OpenControlPanel(0);
  ResizeAlignWindow();
  ResizeLayersInfos();
  SetAlignScrollRange();
}

// One operator: the copy, named after it.  0 done or refused for this line
// only; 1 the run of a space group ends (identity, full table, no file).
short BuildSymmetryCopy(const char *op) {
  // The order of the refusals matters to a space group run: this one returns 0 and lets the run go
  // on, while the later ones return 1 and end it.
  if (!HasCell()) {
    ShowMessage(kNoCell, false);
    return 0;
  }
  if (lastLayerIndex + 1 >= kLayerSlots) {
    ShowMessage(kTooManyLayers, false);
    return 1;
  }
  if (IsIdentityOperator(op)) {
    ShowMessage("This is the identity transformation. Nothing will be done.", false);
    return 1;
  }
  if (!LayerValid(controlLayer) || !LayerValid(referenceLayer)) return 1;
  // The orientation is reset for the work on the copy, so the reference layer's seven frame points
  // are kept here for RestoreFrame.
  Point3D saved[7];
  memcpy(saved, layerTable[referenceLayer].framePoints, sizeof saved);
  ResetOrientation(controlLayer, true);
  // Kept before the file is loaded, so that the operator is applied relative to the original layer
  // whatever controlLayer holds afterwards.
  const short source = controlLayer;
  const short copy = ReloadCurrentLayerFile();
  if (copy >= 0) {
    snprintf(layerTable[copy].name, sizeof layerTable[copy].name, "%.31s", op);
    ApplySymOpToLayer(source, copy, op);
    // The copy stands where no file has it.
    EndLayerAtomChange(copy, kAtomsMoved | kWholeLayerRigid);
  }
  // Comes before the test for a failed load, so the view is put back even when no copy was made.
  RestoreFrame(saved, referenceLayer, 1);
  if (copy < 0) return 1;
  RefreshLayerWindows();
  return 0;
}

// The groups of a layer that are not hetero groups, selected for a fit; the
// selection as it was comes back afterwards.
void FitCopyOnLayer(short reference, short copy) {
  // Each vector holds one entry per group, in group order, with nothing but the selection bit in
  // it.
  std::vector<uint32_t> savedA, savedB;
  for (short l : {reference, copy}) {
    std::vector<uint32_t> &saved = l == reference ? savedA : savedB;
    Layer &layer = layerTable[l];
    for (int g = 0; g < layer.groupCount; g++) {
      saved.push_back(layer.groups[g]->flags & kGroupSelected);
      if (layer.groups[g]->code == kHeteroCode) layer.groups[g]->flags &= ~kGroupSelected;
      else layer.groups[g]->flags |= kGroupSelected;
    }
  }
  FitFromSelection(reference, copy);
  for (short l : {reference, copy}) {
    const std::vector<uint32_t> &saved = l == reference ? savedA : savedB;
    Layer &layer = layerTable[l];
    // Only the selection bit is replaced, so other flags changed during the fit survive. The size
    // test keeps the index inside what was saved.
    for (int g = 0; g < layer.groupCount && size_t(g) < saved.size(); g++)
      layer.groups[g]->flags = (layer.groups[g]->flags & ~kGroupSelected) | saved[size_t(g)];
  }
}

// With the control key a new copy is shifted and the current layer stays; without it the current
// layer itself moves. For a line "+0-" the characters '+', '0' and '-' are handed on as the
// directions along the three cell axes.
void MoveByCell(const char *line) {
  if (!HasCell()) {
    ShowMessage(kNoCell, false);
    return;
  }
  if (!CurrentMap().drawUnitCell) {
    ShowMessage("Please, Show Unit Cell first (in the EDM preferences dialog).", false);
    return;
  }
  if (currentEvent.modifiers & controlKey) {
    if (lastLayerIndex + 1 >= kLayerSlots) {
      ShowMessage(kTooManyLayers, false);
      return;
    }
    Point3D saved[7];
    memcpy(saved, layerTable[referenceLayer].framePoints, sizeof saved);
    const short source = controlLayer;
    const short copy = ReloadCurrentLayerFile();
    if (copy >= 0) {
      snprintf(layerTable[copy].name, sizeof layerTable[copy].name, "%s", layerTable[source].name);
      rmsLayerA = source;
      rmsLayerB = copy;
      // The copy arrives with the coordinates of its file, while the source may have been moved
      // since. Fitting it on the source first makes the cell shift start from where the source
      // stands.
      FitCopyOnLayer(source, copy);
      TranslateLayerByCell(copy, line[0], line[1], line[2], false);
      EndLayerAtomChange(copy, kAtomsMoved | kWholeLayerRigid);
      RefreshLayerWindows();
    }
    // Also reached when no copy could be loaded.
    RestoreFrame(saved, referenceLayer, 1);
  } else {
    TranslateLayerByCell(controlLayer, line[0], line[1], line[2], false);
    EndLayerAtomChange(controlLayer, kAtomsMoved | kWholeLayerRigid);
  }
  redrawFlags |= 0x1;
}

void LoadCellLine(const char *line) {
  double c[6];
  // Reading starts after the seventh character; the length test keeps that start inside the
  // string. All six numbers must be read, otherwise the old cell stays untouched.
  if (strlen(line) < 7 || sscanf(line + 7, "%lf %lf %lf %lf %lf %lf", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]) != 6)
    return;
  memcpy(CurrentMap().cell, c, sizeof c);
  ShowMessage("Cell infos loaded. You can now build symmetric units", false);
  if (CurrentMap().drawUnitCell) redrawFlags |= 0x1;
}

// MTRIX or ORIGX: the three rows, whichever of them was clicked.
void LoadMatrixLines(short slot, int32_t line, const char *text) {
  // The sixth character is the row number, which tells how many rows lie above the clicked one.
  // "MTRIX2" gives 1, so the rows are read from one line above to one line below; any digit but 1
  // to 3 is refused.
  const int above = text[5] - '1';
  if (above < 0 || above > 2 || line - above < 0) return;
  // Rows go into a local array first, so an unreadable row leaves transformMatrix as it was.
  double m[12];
  char row[kLineSize];
  for (int r = 0; r < 3; r++) {
    if (ReadTextWindowLine(&textFiles[slot], line - above + r, row) || strlen(row) < 11) return;
    // The nine rotation terms fill m[0] to m[8] row by row and the shifts follow in m[9] to m[11].
    // The second row thus fills m[3], m[4], m[5] and m[10].
    if (sscanf(row + 10, "%lf %lf %lf %lf", &m[3 * r], &m[3 * r + 1], &m[3 * r + 2], &m[9 + r]) != 4) return;
  }
  memcpy(transformMatrix, m, sizeof m);
  // Asked before anything moves, as for Tools > Apply Transformation.
  if (!LayerValid(controlLayer) || AskTransformMatrix() != 0 || !StoredTransformFindsSelection()) return;
  Point3D saved[7];
  // The frame is taken before the orientation is reset and given back after the transform; the
  // matrix has to be applied between the two.
  memcpy(saved, layerTable[controlLayer].framePoints, sizeof saved);
  ResetOrientation(controlLayer, true);
  ApplyStoredTransform(false);
  RestoreFrame(saved, controlLayer, 1);
  redrawFlags |= 0x1;
}

// The group and atom an ATOM or HETATM line names in the current layer.
bool FindAtomLine(const char *line, int32_t *group, uint16_t *atom) {
  // The fixed columns read below reach up to the residue number, so shorter lines are refused
  // before any of them is touched.
  if (strlen(line) < 27) return false;
  const char chain = line[21];
  char name[5];
  memcpy(name, line + 12, 4);
  name[4] = 0;
  // atoi stops at the first character that is no digit, so "52A" and "52" both give 52. Groups
  // sharing a number are told apart only by whether they hold the atom.
  const int number = atoi(line + 22);
  const Layer &l = layerTable[controlLayer];
  for (int g = 0; g < l.groupCount; g++) {
    const Group *G = l.groups[g];
    if (G->chain != chain || atoi(G->number) != number) continue;
    // Names are compared over all four columns, blanks included. A group without the atom does not
    // end the search, and the outputs are written only on a match.
    for (uint16_t a = 0; a < G->atomCount; a++)
      if (l.atomRecords[g] && strncmp(l.atomRecords[g][a].atomName, name, 4) == 0) {
        *group = g;
        *atom = a;
        return true;
      }
  }
  return false;
}

void CentreOnLine(short slot, int32_t line, int32_t group, uint16_t atom) {
  // A residue click asks for atom 1, which a group of a single atom does not have; atom 0 is used
  // then.
  if (atom >= layerTable[controlLayer].groups[group]->atomCount) atom = 0;
  textFiles[slot].selected = line;
  DrawTextWindow(slot, 0);
  CenterOnAtom(uint16_t(group), controlLayer, atom, true, true);
  // Only the surroundings of the new centre stay shown.
  Layer &l = layerTable[controlLayer];
  // Read after CenterOnAtom and copied, so the distances below are measured from the atom's
  // present position. If the atom has no position, the shown groups stay as they are.
  const Point3D centre = GroupAtoms(l.groups[group])[atom];
  const double r2 = autoCentreRadius * autoCentreRadius;
  if (!IsMissing(centre)) {
    for (int g = 0; g < l.groupCount; g++) {
      Group *G = l.groups[g];
      bool near = false;
      const Point3D *p = GroupAtoms(G);
      // One atom within the radius is enough to show the whole group, and the loop ends at the
      // first such atom. Squared distances are compared, so a radius of 8 means at most 64.
      for (uint16_t a = 0; a < G->atomCount && !near; a++)
        near = !IsMissing(p[a]) && SquaredDistance(p[a], centre) <= r2;
      if (near) G->flags |= kGroupShown;
      else G->flags &= ~kGroupShown;
    }
  }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x1 | 0x2 | 0x4 | 0x8 | 0x20;
}

}  // namespace

// Finds the first two commas and widens outward from them. In "  -X,Y+1/2,-Z  (2-fold screw)" the
// start moves back to the first '-' and the end stops at the double blank after Z, giving
// "-X,Y+1/2,-Z". On failure op is an empty string, provided size is not zero.
short ExtractSymmetryOperator(const char *line, char *op, size_t size) {
  if (size == 0) return 1;
  op[0] = 0;
  const char *c1 = strchr(line, ',');
  const char *c2 = c1 ? strchr(c1 + 1, ',') : nullptr;
  if (!c2) return 1;
  const char *start = c1;
  // A single blank may belong to the operator, as in "x, y, z"; two in a row separate it from
  // other text on the line.
  while (start > line && OperatorChar(start[-1]) && !(start[-1] == ' ' && start - 1 > line && start[-2] == ' '))
    start--;
  const char *end = c2 + 1;
  while (*end && OperatorChar(*end) && !(*end == ' ' && end[1] == ' ')) end++;
  while (start < c1 && *start == ' ') start++;
  while (end > c2 + 1 && end[-1] == ' ') end--;
  if (!HoldsAxis(start, c1) || !HoldsAxis(c1 + 1, c2) || !HoldsAxis(c2 + 1, end)) return 1;
  size_t n = size_t(end - start);
  // An operator too long for op is cut to fit and still reported as found.
  if (n >= size) n = size - 1;
  memcpy(op, start, n);
  op[n] = 0;
  return 0;
}

bool IsIdentityOperator(const char *op) {
  // Operators too long for the buffer are cut at 31 characters, which can never equal the five of
  // "X,Y,Z", so the cut cannot cause a false match.
  char squeezed[32];
  size_t n = 0;
  for (const char *p = op; *p && n + 1 < sizeof squeezed; p++)
    if (*p != ' ') squeezed[n++] = char(toupper((unsigned char)*p));
  squeezed[n] = 0;
  return strcmp(squeezed, "X,Y,Z") == 0;
}

int32_t FindResidueToken(const char *line, short layer) {
  if (!LayerValid(layer)) return -1;
  const Layer &l = layerTable[layer];
  // Names are tried in the order of residueTable, so on a line with several usable names the table
  // decides, not the position in the line.
  for (int r = 0; r < kResidueCount; r++) {
    const char *name = residueTable[r].name;
    for (const char *p = strstr(line, name); p; p = strstr(p + 1, name)) {
      // The number is looked for three characters after the start of the name, so the table's
      // names must have three letters.
      const char *q = p + 3;
      while (*q == ' ') q++;
      bool negative = false;
      // The minus sign belongs to the number: "GLU-12" looks for residue -12, "LYS 3" for residue
      // 3.
      if (*q == '-') {
        negative = true;
        q++;
      }
      if (!isdigit((unsigned char)*q)) continue;
      int number = 0;
      // Stopping after six digits keeps the value at or below 999999, so it cannot overflow.
      for (int digits = 0; isdigit((unsigned char)*q) && digits < 6; q++, digits++) number = number * 10 + (*q - '0');
      if (negative) number = -number;
      // Only the number is compared, not the chain or the residue type, and the first match wins.
      // Groups with an empty number are skipped because atoi would read them as 0.
      for (int g = 0; g < l.groupCount; g++)
        if (l.groups[g]->number[0] && atoi(l.groups[g]->number) == number && l.groups[g]->code != kHeteroCode)
          return g;
    }
  }
  return -1;
}

bool IsCellMoveLine(const char *line) {
  // A line shorter than three characters fails at its terminating zero, so nothing beyond it is
  // read.
  for (int i = 0; i < 3; i++)
    if (line[i] != '+' && line[i] != '-' && line[i] != '0') return false;
  return true;
}

short ApplySymmetryLine(const char *line, short slot, int32_t index, bool following) {
  char op[kLineSize];
  if (!following) {
    if (ExtractSymmetryOperator(line, op, sizeof op) != 0) return 1;
    // The result is dropped: a refusal has already shown its message and counts as handled, so the
    // caller adds none.
    BuildSymmetryCopy(op);
    return 0;
  }
  // Every operator of the space group: the line under the '/' line is its
  // description, the operators follow until the next '/' line.
  const TextFile &t = textFiles[slot];
  char text[kLineSize];
  for (int32_t i = index + 2; i < t.count; i++) {
    if (ReadTextWindowLine(&t, i, text) || text[0] == '/') break;
    // Lines without an operator are passed over, but a copy that reports 1 ends the run, so a full
    // layer table is announced once and not for every operator left.
    if (ExtractSymmetryOperator(text, op, sizeof op) != 0) continue;
    if (BuildSymmetryCopy(op) != 0) break;
  }
  return 0;
}

uint16_t LoopSortKeyAt(short kind, short x, short y, short width) {
  if (kind == kTextPhiPsiLoops) {
    // The phi/psi labels are stacked at the left edge: y 1 to 9 is clash, 10 to 18 PP, 19 to 27 FF
    // and 28 to 37 the leading value. A click at (30, 22) gives 1.
    if (x > 64 || y <= 0 || y > 37) return 0;
    if (y < 10) return 3;
    if (y <= 18) return 2;
    if (y <= 27) return 1;
    return 4;
  }
  if (kind != kTextDatabaseLoops) return 0;
  if (x <= 89 && y > 28) return 1;
  // These two labels are placed from the right edge. In a window 500 wide, PP spans x 301 to 345
  // and clash 301 to 375.
  if (y >= 20 && y <= 27 && x > width - 200 && x < width - 154) return 2;
  if (y < 19 && x > width - 200 && x < width - 124) return 3;
  return 0;
}

namespace {

// Builds line of a loop list into the layer (rating it the first time).
// 0, or 1 when the list's loops cannot be applied yet.
short ApplyLoopLine(TextFile &t, int32_t line) {
  char text[kLineSize];
  if (ReadTextWindowLine(&t, line, text) != 0) return 1;
  if (t.kind == kTextDatabaseLoops) ApplyDatabaseLoop(t.file, text, t.offsets[line]);
  else ApplyPhiPsiLoop(t.file, text, t.offsets[line]);
  // A line rated before keeps its clash count in the file only.
  const char *mark = ReadTextWindowLine(&t, line, text) == 0 ? strchr(text, '!') : nullptr;
  short clash = 0;
  // Only a line with a readable number after '!' sets the score; otherwise it keeps its present
  // value.
  if (mark && sscanf(mark + 1, "%hd", &clash) == 1) sidechainClashScore = clash;
  return 0;
}

// The score a loop line is sorted on; 1e10 when it cannot be read.
double LoopLineScore(short kind, const char *line, uint16_t key, bool *rated) {
  short clash = 0;
  float lead = 0, ff = 0, pp = 0, more = 0;
  char name[kLineSize];
  int got = 0;
  if (kind == kTextDatabaseLoops) {
    // Subtracting 2 discounts the name and the leading value, so got counts the numbers after '!'
    // as in the other branch. A line with all six fields gives 4, one that ends before '!' gives
    // 0.
    if (strlen(line) > 11) got = sscanf(line + 11, "%s %f!%hd%f%f%f", name, &lead, &clash, &ff, &pp, &more) - 2;
  } else if (const char *mark = strchr(line, '!')) {
    got = sscanf(mark + 1, "%hd%f%f%f", &clash, &ff, &pp, &more);
    if (sscanf(line, "%f", &lead) != 1) got = 0;
  }
  *rated = got >= 3 && !(ff == 0 && pp == 0);
  // Clash, FF and PP must all be there; the fourth number is optional. FF and PP both zero mark a
  // line as not yet rated, although its score is still returned.
  if (got < 3) return 1e10;
  switch (key) {
    case 1: return ff;
    case 2: return pp;
    case 3: return clash;
    default: return lead;
  }
}

}  // namespace

void SortLoopLines(short slot) {
  TextFile &t = textFiles[slot];
  const int32_t n = t.count;
  // Room for at least one value is requested, since malloc(0) may return null and would look like
  // a lack of memory. Without the array the lines are still rated, just not sorted.
  double *values = (double *)malloc(sizeof(double) * size_t(n > 0 ? n : 1));
  const bool sortable = values != nullptr;
  if (!sortable) ShowMessage("results won't be sorted; not enough memory to do that.", false);
  // Lines never reached after a cancel keep this value and so end up behind the scored ones.
  for (int32_t i = 0; sortable && i < n; i++) values[i] = 1e10;
  ProgressGate gate = {0, false};
  const unsigned long start = AnalysisTicks();
  char text[kLineSize];
  bool canApply = true;  // refused once, not asked again for every line
  for (int32_t i = 0; i < n; i++) {
    if (ReadTextWindowLine(&t, i, text) != 0) continue;
    bool rated = false;
    double value = LoopLineScore(t.kind, text, loopSortKey, &rated);
    if (!rated && canApply) {
      canApply = ApplyLoopLine(t, i) == 0;
      // Applying a line writes its rating to the file, so the line is read again for the score.
      // Each such step also changes the layer, which is left with the last loop built.
      if (canApply && ReadTextWindowLine(&t, i, text) == 0) value = LoopLineScore(t.kind, text, loopSortKey, &rated);
    }
    // A score that is no number sorts with the lines that cannot be read:
    // compared, it would stop the lines around it from passing one another.
    if (sortable) values[i] = std::isnan(value) ? 1e10 : value;
    if (AnalysisTicks() - start >= 300 && ProgressCancelled(&gate, 28, n, i)) break;
  }
  // Lines of equal score keep their order; the line offsets move with their
  // values.
  if (sortable && n > 1) {
    std::vector<std::pair<double, int32_t>> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) order[size_t(i)] = {values[i], t.offsets[i]};
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, int32_t> &a, const std::pair<double, int32_t> &b) {
                       return a.first < b.first;
                     });
    // The file's text stays in place; only the offsets are permuted. Scores 5, 2, 5 at offsets 0,
    // 80, 160 become 80, 0, 160.
    for (int32_t i = 0; i < n; i++) t.offsets[i] = order[size_t(i)].second;
  }
  EndProgress(&gate);
  free(values);
}

void LoopListClick(short slot, short x, short y) {
  TextFile &t = textFiles[slot];
  int32_t line;
  if (x < 0) line = t.selected;
  else if (y == 0) line = 0;
  else if (y > 37) line = t.firstVisible + y / kTextLineHeight - 4;
  else {
    WindowPtr w = textWindows[slot].window;
    const uint16_t key = LoopSortKeyAt(t.kind, x, y, short(w->portRect.right - w->portRect.left));
    if (key == 0) return;
    loopSortKey = key;
    SortLoopLines(slot);
    line = 0;
  }
  // Four rows are taken off for the header, so a click just under it can give a negative line.
  if (line < 0 || line >= t.count) return;
  if (ApplyLoopLine(t, line) != 0) return;
  t.selected = line;
  textWindowToRedraw = slot;
  redrawFlags |= 0x1 | 0x10;
  if (alignWindowSlot.window && AlignPlotHeight() > 0) redrawFlags |= 0x4;
  if (ramaWindowSlot.window) redrawFlags |= 0x8;
}

void TextWindowClick(short slot, short x, short y) {
  if (slot < 0 || slot >= kTextWindowCount || !textWindows[slot].window) return;
  if (lastLayerIndex < 0 || !LayerValid(controlLayer)) return;
  TextFile &t = textFiles[slot];
  // Handled before the line is computed, because these windows have a header that shifts their
  // lines.
  if (t.kind == kTextPhiPsiLoops || t.kind == kTextDatabaseLoops) {
    LoopListClick(slot, x, y);
    return;
  }
  const int32_t line = x < 0 ? t.selected : t.firstVisible + y / kTextLineHeight;
  if (line < 0 || line >= t.count) return;
  char text[kLineSize];
  if (ReadTextWindowLine(&t, line, text) != 0) return;
  if (t.kind == kTextFragments) {
    // The fragment takes the clicked line's residue types and rotamers.
    if (ApplyFragmentFit(controlLayer, text) == 0) redrawFlags |= 0x1 | 0x2 | 0x4;
    return;
  }
  if (strncmp(text, "CRYST1", 6) == 0) {
    LoadCellLine(text);
    return;
  }
  // Tested before the residue search, which could otherwise take the residue name and number of an
  // atom line with a blank chain and lose the atom that was clicked.
  if (strncmp(text, "ATOM ", 5) == 0 || strncmp(text, "HETATM", 6) == 0) {
    int32_t group;
    uint16_t atom;
    if (FindAtomLine(text, &group, &atom)) CentreOnLine(slot, line, group, atom);
    else ShowMessage(kClickOnly, false);
    return;
  }
  if (strncmp(text, "MTRIX", 5) == 0 || strncmp(text, "ORIGX", 5) == 0) {
    LoadMatrixLines(slot, line, text);
    return;
  }
  const int32_t group = FindResidueToken(text, controlLayer);
  if (group >= 0) {
    CentreOnLine(slot, line, group, 1);
    return;
  }
  if (IsCellMoveLine(text)) {
    MoveByCell(text);
    return;
  }
  const bool following = t.kind == kTextSymmetry && text[0] == '/';
  // Being the last meaning tried, a result of 1 here means that nothing recognised the line.
  if (ApplySymmetryLine(text, slot, line, following) != 0) ShowMessage(kClickOnly, false);
}

void MoveTextWindowSelection(short slot, short delta) {
  if (slot < 0 || slot >= kTextWindowCount || !textWindows[slot].window) return;
  TextFile &t = textFiles[slot];
  if (t.kind != kTextPhiPsiLoops && t.kind != kTextDatabaseLoops && t.kind != kTextFragments) return;
  int32_t line = t.selected > t.count ? 0 : t.selected + delta;
  if (line < 0 || line >= t.count) return;
  // Must be set before the call, since a click with negative x acts on the stored selection.
  t.selected = line;
  TextWindowClick(slot, -1, 0);
}
