// The energy driver on a small real peptide (residues 1-3 of ubiquitin): the
// report and its counter, the range, cut-off and restraint cases, the
// steepest-descent schedule and what it may move, and the Tools commands.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "shell/commands/energy.h"
#include "shell/menus.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/dialogs.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// Residues 1 to 3 of 1ubq; with strain, residue 2's CB pulled 0.4 A away.
std::string Tripeptide(bool strain) {
  std::string text, line;
  FILE *f = fopen(FixturePath("1ubq.pdb").c_str(), "r");
  char buf[256];
  while (f && fgets(buf, sizeof buf, f)) {
    line = buf;
    if (line.compare(0, 4, "ATOM") != 0 || atoi(line.substr(22, 4).c_str()) > 3) continue;
    if (strain && line.substr(12, 4) == " CB " && atoi(line.substr(22, 4).c_str()) == 2) {
      char x[16];
      snprintf(x, sizeof x, "%8.3f", atof(line.substr(30, 8).c_str()) + 0.4);
      line.replace(30, 8, x);
    }
    text += line;
  }
  if (f) fclose(f);
  return text + "END\n";
}

std::vector<Point3D> HeavyAtoms(short layer) {
  std::vector<Point3D> v;
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) v.push_back(GroupAtoms(L.groups[g])[a]);
  return v;
}

double Largest(const std::vector<Point3D> &a, const std::vector<Point3D> &b) {
  double d = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    d = std::fmax(d, std::fabs(a[i].x - b[i].x) + std::fabs(a[i].y - b[i].y) + std::fabs(a[i].z - b[i].z));
  return d;
}

int GroupNumbered(const char *number) {
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++)
    if (strcmp(L.groups[g]->number, number) == 0 && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)))
      return g;
  return -1;
}

struct Step {
  uint16_t index;
  float energy;
  double next;
};
std::vector<Step> steps;
void Record(uint16_t i, float e, double next) { steps.push_back({i, e, next}); }

class EnergyDriver : public ::testing::Test {
 protected:
  std::string folder;
  void Load(bool strain) {
    FreeForceField();
    folder = ResetLayerState("energydriver");
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    WriteWholeFile(folder + "/tri.pdb", Tripeptide(strain));
    ASSERT_EQ(LoadAllModelsQuietly((folder + "/tri.pdb").c_str()), 1);
    controlLayer = 0;
    steps.clear();
    minimizeStepHook = Record;
  }
  void SetUp() override { Load(false); }
  void TearDown() override {
    minimizeStepHook = nullptr;
    CloseLoadedLayers();
    FreeForceField();  // the next reset only forgets the tables
  }
  uint16_t Count() const { return layerTable[0].groupCount; }
};

TEST_F(EnergyDriver, GoldenReportAndItsCounter) {
  float total = ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(std::string(energyReportPath), folder + "/tri.E1");
  std::string report = ReadWholeFile(energyReportPath);
  std::string golden = ReadWholeFile(std::string(CELVANE_SOURCE_DIR) + "/tests/forcefield/golden/tri.E");
  EXPECT_EQ(report, golden);
  // The record holds each residue's TOTAL and the force-field total.
  const Layer &L = layerTable[0];
  ASSERT_NE(L.energy, nullptr);
  EXPECT_EQ(L.energy->energyTotals[kEnergyForceField], total);
  EXPECT_EQ(energyPlotKind, kEnergyForceField);
  char line[32];
  snprintf(line, sizeof line, "E=%12.3f\n", double(L.energy->residueEnergies[kEnergyForceField][GroupNumbered("2")].energy));
  EXPECT_NE(report.find(std::string("GLN  A   2")), std::string::npos);
  EXPECT_NE(report.find(line), std::string::npos) << line;
  // The second preparation puts the hydrogens back from the table: the same energy.
  EXPECT_EQ(ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore), total);
  EXPECT_EQ(std::string(energyReportPath), folder + "/tri.E2");
  EXPECT_EQ(energyReportCounter, 2u);
  // An unwritable folder: the message, the same total, the record untouched.
  float kept = L.energy->energyTotals[kEnergyForceField];
  L.energy->energyTotals[kEnergyForceField] = 12345;
  snprintf(userFolder, sizeof userFolder, "%s/missing/folder", folder.c_str());
  ResetHeadlessDialogs();
  EXPECT_EQ(ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore), kept);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Cannot write file of computed Energies");
  EXPECT_EQ(L.energy->energyTotals[kEnergyForceField], 12345);
  EXPECT_EQ(energyReportCounter, 3u);
}

// The report names the parameter set that every shipped parameter file
// carries in its header ("... (GROMOS96 43A1, from ...") and the charges,
// which are not that set's: neutral groups, as in vacuo.
TEST_F(EnergyDriver, ReportNamesTheParameterSetOfTheShippedFiles) {
  ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore);
  std::string head = ReadWholeFile(energyReportPath);
  head = head.substr(0, head.find('\n'));
  for (const char *file : {"bonds.prm", "angles.prm", "improper.prm", "torsion.prm", "nonbonds.prm", "nbondsel.prm"}) {
    std::string header = ReadWholeFile(std::string(CELVANE_SOURCE_DIR) + "/_stuff_/grmparam/" + file);
    size_t k = header.find("(GROMOS96 ");
    ASSERT_NE(k, std::string::npos) << file;
    std::string set = header.substr(k + 10, header.find(',', k) - k - 10);
    EXPECT_NE(head.find("with the GROMOS96 " + set + " bonded and Lennard-Jones parameters"), std::string::npos)
        << file << ": " << head;
  }
  EXPECT_NE(head.find("neutral charge groups for the charged side chains and chain ends"), std::string::npos) << head;
}

// A new run numbers its reports from 1 again: a report an earlier run left
// is kept and the next free number taken; the path is shown, as no text
// window can show the report yet.
TEST_F(EnergyDriver, AnEarlierRunsReportIsKeptAndThePathShown) {
  WriteWholeFile(folder + "/tri.E1", "an earlier run\n");
  WriteWholeFile(folder + "/tri.E3", "another\n");
  energyReportCounter = 0;
  // The report is shown in a text window; with every text window taken the
  // path is said instead.
  ResetHeadlessDialogs();
  ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(std::string(energyReportPath), folder + "/tri.E2");
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(TextWindowTitles(), std::vector<std::string>{folder + "/tri.E2"});
  ResetHeadlessDialogs();
  textWindowCount = kTextWindowCount;
  ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(std::string(energyReportPath), folder + "/tri.E4");
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_EQ(shownMessages[1], "The computed energies are in the file: " + folder + "/tri.E4");
  textWindowCount = 1;
  EXPECT_EQ(ReadWholeFile(folder + "/tri.E1"), "an earlier run\n");
  EXPECT_EQ(ReadWholeFile(folder + "/tri.E3"), "another\n");
  EXPECT_EQ(energyReportCounter, 4u);
}

// Per-residue results stored without a report, as the Align window's plot
// asks for them; a run without either leaves the record alone.
TEST_F(EnergyDriver, StoredResiduesWithoutAReport) {
  float total = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyStoreResidues | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(energyReportPath[0], 0);
  EXPECT_EQ(energyReportCounter, 0u);
  const Layer &L = layerTable[0];
  ASSERT_NE(L.energy, nullptr);
  ASSERT_NE(L.energy->residueEnergies[kEnergyForceField], nullptr);
  EXPECT_EQ(L.energy->energyTotals[kEnergyForceField], total);
  double sum = 0;
  for (int g = 0; g < L.groupCount; g++) sum += L.energy->residueEnergies[kEnergyForceField][g].energy;
  EXPECT_NEAR(sum, total, 1e-3 * std::fabs(total));
  EXPECT_GT(L.energy->colourScales[kEnergyForceField], 0);
  L.energy->energyTotals[kEnergyForceField] = 1;
  ComputeEnergy(0, 0, Count(), 0x6F | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(L.energy->energyTotals[kEnergyForceField], 1);
}

// A layer whose groups all lack a topology lists every group with zeros.
TEST_F(EnergyDriver, GroupsWithoutTopologyReportZeros) {
  WriteWholeFile(folder + "/odd.pdb",
                 "HETATM    1  C1  QQX A   1       0.000   0.000   0.000  1.00 20.00           C\n"
                 "HETATM    2  C2  QQX A   1       1.500   0.000   0.000  1.00 20.00           C\n"
                 "HETATM    3  C1  QQX A   2       5.000   0.000   0.000  1.00 20.00           C\n"
                 "END\n");
  CloseLoadedLayers();
  ASSERT_EQ(LoadAllModelsQuietly((folder + "/odd.pdb").c_str()), 1);
  EXPECT_EQ(ComputeEnergy(0, 0, layerTable[0].groupCount, 0xEF | kEnergyPrepare | kEnergyRestore), 0);
  std::string report = ReadWholeFile(energyReportPath);
  const char *zeros = "       0.000       0.000       0.000       0.000         0.00         0.00       0.0000 // E=       0.000\n";
  EXPECT_NE(report.find(std::string("QQX  A   1 ") + zeros), std::string::npos) << report;
  EXPECT_NE(report.find(std::string("QQX  A   2 ") + zeros), std::string::npos) << report;
  EXPECT_NE(report.find(std::string("KJ/mol     ") + zeros), std::string::npos) << report;
}

TEST_F(EnergyDriver, RoundTripPutsTheCoordinatesBack) {
  std::vector<Point3D> before = HeavyAtoms(0);
  ComputeEnergy(0, 0, Count(), 0x6F | kEnergyPrepare | kEnergyRestore);
  // The terminal groups were inserted before residue 1 and after residue 3.
  std::vector<Point3D> after;
  for (const char *n : {"1", "2", "3"}) {
    const Group *g = layerTable[0].groups[GroupNumbered(n)];
    for (int a = 0; a < g->atomCount; a++) after.push_back(GroupAtoms(g)[a]);
  }
  ASSERT_EQ(after.size(), before.size());
  EXPECT_LT(Largest(before, after), 1e-9);
  EXPECT_TRUE(layerTable[0].hydrogenCount > 0);
}

TEST_F(EnergyDriver, RangeMarksAndCutoffCases) {
  ASSERT_EQ(PrepareEnergy(0), 0);
  uint16_t n = Count();
  // An empty range: the pair pass runs but no pair has a group inside.
  EXPECT_EQ(ComputeEnergy(0, 2, 2, kEnergyLennardJones | kEnergyCoulomb), 0);
  // Marked-only pass with no group marked.
  for (int g = 0; g < n; g++) layerTable[0].groups[g]->flags &= ~kCutoffMark;
  EXPECT_EQ(ComputeEnergy(0, 0, n, kEnergyLennardJones | kEnergyMarkedOnly), 0);
  // The cut-off mode: a radius beyond the peptide counts every pair, its own
  // radius leaves the user's neighbour settings and the selection alone.
  neighbourCutoff = 0;
  float all = ComputeEnergy(0, 0, n, kEnergyLennardJones | kEnergyCoulomb);
  layerTable[0].groups[2]->flags |= kGroupSelected;
  neighbourRadius = 4.5;
  neighbourAction = 1;
  neighbourAllLayers = 1;
  neighbourCutoff = 100;
  EXPECT_NEAR(ComputeEnergy(0, 0, n, kEnergyLennardJones | kEnergyCoulomb | kEnergyCutoff), all, 1e-3);
  neighbourCutoff = 3;
  EXPECT_NE(ComputeEnergy(0, 0, n, kEnergyLennardJones | kEnergyCoulomb | kEnergyCutoff), all);
  EXPECT_EQ(neighbourRadius, 4.5);
  EXPECT_EQ(neighbourAction, 1);
  EXPECT_EQ(neighbourAllLayers, 1);
  for (int g = 0; g < n; g++) EXPECT_EQ((layerTable[0].groups[g]->flags & kGroupSelected) != 0, g == 2) << g;
  RestoreAfterEnergy(0);
}

TEST_F(EnergyDriver, RestraintIsReportedButLeftOutOfTheTotal) {
  ASSERT_EQ(PrepareEnergy(0), 0);
  int g = GroupNumbered("2");
  GroupAtoms(layerTable[0].groups[g])[1].x += 0.01;  // nm, from the reference
  float total = ComputeEnergy(0, 0, Count(), kEnergyRestraint | kEnergyReport | kEnergyRestore);
  EXPECT_EQ(total, 0);
  std::string report = ReadWholeFile(energyReportPath);
  // 0.5 x 5000 (not selected) x 0.01^2.
  EXPECT_NE(report.find("      0.2500 // E=       0.250\n"), std::string::npos) << report;
  EXPECT_NE(report.find("      0.2500 // E=       0.000\n"), std::string::npos) << report;
}

// On a full disk the report is cut short: it is removed and said, never
// shown as if it were whole.
TEST_F(EnergyDriver, AReportCutShortByAFullDiskIsRemovedAndSaid) {
  ASSERT_EQ(PrepareEnergy(0), 0);
  const std::string report = SaveWithFileSizeLimit(64, [&] {
    ComputeEnergy(0, 0, Count(), kEnergyRestraint | kEnergyReport | kEnergyRestore);
    return short(energyReportPath[0] ? 0 : 1);
  });
  EXPECT_EQ(report.substr(0, 2), "1\n");
  EXPECT_NE(report.find("Cannot write file: " + std::string(userFolder) + "/"), std::string::npos) << report;
  for (const std::string &name : FolderListing(userFolder)) EXPECT_EQ(name.find(".E"), std::string::npos) << name;
}

// The restraint's analytic force against the central difference of its
// energy, for every coordinate of a displaced atom, both constants.
TEST_F(EnergyDriver, RestraintForceEqualsFiniteDifference) {
  ASSERT_EQ(PrepareEnergy(0), 0);
  int g = GroupNumbered("2");
  layerTable[0].groups[g]->flags |= kGroupSelected;
  for (int group : {g, GroupNumbered("3")}) {
    Point3D &p = GroupAtoms(layerTable[0].groups[group])[4];
    p = {p.x + 0.013, p.y - 0.007, p.z + 0.002};
    for (int c = 0; c < 3; c++) {
      Point3D &f = layerTable[0].atomRecords[group][4].force;
      f = {0, 0, 0};
      ComputeEnergy(0, 0, Count(), kEnergyRestraint);
      // Quadratic: the central difference is exact for any step, so a step
      // large against the float rounding of each group's value.
      double analytic = (&f.x)[c], h = 1e-2, e[2];
      for (int side = 0; side < 2; side++) {
        (&p.x)[c] += side ? -2 * h : h;
        ComputeEnergy(0, 0, Count(), kEnergyRestraint);
        e[side] = energyRestraintSum;
      }
      (&p.x)[c] += h;
      EXPECT_NEAR(analytic, -(e[0] - e[1]) / (2 * h), 1e-5 * std::fabs(analytic)) << "group " << group << " axis " << c;
    }
  }
  RestoreAfterEnergy(0);
}

// Every atom of the selected groups, hydrogens included: the ones that move.
std::vector<Point3D *> MovingAtoms() {
  std::vector<Point3D *> atoms;
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    Group *grp = L.groups[g];
    if (!(grp->flags & kGroupSelected)) continue;
    for (int a = 0; a < grp->atomCount + grp->hydrogenSlots; a++)
      if (!IsMissing(GroupAtoms(grp)[a])) atoms.push_back(&GroupAtoms(grp)[a]);
  }
  return atoms;
}

// Steepest descent done here with forces from central differences of the
// energy alone (never the program's analytic forces): each step moves every
// atom along its force, the largest move the step length; the length starts
// at 0.01 nm, grows by 1.2 after a fall (up to the largest step) and halves
// after a rise, which is kept.  The energy after the steps.
double NumericDescent(uint16_t count, int stepCount, uint16_t terms) {
  const std::vector<Point3D *> atoms = MovingAtoms();
  auto energy = [&] { return double(ComputeEnergy(0, 0, count, terms)); };
  double step = 0.01, previous = energy();
  for (int i = 0; i < stepCount; i++) {
    std::vector<double> force(3 * atoms.size());
    double sum = 0;
    for (size_t k = 0; k < atoms.size(); k++)
      for (int c = 0; c < 3; c++) {
        double &x = (&atoms[k]->x)[c];
        const double h = 1e-3, kept = x;
        x = kept + h;
        const double up = energy();
        x = kept - h;
        const double down = energy();
        x = kept;
        force[3 * k + size_t(c)] = -(up - down) / (2 * h);
        sum += force[3 * k + size_t(c)] * force[3 * k + size_t(c)];
      }
    const double factor = step / std::sqrt(sum);
    for (size_t k = 0; k < atoms.size(); k++)
      for (int c = 0; c < 3; c++) (&atoms[k]->x)[c] += factor * force[3 * k + size_t(c)];
    const double e = energy();
    step = e < previous ? std::fmin(step * 1.2, double(emMaxStep)) : step * 0.5;
    previous = e;
  }
  return previous;
}

TEST_F(EnergyDriver, StepScheduleOnAStrainedPeptide) {
  constexpr int kSteps = 12;
  constexpr uint16_t kTerms = 0x6F;
  auto prepare = [&] {
    Load(true);
    for (int g = 0; g < Count(); g++) layerTable[0].groups[g]->flags |= kGroupSelected;
    emTerms = kTerms;
    emReportFlags = 0;  // no alpha carbon held
    harmonicLockMode = 0;
    emStopOnForce = emStopOnDeltaE = 0;
    ASSERT_EQ(PrepareEnergy(0), 0);
  };
  // The same strained peptide minimised here, from numeric forces.
  prepare();
  const float start = ComputeEnergy(0, 0, Count(), kTerms);
  const double numeric = NumericDescent(Count(), kSteps, kTerms);
  RestoreAfterEnergy(0);
  prepare();
  const float last = MinimizeSteepest(0, kSteps);
  ASSERT_EQ(steps.size(), size_t(kSteps));
  EXPECT_EQ(last, steps.back().energy);
  EXPECT_LT(last, start - 30);
  EXPECT_NEAR(last, numeric, 1e-3 * std::fabs(numeric) + 0.05) << "from " << start;
  for (const Step &s : steps) EXPECT_LE(s.next, double(emMaxStep));
  // Back in angstroms.
  EXPECT_LT(std::fabs(GroupAtoms(layerTable[0].groups[GroupNumbered("2")])[1].x - 26.266), 1.0);
}

// Heavy atoms of residues 1 to 3 (the terminal groups left out).
std::vector<Point3D> Residues() {
  std::vector<Point3D> v;
  for (const char *n : {"1", "2", "3"}) {
    const Group *g = layerTable[0].groups[GroupNumbered(n)];
    for (int a = 0; a < g->atomCount; a++) v.push_back(GroupAtoms(g)[a]);
  }
  return v;
}

TEST_F(EnergyDriver, LockedGroupsAndAlphaCarbonsDoNotMove) {
  Load(true);
  layerTable[0].groups[GroupNumbered("2")]->flags |= kGroupSelected;
  emTerms = 0x6F;
  emReportFlags = 0x8;  // the CA of a moving residue stays
  std::vector<Point3D> before = Residues();
  ASSERT_EQ(PrepareEnergy(0), 0);
  MinimizeSteepest(0, 5);
  std::vector<Point3D> after = Residues();
  ASSERT_EQ(after.size(), before.size());
  int first2 = layerTable[0].groups[GroupNumbered("1")]->atomCount;
  int end2 = first2 + layerTable[0].groups[GroupNumbered("2")]->atomCount;
  double moved = 0;
  for (int i = 0; i < int(before.size()); i++) {
    double d = Largest({before[i]}, {after[i]});
    if (i >= first2 && i < end2 && i != first2 + 1)
      moved = std::fmax(moved, d);
    else
      EXPECT_LT(d, 1e-9) << "atom " << i;
  }
  EXPECT_GT(moved, 0.01);
}

// The dialog's harmonic choice lets every group move, held to its start by
// the restraint with the dialog's constants.
TEST_F(EnergyDriver, HarmonicConstraintHoldsTheAtoms) {
  double moved[2];
  for (int stiff = 0; stiff < 2; stiff++) {
    Load(true);
    std::vector<Point3D> before = Residues();
    emTerms = 0x6F;
    harmonicLockMode = 1;  // nothing selected, yet everything moves
    harmonicForceSelected = harmonicForceOther = stiff ? 1000000 : 0;
    ASSERT_EQ(PrepareEnergy(0), 0);
    MinimizeSteepest(0, 8);
    moved[stiff] = Largest(before, Residues());
  }
  EXPECT_GT(moved[0], 0.05);
  EXPECT_LT(moved[1], moved[0] / 2);
}

TEST_F(EnergyDriver, NoStepsNoForcesAndThresholdNotes) {
  Load(true);
  for (int g = 0; g < Count(); g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  std::vector<Point3D> before = Residues();
  emTerms = 0x6F;
  ASSERT_EQ(PrepareEnergy(0), 0);
  float start = MinimizeSteepest(0, 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_GT(start, 0);
  // No term: no force, so nothing moves and the pass ends at once.
  emTerms = 0;
  ASSERT_EQ(PrepareEnergy(0), 0);
  EXPECT_EQ(MinimizeSteepest(0, 10), 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_LT(Largest(before, Residues()), 1e-9);
  // Threshold notes give the 0-based step.
  emTerms = 0x6F;
  // Threshold notes give the 0-based index of the step that stopped the pass.
  for (bool force : {true, false}) {
    emStopOnForce = force;
    emForceThreshold = 1e12;
    emStopOnDeltaE = !force;
    emDeltaEThreshold = 1e12;
    steps.clear();
    ResetHeadlessDialogs();
    ASSERT_EQ(PrepareEnergy(0), 0);
    MinimizeSteepest(0, 10);
    ASSERT_LT(steps.size(), 10u);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0], std::string(force ? "Note: Forces acting on atoms are all below the threshold you set at step "
                                                  : "Note: delta E is now below the threshold you set at step ") +
                                    "  (" + std::to_string(steps.back().index) + ")");
  }
}

TEST_F(EnergyDriver, ToolsCommands) {
  ResetHeadlessDialogs();
  std::vector<Point3D> before = HeavyAtoms(0);
  ToolsEnergyMinimisation();
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "No residues selected for minimization");
  EXPECT_EQ(Largest(before, HeavyAtoms(0)), 0);
  EXPECT_EQ(drawingBusy, 0);
  // Passes one and three: the layer is prepared again before the third.
  for (int g = 0; g < Count(); g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  emTerms = 0x6F;
  emSchedule[0] = {1, 2, 1};
  emSchedule[1] = {1, 5, 0};
  emSchedule[2] = {1, 3, 1};
  ToolsEnergyMinimisation();
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[1].index, 1);
  EXPECT_EQ(steps[2].index, 0);
  EXPECT_EQ(steps[2].next == 0.012 || steps[2].next == 0.005, true);
  EXPECT_LT(std::fabs(GroupAtoms(layerTable[0].groups[GroupNumbered("2")])[1].x - 26.266), 1.0);
  // A conjugate-gradient pass only says so.
  ResetHeadlessDialogs();
  emSchedule[0] = {2, 2, 1};
  emSchedule[2].enabled = 0;
  steps.clear();
  before.clear();
  for (const char *n : {"1", "2", "3"}) before.push_back(GroupAtoms(layerTable[0].groups[GroupNumbered(n)])[1]);
  ToolsEnergyMinimisation();
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Conjugate Gradients not yet available");
  std::vector<Point3D> now;
  for (const char *n : {"1", "2", "3"}) now.push_back(GroupAtoms(layerTable[0].groups[GroupNumbered(n)])[1]);
  EXPECT_LT(Largest(before, now), 1e-9);  // not left in nm
  // Compute Energy with the dialog's OK writes a report.
  HeadlessAnswerDialog(1);
  energyReportPath[0] = 0;
  ToolsComputeForceFieldEnergy();
  EXPECT_EQ(std::string(energyReportPath), folder + "/tri.E1");
  HeadlessAnswerDialog(2);
  ToolsComputeForceFieldEnergy();
  EXPECT_EQ(energyReportCounter, 1u);
  // On the raw-sequence layer both commands ask first; No ends them.
  layerTable[0].flags |= kLayerRawSequence;
  HeadlessAnswerAlert(2);
  ToolsComputeForceFieldEnergy();
  HeadlessAnswerAlert(2);
  steps.clear();
  emSchedule[0] = {1, 2, 1};
  ToolsEnergyMinimisation();
  EXPECT_EQ(energyReportCounter, 1u);
  EXPECT_TRUE(steps.empty());
}

// The energy commands over every layer (Shift) with no text window left say
// so once and name the first and the last report, once the command is over:
// not two alerts a layer.
TEST_F(EnergyDriver, EveryLayerWithNoTextWindowLeftIsToldOnce) {
  struct Command {
    const char *name;
    void (*handler)(short);
    short item;
  };
  for (const Command &c : {Command{"Compute Energy", HandleToolsMenu, 6},
                           Command{"Color by force-field energy", HandleColorMenu, 17}}) {
    Load(false);
    for (int i = 1; i < 9; i++) ASSERT_EQ(LoadAllModelsQuietly((folder + "/tri.pdb").c_str()), 1) << c.name;
    ASSERT_EQ(lastLayerIndex, 8) << c.name;
    energyReportCounter = 0;
    forceFieldTerms = 0xEF;
    textWindowCount = kTextWindowCount;
    ResetHeadlessDialogs();
    HeadlessAnswerDialog(1);  // the terms dialog of Compute Energy
    for (int i = 0; i < 2; i++) HeadlessAnswerAlert(1);
    currentEvent.modifiers = shiftKey;
    c.handler(c.item);
    currentEvent.modifiers = 0;
    EXPECT_TRUE(shownMessages.empty()) << c.name << ": " << (shownMessages.empty() ? "" : shownMessages[0]);
    ShowWaitingMessages();  // as the event loop does after the command
    EXPECT_EQ(shownMessages, (std::vector<std::string>{
                                 "Sorry can't open antother text window. Close some text windows first.",
                                 "The computed energies are in the files: " + folder + "/tri.E1 to tri.E9"}))
        << c.name;
    textWindowCount = 1;
    CloseLoadedLayers();
  }
}

// The alerts shown, each with whether the view was held (drawingBusy) while
// it was up: an exposure then is not repaired, so what an earlier alert
// uncovered stays a grey hole under the next.
std::vector<std::pair<std::string, bool>> alertsSeen;
void NoteAlertUp() {
  if (!shownMessages.empty() && (alertsSeen.empty() || alertsSeen.back().first != shownMessages.back()))
    alertsSeen.push_back({shownMessages.back(), drawingBusy != 0});
}

// Energy Minimisation holds the view while it works; where its report is,
// with no text window left, is said after it lets go, not under the hold.
TEST_F(EnergyDriver, TheMinimisationReportIsNotSaidWhileTheViewIsHeld) {
  for (int g = 0; g < Count(); g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  emTerms = 0xEF;
  emSchedule[0] = {1, 2, 1};
  emSchedule[1].enabled = 0;
  emSchedule[2].enabled = 0;
  textWindowCount = kTextWindowCount;
  ResetHeadlessDialogs();
  alertsSeen.clear();
  // Unscripted, each alert runs its event loop, which the hook watches, and
  // is answered with its default.
  HeadlessSetPumpHook(NoteAlertUp);
  ToolsEnergyMinimisation();
  EXPECT_EQ(drawingBusy, 0);
  ShowWaitingMessages();  // as the event loop does once the view is drawn
  HeadlessSetPumpHook(nullptr);
  textWindowCount = 1;
  EXPECT_EQ(alertsSeen, (std::vector<std::pair<std::string, bool>>{
                            {"Sorry can't open antother text window. Close some text windows first.", false},
                            {"The computed energies are in the file: " + folder + "/tri.E1", false}}));
}

}  // namespace
