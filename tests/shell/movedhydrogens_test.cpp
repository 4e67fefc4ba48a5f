// Every command that writes atom positions, names or the atom set of a
// layer ends the same way (1ubq, Compute Energy and Compute H-bonds first as
// a user does, the Ramachandran plot open): the layer is marked modified, so
// File > Quit asks; the hydrogens the energy set-up placed stay on their
// atoms in the layer and in the saved file, and the next energy is that of
// the same heavy atoms read afresh; the H-bonds and disulfides are those the
// atoms make; every point of the open plot stands at the layer's angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "building/loopdatabase.h"
#include "building/loopsearch.h"
#include "building/torsiontool.h"
#include "display/colours.h"
#include "model/distance.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/drag.h"
#include "shell/menubar.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "shell/tools/mutationtool.h"
#include "shell/menus.h"
#include "shell/undo.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loopresults.h"
#include "support/menucommands.h"
#include "support/pdbhydrogens.h"
#include "support/ramadrag.h"
#include "support/swappednames.h"
#include "windows/ramawindow.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// Tools > Compute Energy (Force Field) on the current layer, its terms
// dialog answered OK: the force-field total.
double ComputeEnergyAsUser() {
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  HeadlessAnswerDialog(1);
  HandleToolsMenu(6);
  const Layer &L = layerTable[controlLayer];
  return L.energy ? L.energy->energyTotals[kEnergyForceField] : NAN;
}

// The hydrogens of the table farther than a bond (1.2 A, 1.4 A from a
// sulfur) from their parent atoms.
std::vector<std::string> StrayHydrogensOfLayer(short layer) {
  std::vector<std::string> stray;
  const Layer &L = layerTable[layer];
  for (uint16_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
    const HydrogenEntry &e = L.hydrogens[h];
    const Group *g = L.groups[e.group];
    const double d = std::sqrt(SquaredDistance(e.position, GroupAtoms(g)[e.parentAtom]));
    const char *symbol = elementTable[L.atomRecords[e.group][e.parentAtom].element].symbol;
    const bool sulfur = symbol[0] == 'S' && symbol[1] == 0;
    if (!(d <= (sulfur ? 1.4 : 1.2)))
      stray.push_back(std::string(g->name) + g->number + " " + std::string(e.name, 4) + " " + std::to_string(d));
  }
  return stray;
}

// The heavy atoms of layer from put in place of those of the same residues
// in layer to (in the same order: the energy set-up renames a few); the
// number of groups of `to` that found none.
int CopyHeavyAtoms(short from, short to) {
  const Layer &F = layerTable[from], &T = layerTable[to];
  const uint32_t kPseudo = kGroupNTermPseudo | kGroupCTermPseudo;
  int unmatched = 0;
  for (int g = 0; g < T.groupCount; g++) {
    Group *G = T.groups[g];
    const Group *match = nullptr;
    for (int o = 0; o < F.groupCount && !match; o++) {
      const Group *O = F.groups[o];
      if (O->chain == G->chain && strcmp(O->number, G->number) == 0 && strncmp(O->name, G->name, 3) == 0 &&
          (O->flags & kPseudo) == (G->flags & kPseudo) && O->atomCount == G->atomCount)
        match = O;
    }
    if (match)
      std::copy(GroupAtoms(match), GroupAtoms(match) + G->atomCount, GroupAtoms(G));
    else
      unmatched++;
  }
  return unmatched;
}

// The H-bonds of the layer's table (its bad contacts left out), each as its
// two ends "group atom" in either order (the re-evaluation of one group
// writes its own end first), with an H for an atom of the hydrogen table;
// with heavyEnds, such an end is written as the atom the hydrogen is on (a
// group whose hydrogens were dropped bonds from that atom), once.
std::vector<std::string> HBondsOfLayer(short layer, bool heavyEnds = false) {
  std::vector<std::string> bonds;
  const Layer &L = layerTable[layer];
  auto end = [&](uint16_t group, bool hydrogen, uint16_t atom) {
    if (!hydrogen) return std::to_string(group) + " " + std::to_string(atom);
    if (!heavyEnds || !L.hydrogens || atom >= L.hydrogenCount)
      return std::to_string(group) + " H" + std::to_string(atom);
    return std::to_string(L.hydrogens[atom].group) + " " + std::to_string(L.hydrogens[atom].parentAtom);
  };
  for (uint16_t i = 0; L.hbonds && i < L.hbondCount; i++) {
    const HBondEntry &e = L.hbonds[i];
    if (e.colourIndex == colourIndexTable[kColourClash]) continue;
    const std::string a = end(e.groupA, e.aIsHydrogen, e.atomA), b = end(e.groupB, e.bIsHydrogen, e.atomB);
    bonds.push_back(std::min(a, b) + " - " + std::max(a, b));
  }
  std::sort(bonds.begin(), bonds.end());
  if (heavyEnds) bonds.erase(std::unique(bonds.begin(), bonds.end()), bonds.end());
  return bonds;
}

// Each cysteine's partner (-1 none) and disulfide mark.
std::vector<std::string> DisulfidesOfLayer(short layer) {
  std::vector<std::string> marks;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code == 'C')
      marks.push_back(std::string(L.groups[g]->number) + " " + std::to_string(L.groups[g]->disulfidePartner) +
                      ((L.groups[g]->flags & kGroupDisulfide) ? " SS" : ""));
  return marks;
}

struct MovingCommand {
  const char *name;
  std::function<void()> run;
  bool keepsEveryHydrogen;  // the command drops none (the torsion tool drops its residue's)
  std::vector<SwappedNames> swapped = {};  // names exchanged in the file before it is loaded
  const char *structure = nullptr;         // a fixture of its own in place of the suite's
  // The energy is that of the heavy atoms read afresh; not after a
  // minimisation, whose hydrogens moved with the rest and stay where it took
  // them, where a fresh read places them ideally.
  bool energyAsAfresh = true;
  // The command changes what File > Save > Layer writes, so File > Quit and
  // Close ask first (turning the view alone does not).
  bool marksLayer = true;
};

// The torsion edit, the plot and the layers closed.
void CloseWhatTheCommandsLeft() {
  EndTorsionTool();
  DisposeWindowRef(&ramaWindowSlot);
  FreeRamaPlotPoints();
  CloseLoadedLayers();
}

// 1ubq, whose hydrogens the energy set-up places.
class MovedHydrogens : public testing::TestWithParam<MovingCommand> {
 protected:
  std::string folder;
  std::string original;  // the structure's text before any names were exchanged
  void SetUp() override {
    folder = ResetLayerState("movedhydrogens");
    UseProgramDialogs();
    // The colours as the program sets them at start: the bad contacts'
    // entries are told from the H-bonds' by theirs.
    UpdateColorIndices();
    std::string path = GetParam().structure ? FixturePath(GetParam().structure) : Fixture();
    original = ReadWholeFile(path);
    if (!GetParam().swapped.empty()) {
      WriteWholeFile(folder + "/swapped.pdb", WithSwappedNames(ReadWholeFile(path), GetParam().swapped));
      path = folder + "/swapped.pdb";
    }
    ASSERT_EQ(LoadForTest(path), 1);
    controlLayer = referenceLayer = 0;
    undoKind = redoKind = 0;
    moveCTermPart = 1;
  }
  void TearDown() override { CloseWhatTheCommandsLeft(); }
  virtual std::string Fixture() { return FixturePath("1ubq.pdb"); }
  void CheckCommand(const MovingCommand &c);
};

// The first model of 1d3z, ubiquitin with every hydrogen in the file: they
// are kept through the energy set-up and saved as read.
class MovedFileHydrogens : public MovedHydrogens {
 protected:
  std::string Fixture() override {
    std::istringstream in(ReadWholeFile(FixturePath("1d3z.pdb")));
    std::string line, text;
    while (std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0)
      if (line.compare(0, 6, "MODEL ") != 0) text += line + "\n";
    WriteWholeFile(folder + "/1d3z-1.pdb", text + "END\n");
    return folder + "/1d3z-1.pdb";
  }
};

// Selects residues first..last (numbers) of layer 0, as Find Sequence does.
void SelectNumbers(int first, int last) {
  SelectNone(0, 0);
  SelectGroupIndexRange(0, AminoAcidNumbered(first), AminoAcidNumbered(last));
}

// Selects the groups of chain of layer 0 alone.
void SelectChain(char chain) {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    if (L.groups[g]->chain == chain) L.groups[g]->flags |= kGroupSelected;
    else L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  }
}

// The Ramachandran plot's drag of residue number's point to (x, y).
void DragPlotPoint(int number, short x, short y) {
  ASSERT_EQ(OpenRamaPlotOfEveryGroup(0), 0);
  DragRamaPoint(0, AminoAcidNumbered(number), x, y);
}

// Clicks of the torsion tool's arrow at (x, y) of the tool window, each a
// quick click (its release queued with the press), which turns one degree.
void ClickTorsionArrow(short x, short y, int clicks) {
  for (int i = 0; i < clicks; i++) {
    const Point where = {y, x};
    HeadlessMouseDown(where);
    EventRecord e;
    GetNextEvent(mDownMask, &e);
    HeadlessMouseUp(where);
    ASSERT_EQ(TorsionArrowClick(x, y), 0);
  }
}

// The torsion tool's edit opened on residue number.
void StartTorsionToolOn(int number) {
  torsionLayer = 0;
  torsionGroup = AminoAcidNumbered(number);
  torsionHetEdit = 0;
  StartTorsionEdit();
  ASSERT_TRUE(torsionToolActive);
}

// The torsion tool on residue number: phi turned back and psi forward by
// degrees with the tool window's arrows, then the edit kept or, after an
// energy computed meanwhile (which places hydrogens on the turned atoms),
// discarded.
void TurnWithTorsionTool(int number, int degrees, bool keep) {
  StartTorsionToolOn(number);
  if (testing::Test::HasFatalFailure()) return;
  ClickTorsionArrow(405, 40, degrees);  // phi, backwards
  ClickTorsionArrow(425, 52, degrees);  // psi, forwards
  if (keep) {
    AcceptTorsionEdit();
  } else {
    ASSERT_TRUE(std::isfinite(ComputeEnergyAsUser()));
    RestoreTorsionEdit();
  }
}

// The torsion tool on residue number: chi turned forward by degrees with the
// tool window's arrow, then the edit kept.
void TurnChiWithTorsionTool(int number, int chi, int degrees) {
  StartTorsionToolOn(number);
  if (testing::Test::HasFatalFailure()) return;
  ClickTorsionArrow(488, short(5 + 10 * (chi - 1)), degrees);
  AcceptTorsionEdit();
}

// The pick slot of atom a of residue number of layer 0, as a click fills it.
PickSlot AtomOfResidue(int number, int16_t a) {
  const uint16_t g = AminoAcidNumbered(number);
  return PickSlot{0, GroupAtoms(layerTable[0].groups[g])[a], g, a};
}

// A drag in the 3D view with the mouse (press, steps of dx, dy, release),
// rotating or translating what the drag moves.
void DragInView(int32_t (*drag)(short, short, short, bool, bool, bool), short dx, short dy) {
  drag(1, 0, 0, false, false, false);
  for (int i = 0; i < 5; i++) drag(0, dx, dy, false, false, false);
  drag(1, 0, 0, false, false, false);
}

// Chain B alone dragged in the view, the drags moving the selection.
void DragChainBInView(int32_t (*drag)(short, short, short, bool, bool, bool), short dx, short dy) {
  moveSelectionOnly = 1;
  SelectChain('B');
  DragInView(drag, dx, dy);
  moveSelectionOnly = 0;
}

// The Ramachandran plot of layer 0 opened as the user opens it, the
// selection left as it was.
void OpenPlotKeepingSelection() {
  SaveSelection(0);
  ASSERT_EQ(OpenRamaPlotOfEveryGroup(0), 0);
  RestoreSelection(0);
}

// The points of the open plot that Wind > Ramachandran Plot, which builds
// the plot afresh from the layer's angles, puts elsewhere: "group x,y ->
// x,y".  A pixel apart is the same angle (a dragged point stays under the
// pointer, its angle truncated the other way).
std::vector<std::string> PlotPointsOffTheLayersAngles() {
  if (!ramaWindowSlot.window || !ramaPlotPoints) return {"no plot open"};
  const std::vector<int16_t> shown(ramaPlotPoints, ramaPlotPoints + 2 * ramaPlotPointCount);
  HandleWindowMenu(6);
  std::vector<std::string> off;
  if (shown.size() != 2u * ramaPlotPointCount) return {"the plot has other groups than the layer"};
  for (uint16_t g = 0; g < ramaPlotPointCount; g++)
    if (std::abs(shown[2 * g] - ramaPlotPoints[2 * g]) > 1 ||
        std::abs(shown[2 * g + 1] - ramaPlotPoints[2 * g + 1]) > 1)
      off.push_back(std::to_string(g) + " " + std::to_string(shown[2 * g]) + "," + std::to_string(shown[2 * g + 1]) +
                    " -> " + std::to_string(ramaPlotPoints[2 * g]) + "," + std::to_string(ramaPlotPoints[2 * g + 1]));
  return off;
}

// The heavy atoms named in swapped whose place in the PDB text saved differs
// from the one they have in original (more than the last decimal).
std::vector<std::string> HeavyAtomsElsewhere(const std::string &saved, const std::string &original,
                                             const std::vector<SwappedNames> &swapped) {
  auto places = [&](const std::string &pdb) {
    std::vector<std::pair<std::string, Point3D>> found;
    std::istringstream in(pdb);
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() < 54 || line.compare(0, 4, "ATOM") != 0 || line[12] == 'H' || line[13] == 'H') continue;
      for (const SwappedNames &t : swapped)
        if (line.compare(17, 9, t.residue) == 0)
          found.push_back({line.substr(17, 9) + line.substr(12, 4),
                           Point3D{atof(line.substr(30, 8).c_str()), atof(line.substr(38, 8).c_str()),
                                   atof(line.substr(46, 8).c_str())}});
    }
    return found;
  };
  const auto now = places(saved), before = places(original);
  std::vector<std::string> elsewhere;
  for (const auto &b : before) {
    auto n = std::find_if(now.begin(), now.end(), [&](const auto &e) { return e.first == b.first; });
    if (n == now.end() || std::sqrt(SquaredDistance(n->second, b.second)) > 0.002) elsewhere.push_back(b.first);
  }
  if (before.empty()) elsewhere.push_back("none of the atoms in the original");
  return elsewhere;
}

void MovedHydrogens::CheckCommand(const MovingCommand &c) {
  ASSERT_TRUE(std::isfinite(ComputeEnergyAsUser()));
  const int placed = layerTable[0].hydrogenCount;
  ASSERT_GT(placed, 100) << "no hydrogens to follow";
  HandleToolsMenu(1);  // Compute H-bonds
  ASSERT_GT(HBondsOfLayer(0).size(), 0u);
  OpenPlotKeepingSelection();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(layerTable[0].modified);
  c.run();
  if (HasFatalFailure()) return;
  EXPECT_EQ(layerTable[0].modified, c.marksLayer) << "whether File > Quit asks before the layer is lost";
  EXPECT_EQ(PlotPointsOffTheLayersAngles(), std::vector<std::string>{});
  EXPECT_EQ(StrayHydrogensOfLayer(0), std::vector<std::string>{});
  if (c.keepsEveryHydrogen) {
    EXPECT_EQ(layerTable[0].hydrogenCount, placed);
  }
  const std::string saved = folder + "/moved.pdb";
  ASSERT_EQ(SaveLayerToFile(0, saved.c_str(), true), 0);
  const std::string text = ReadWholeFile(saved);
  if (!c.swapped.empty()) EXPECT_EQ(HeavyAtomsElsewhere(text, original, c.swapped), std::vector<std::string>{});
  // The H-bonds and disulfides the layer keeps are those its atoms make: of
  // the H-bonds, none, or some (the torsion tool shows those of the group it
  // turns), or all, of those found afresh; the disulfides those found afresh.
  // The torsion tool and the mutation judge their residue's bonds from its
  // heavy atoms, as the layer's table, which has hydrogens, does not: a bond
  // not found afresh stands when its two heavy atoms are within 3.5 A.
  const std::vector<std::string> hbonds = HBondsOfLayer(0, true), disulfides = DisulfidesOfLayer(0);
  DetectSSBonds(0);
  EXPECT_EQ(disulfides, DisulfidesOfLayer(0));
  HandleToolsMenu(1);
  const std::vector<std::string> afresh = HBondsOfLayer(0, true);
  std::vector<std::string> stale;
  for (const std::string &b : hbonds) {
    if (std::binary_search(afresh.begin(), afresh.end(), b)) continue;
    int ga = -1, aa = -1, gb = -1, ab = -1;
    const Layer &L = layerTable[0];
    if (sscanf(b.c_str(), "%d %d - %d %d", &ga, &aa, &gb, &ab) != 4 || ga >= L.groupCount || gb >= L.groupCount ||
        aa >= L.groups[ga]->atomCount || ab >= L.groups[gb]->atomCount ||
        SquaredDistance(GroupAtoms(L.groups[ga])[aa], GroupAtoms(L.groups[gb])[ab]) > 3.5 * 3.5)
      stale.push_back(b);
  }
  EXPECT_EQ(stale, std::vector<std::string>{}) << "H-bonds the atoms no longer make";
  int inFile = 0;
  EXPECT_EQ(StrayAddedAtoms(text, &inFile), std::vector<std::string>{});
  EXPECT_EQ(HydrogensOffTheirNamedAtoms(text), std::vector<std::string>{});
  EXPECT_NE(text.find(" OXT "), std::string::npos);
  EXPECT_GT(inFile, 0);
  // The same heavy atoms read afresh, given back the digits the file's three
  // decimals left out (the clashes some commands make weigh them) before
  // either energy: the energy's own scaling may move the last digit, and a
  // helix of ideal angles puts a histidine's choice of tautomer on that edge.
  WriteWholeFile(folder + "/again.pdb", WithoutHydrogens(text));
  ASSERT_EQ(LoadForTest(folder + "/again.pdb"), 1);
  ASSERT_EQ(CopyHeavyAtoms(0, 1), 0) << "the reread layer has other residues";
  controlLayer = 0;
  const double energy = ComputeEnergyAsUser();
  EXPECT_EQ(StrayHydrogensOfLayer(0), std::vector<std::string>{});
  controlLayer = 1;
  const double fresh = ComputeEnergyAsUser();
  ASSERT_TRUE(std::isfinite(fresh));
  if (c.energyAsAfresh) EXPECT_NEAR(energy, fresh, 0.01 + 1e-6 * std::fabs(fresh));
}

TEST_P(MovedHydrogens, StayOnTheirAtomsInTheLayerTheFileAndTheEnergy) { CheckCommand(GetParam()); }
TEST_P(MovedFileHydrogens, StayOnTheirAtomsInTheLayerTheFileAndTheEnergy) { CheckCommand(GetParam()); }

// Lys 33 to Gly 35 built again between Asp 32 and Ile 36 and the first line
// applied as its click in the result window does; rating the loop applied
// places the hydrogens on it.
void ApplyBuiltLoop() {
  ASSERT_EQ(BuildLoopByPhiPsi(0, AminoAcidNumbered(32), 4), 0);
  ASSERT_GT(loopsFoundCount, 0u);
  ApplyLoopResultLine(pathBuffer, kLoopBuildFile, 0, ApplyPhiPsiLoop);
  ASSERT_EQ(undoKind, kUndoLoopApplied);
}

// Six residues after Thr 7 from the shipped loop database: the second loop
// found where there is one (the first is 1ubq's own), applied.
void ApplyDatabaseLoopLine() {
  ASSERT_EQ(ScanLoopDatabase(0, AminoAcidNumbered(7), 7), 0);
  ASSERT_GT(loopsFoundCount, 0u);
  ApplyLoopResultLine(pathBuffer, kLoopDatabaseFile, loopsFoundCount > 1, ApplyDatabaseLoop);
  ASSERT_EQ(undoKind, kUndoLoopApplied);
}

// Edit > Undo, then Edit > Redo, of what the undo record holds.
void UndoThenRedo() {
  UndoLastAction();
  ASSERT_EQ(StrayHydrogensOfLayer(0), std::vector<std::string>{}) << "after the undo";
  ASSERT_EQ(PlotPointsOffTheLayersAngles(), std::vector<std::string>{}) << "after the undo";
  RedoLastAction();
}

// Tools > Fix Atoms Nomenclature on the current layer: at least two
// residues put right.
void FixNomenclatureAsUser() {
  shownMessages.clear();
  HandleToolsMenu(22);
  ASSERT_EQ(shownMessages.size(), 1u);
  const std::string &m = shownMessages[0];
  ASSERT_NE(m.find("Nb of problems fixed: "), std::string::npos) << m;
  EXPECT_GE(atoi(m.c_str() + m.find_last_of('(') + 1), 2) << m;
}

// Residues 160 to 213 of chain L of the Fab, which hold Cys 194 bonded to
// Cys 134 before them and His 189 and 198, selected with the OXT group that
// ends the chain.
void SelectFabLightChainEnd() {
  const Layer &L = layerTable[0];
  uint16_t last = AminoAcidNumbered(213);
  if (last + 1 < L.groupCount && (L.groups[last + 1]->flags & kGroupCTermPseudo)) last++;
  SelectNone(0, 0);
  SelectGroupIndexRange(0, AminoAcidNumbered(160), last);
}

// Move Selection: the end of chain L dragged in the view, then, when asked,
// Edit > Undo.
void MoveFabLightChainEnd(bool undo) {
  moveSelectionOnly = 1;
  SelectFabLightChainEnd();
  DragInView(DragTranslate, 1, 0);
  if (undo) {
    EXPECT_NE(undoKind, 0);
    UndoLastAction();
  }
  moveSelectionOnly = 0;
}

// Tools > Apply Transformation on the end of chain L: a turn of 5 degrees
// about z through C of Val 159, where the selection's peptide bond starts,
// which stays as long.
void TurnFabLightChainEnd() {
  const double c = std::cos(5 * M_PI / 180), s = std::sin(5 * M_PI / 180);
  const double x = 25.165, y = 19.490;
  const double turn[12] = {c, -s, 0, s, c, 0, 0, 0, 1, x - (c * x - s * y), y - (s * x + c * y), 0};
  std::copy(turn, turn + 12, transformMatrix);
  matrixAllLayers = 0;
  SelectFabLightChainEnd();
  HeadlessAnswerDialog(1);
  HandleToolsMenu(18);
}

// Every command that moves atoms of a layer.  The fits (Fit Molecules,
// Improve and Magic Fit) move the layer through the routine Reset
// Orientation moves it with.  Tools > Shake Selected Groups has no row: it
// moves each hydrogen by a draw of its own, off its bond.
const MovingCommand kMovingCommands[] = {
    MovingCommand{"NothingMoved", [] {}, true, {}, nullptr, true, false},
    MovingCommand{"HelixOnKTITLEMovingTheCTermPart",
                  [] {
                    SelectNumbers(11, 16);
                    HandleSetPhiPsiMenu(1);
                  },
                  true},
    MovingCommand{"StrandOnKTITLEMovingTheNTermPart",
                  [] {
                    moveCTermPart = 0;
                    SelectNumbers(11, 16);
                    HandleSetPhiPsiMenu(2);
                  },
                  true},
    MovingCommand{"HelixOnEveryResidue",
                  [] {
                    SelectAll(0, 0);
                    HandleSetPhiPsiMenu(1);
                  },
                  true},
    MovingCommand{"RamachandranDrag", [] { DragPlotPoint(31, 100, 90); }, true},
    MovingCommand{"UndoAndRedoOfARamachandranDrag",
                  [] {
                    DragPlotPoint(31, 100, 90);
                    if (testing::Test::HasFatalFailure()) return;
                    // The energy places hydrogens on the dragged atoms; Undo
                    // turns the torsions back and Redo forth again, and the
                    // hydrogens must follow both.
                    ASSERT_TRUE(std::isfinite(ComputeEnergyAsUser()));
                    ASSERT_EQ(undoKind, 5);
                    UndoLastAction();
                    ASSERT_EQ(StrayHydrogensOfLayer(0), std::vector<std::string>{}) << "after the undo";
                    RedoLastAction();
                  },
                  true},
    MovingCommand{"TorsionToolBackboneKept", [] { TurnWithTorsionTool(31, 20, true); }, false},
    MovingCommand{"TorsionToolBackboneDiscarded", [] { TurnWithTorsionTool(31, 20, false); }, false},
    MovingCommand{"TorsionToolNTermPart",
                  [] {
                    moveCTermPart = 0;
                    TurnWithTorsionTool(40, 20, true);
                  },
                  false},
    MovingCommand{"BuildLoopApplied", [] { ApplyBuiltLoop(); }, false},
    MovingCommand{"BuildLoopAppliedThenUndone",
                  [] {
                    ApplyBuiltLoop();
                    if (testing::Test::HasFatalFailure()) return;
                    UndoLastAction();
                  },
                  false},
    MovingCommand{"BuildLoopAppliedUndoneRedone",
                  [] {
                    ApplyBuiltLoop();
                    if (testing::Test::HasFatalFailure()) return;
                    UndoThenRedo();
                  },
                  false},
    MovingCommand{"DatabaseLoopApplied", [] { ApplyDatabaseLoopLine(); }, false},
    MovingCommand{"DatabaseLoopAppliedThenUndone",
                  [] {
                    ApplyDatabaseLoopLine();
                    if (testing::Test::HasFatalFailure()) return;
                    UndoLastAction();
                  },
                  false},
    MovingCommand{"DatabaseLoopAppliedUndoneRedone",
                  [] {
                    ApplyDatabaseLoopLine();
                    if (testing::Test::HasFatalFailure()) return;
                    UndoThenRedo();
                  },
                  false},
    // Arg 42 and Phe 45 at least, named the other way round.
    MovingCommand{"FixAtomsNomenclature", FixNomenclatureAsUser, true, UbiquitinTwinsSwapped()},
    // Leu 67 and Leu 69, whose methyls are named by Val's rule.
    MovingCommand{"FixAtomsNomenclatureOfLeu", FixNomenclatureAsUser, true, UbiquitinLeucinesSwapped()},
    MovingCommand{"SetPhiPsiOtherPsiOnly",
                  [] {
                    SelectNumbers(31, 31);
                    HeadlessAnswerDialogText(5, "100");  // psi; phi and omega left empty
                    HeadlessAnswerDialog(1);
                    HandleSetPhiPsiMenu(3);
                  },
                  true},
    MovingCommand{"TorsionToolChiOfTyr59", [] { TurnChiWithTorsionTool(59, 2, 30); }, false},
    MovingCommand{"MutationOfLys27",
                  [] {
                    MutateTool(true, -1);
                    pickStage = 0;
                    pickSlots[0] = AtomOfResidue(27, 1);
                    MutateTool(true, -1);
                    ASSERT_TRUE(mutationActive);
                    HeadlessAnswerAlert(1);  // Accept
                    MutateTool(true, -1);
                    EndPickMode();
                  },
                  false},
    MovingCommand{"AddResidueAfterGly76",
                  [] {
                    ChooseMenuCommand(kBuildMenu, 9);
                    pickSlots[pickStage] = AtomOfResidue(76, 2);
                    AddResidueTool();
                    EndPickMode();
                  },
                  false},
    MovingCommand{"MinimisationOfThreeResidues",
                  [] {
                    SelectNumbers(20, 22);
                    for (JobStep &pass : emSchedule) pass.enabled = 0;
                    emSchedule[0] = JobStep{1, 3, 1};
                    emTerms &= ~0x80;  // no report window
                    HandleToolsMenu(7);
                  },
                  false, {}, nullptr, false},
    MovingCommand{"RotateEverythingInTheView", [] { DragInView(DragRotate, 7, 3); }, true, {}, nullptr, true, false},
    MovingCommand{"ViewFromTopThenBottom",
                  [] {
                    HandleViewMenu(2);
                    HandleViewMenu(3);
                  },
                  true, {}, nullptr, true, false},
    MovingCommand{"RotateEverythingThenResetOrientation",
                  [] {
                    DragInView(DragRotate, 7, 3);
                    HandleEditMenu(21);
                  },
                  true, {}, nullptr, true, false},
};
// Commands on structures of their own.  The side-chain fixes on a histidine
// whose new side chain takes the other tautomer (His 68 of ubiquitin has the
// same either way): the next set-up chooses it again; both rebuild the
// hydrogen table from the force field's.  One chain of the protease dimer
// moved a little against the other (a part of a chain moved would break its
// peptide bonds, which a fresh read no longer joins): the hydrogens that
// answer to the other chain are placed afresh.
const MovingCommand kOwnStructureCommands[] = {
    MovingCommand{"QuickSideChainFix",
                  [] {
                    SelectNumbers(197, 199);  // chain L of the Fab
                    HandleFixSidechainsMenu(1);
                  },
                  false, {}, "1a0q.pdb"},
    MovingCommand{"ExhaustiveSideChainFix",
                  [] {
                    SelectNumbers(54, 55);  // il2 brings its own hydrogens
                    HandleFixSidechainsMenu(2);
                  },
                  false, {}, "il2.pdb"},
    MovingCommand{"RotateOneChainInTheView", [] { DragChainBInView(DragRotate, 1, 1); }, true, {}, "1hpv.pdb"},
    MovingCommand{"TranslateOneChainInTheView", [] { DragChainBInView(DragTranslate, 4, 2); }, true, {}, "1hpv.pdb"},
    MovingCommand{"ApplyTransformationToOneChain",
                  [] {
                    // A small turn and shift: the chains still touch, not collide.
                    const double c = std::cos(0.02), s = std::sin(0.02);
                    const double turn[12] = {c, -s, 0, s, c, 0, 0, 0, 1, -0.5, 0.2, -0.3};
                    std::copy(turn, turn + 12, transformMatrix);
                    matrixAllLayers = 0;
                    SelectChain('B');
                    HeadlessAnswerDialog(1);
                    HandleToolsMenu(18);
                  },
                  true, {}, "1hpv.pdb"},
    // Part of a chain moved a little, across a disulfide: the peptide bond
    // at the junction stays joined, the angles beside it change.
    MovingCommand{"MoveSelectionAcrossADisulfide", [] { MoveFabLightChainEnd(false); }, true, {}, "1a0q.pdb"},
    MovingCommand{"MoveSelectionAcrossADisulfideThenUndone", [] { MoveFabLightChainEnd(true); }, true, {},
                  "1a0q.pdb"},
    MovingCommand{"ApplyTransformationAcrossADisulfide", TurnFabLightChainEnd, true, {}, "1a0q.pdb"},
    MovingCommand{"ApplyTransformationAcrossADisulfideUndoneRedone",
                  [] {
                    TurnFabLightChainEnd();
                    ASSERT_EQ(undoKind, 8);
                    UndoThenRedo();
                  },
                  true, {}, "1a0q.pdb"},
};
std::string CommandName(const testing::TestParamInfo<MovingCommand> &i) { return i.param.name; }

// ---- After a torsion change the layer's H-bonds and disulfides are those
// its atoms make: the H-bond table dropped or the one found afresh, the
// disulfides those found afresh.  On il2, its H-bonds computed first, with
// Cys 58 and Cys 105 bonded: each change parts them.

struct TorsionChange {
  const char *name;
  std::function<void()> run;
};

class TorsionChangeBonds : public testing::TestWithParam<TorsionChange> {
 protected:
  void SetUp() override {
    const std::string folder = ResetLayerState("torsionchangebonds");
    UseProgramDialogs();
    // The colours as the program sets them at start: the bad contacts'
    // entries are told from the H-bonds' by theirs.
    UpdateColorIndices();
    ASSERT_NE(colourIndexTable[kColourClash], colourIndexTable[kColourStrongHBond]);
    ASSERT_NE(colourIndexTable[kColourClash], colourIndexTable[kColourWeakHBond]);
    // Without its hydrogens: the torsion tool would drop every H-bond of a
    // layer that has them as it opens.
    WriteWholeFile(folder + "/il2.pdb", WithoutHydrogens(ReadWholeFile(FixturePath("il2.pdb"))));
    ASSERT_EQ(LoadForTest(folder + "/il2.pdb"), 1);
    controlLayer = referenceLayer = 0;
    moveCTermPart = 1;
  }
  void TearDown() override { CloseWhatTheCommandsLeft(); }
};

TEST_P(TorsionChangeBonds, LeaveTheHBondsAndDisulfidesTheAtomsMake) {
  HandleToolsMenu(1);  // Compute H-bonds
  ASSERT_GT(HBondsOfLayer(0).size(), 0u);
  const std::vector<std::string> bonded = DisulfidesOfLayer(0);
  GetParam().run();
  if (HasFatalFailure()) return;
  const std::vector<std::string> hbonds = HBondsOfLayer(0), disulfides = DisulfidesOfLayer(0);
  DetectSSBonds(0);
  EXPECT_EQ(disulfides, DisulfidesOfLayer(0));
  EXPECT_NE(DisulfidesOfLayer(0), bonded) << "the change left Cys 58 and Cys 105 bonded";
  ComputeLayerHBonds(0);
  if (!hbonds.empty()) EXPECT_EQ(hbonds, HBondsOfLayer(0));
}

const TorsionChange kTorsionChanges[] = {
    // Residue 103 turned, Cys 105 with the part after it.
    TorsionChange{"RamachandranDrag", [] { DragPlotPoint(103, 100, 90); }},
    TorsionChange{"TorsionToolBackbone", [] { TurnWithTorsionTool(103, 30, true); }},
    TorsionChange{"TorsionToolChi", [] { TurnChiWithTorsionTool(58, 1, 90); }},
};
INSTANTIATE_TEST_SUITE_P(Changes, TorsionChangeBonds, testing::ValuesIn(kTorsionChanges),
                         [](const testing::TestParamInfo<TorsionChange> &i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Commands, MovedHydrogens, testing::ValuesIn(kMovingCommands), CommandName);
INSTANTIATE_TEST_SUITE_P(Commands, MovedFileHydrogens, testing::ValuesIn(kMovingCommands), CommandName);
INSTANTIATE_TEST_SUITE_P(OwnStructures, MovedHydrogens, testing::ValuesIn(kOwnStructureCommands), CommandName);

}  // namespace
