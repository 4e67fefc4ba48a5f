// Threading a raw sequence onto a template: residues of the template's type
// take all its atoms, others its backbone and their first rotamer, residues
// without a partner end hidden and missing, locked ones stay; and the Magic
// Fit refinements that move single insertions and isolated residues.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "building/aligncolumns.h"
#include "building/threading.h"
#include "building/threadmodel.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

const char kUbiquitinChain[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

class ThreadModel : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("threadmodel");
    modelServiceSettings->closeAlignFromMenu = 0;
    modelServiceSettings->colourByThreading = 0;
  }
  void TearDown() override {
    sequenceLoadMode = 0;
    CloseLoadedLayers();
  }
  // Ubiquitin as the reference (layer 0) and sequence as the raw model (layer 1).
  void LoadPair(const std::string &sequence) {
    ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
    const std::string path = folder + "/model.fasta";
    WriteWholeFile(path, ">model\n" + sequence + "\n");
    sequenceLoadMode = 1;
    ASSERT_EQ(LoadForTest(path), 1);
    sequenceLoadMode = 0;
    ASSERT_TRUE(layerTable[1].flags & kLayerRawSequence);
    referenceLayer = 0;
  }
  static double Gap(const Group *a, const Group *b, int atom) {
    const Point3D p = GroupAtoms(a)[atom], q = GroupAtoms(b)[atom];
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  }
  std::string folder;
};

TEST_F(ThreadModel, SameTypesTakeEveryAtomAndAMutantItsBackboneAndFirstRotamer) {
  std::string mutant = kUbiquitinChain;
  mutant[2] = 'W';  // I3W
  LoadPair(mutant);
  Layer &R = layerTable[0], &M = layerTable[1];
  ThreadModelOnReference(0, 1);
  for (int i = 0; i < 76; i++) {
    const Group *g = M.groups[i], *r = R.groups[i];
    ASSERT_EQ(g->alignColumn, r->alignColumn) << i;
    EXPECT_TRUE(g->flags & kGroupShown) << i;
    if (i == 2) continue;
    ASSERT_EQ(g->atomCount, r->atomCount) << i;
    for (int a = 0; a < g->atomCount; a++) EXPECT_EQ(Gap(g, r, a), 0.0) << i << " " << a;
  }
  const Group *w = M.groups[2], *ile = R.groups[2];
  ASSERT_STREQ(w->name, "TRP");
  for (int a = 0; a < 4; a++) EXPECT_EQ(Gap(w, ile, a), 0.0) << a;
  // The side chain stands on that backbone: CB bonded to CA, nothing missing.
  const Point3D *p = GroupAtoms(w);
  for (int a = 4; a < w->atomCount; a++) EXPECT_FALSE(IsMissing(p[a])) << a;
  const double cb = std::sqrt((p[4].x - p[1].x) * (p[4].x - p[1].x) + (p[4].y - p[1].y) * (p[4].y - p[1].y) +
                              (p[4].z - p[1].z) * (p[4].z - p[1].z));
  EXPECT_NEAR(cb, 1.53, 0.03);
}

TEST_F(ThreadModel, UnmatchedResiduesEndMissingAndLockedOnesStay) {
  LoadPair(kUbiquitinChain);
  Layer &M = layerTable[1];
  M.groups[75]->alignColumn = 200;  // beyond the template
  M.groups[10]->flags |= kGroupLocked;
  GroupAtoms(M.groups[10])[1] = Point3D{1, 2, 3};
  ThreadModelOnReference(0, 1);
  const Group *g = M.groups[75];
  EXPECT_FALSE(g->flags & kGroupShown);
  for (int a = 0; a < g->atomCount; a++) {
    EXPECT_TRUE(IsMissing(GroupAtoms(g)[a])) << a;
    EXPECT_EQ(M.atomRecords[75][a].bFactor, 9999) << a;
  }
  const Point3D locked = GroupAtoms(M.groups[10])[1];
  EXPECT_EQ(locked.x, 1);
  EXPECT_EQ(locked.z, 3);
  // The model's threading energy counts only aligned residues: the others
  // hold 0 and add nothing, so the rest equals the template's own energy
  // without the last residue.
  ASSERT_EQ(ComputeThreadingEnergy(1, 1, 0, 1), 0);
  EXPECT_EQ(M.energy->residueEnergies[kEnergyThreading][75].energy, 0);
  EXPECT_NE(M.energy->residueEnergies[kEnergyThreading][40].energy, 0);
}

TEST_F(ThreadModel, AHeteroGroupOfTheTemplateDoesNotHideTheResiduesAfterIt) {
  short ref = NewTestLayer();
  for (const char *n : {"ALA", "HOH", "CYS"}) {
    int g = AddTestGroup(ref, n, n[0] == 'H' ? char(kHeteroCode) : n[0], 4, kGroupShown);
    layerTable[ref].groups[g]->alignColumn = int16_t(n[0] == 'H' ? -1 : n[0] == 'A' ? 0 : 1);
    for (int a = 0; a < 4; a++) GroupAtoms(layerTable[ref].groups[g])[a] = Point3D{double(g), double(a), 0};
  }
  short model = NewTestLayer();
  layerTable[model].flags |= kLayerRawSequence;
  for (int i = 0; i < 2; i++) {
    int g = AddTestGroup(model, i ? "CYS" : "ALA", i ? 'C' : 'A', 4, 0);
    layerTable[model].groups[g]->alignColumn = int16_t(i);
  }
  ThreadModelOnReference(ref, model);
  const Group *c = layerTable[model].groups[1];
  EXPECT_TRUE(c->flags & kGroupShown);
  EXPECT_EQ(GroupAtoms(c)[1].x, 2);  // from the template's third group
}

struct ColumnMaps {
  std::vector<int> reference, model;
};

// Two layers of alanines at the given columns, the first the reference.
void BuildColumns(const ColumnMaps &c) {
  short ref = NewTestLayer();
  for (int col : c.reference) layerTable[ref].groups[AddTestGroup(ref, "ALA", 'A', 4, 0)]->alignColumn = int16_t(col);
  layerTable[ref].alignLength = uint16_t(c.reference.back() + 1);
  short model = NewTestLayer();
  layerTable[model].flags |= kLayerRawSequence;
  for (int col : c.model) layerTable[model].groups[AddTestGroup(model, "ALA", 'A', 4, 0)]->alignColumn = int16_t(col);
  layerTable[model].alignLength = uint16_t(c.model.back() + 1);
  referenceLayer = ref;
}

std::vector<int> ColumnsOf(short layer) {
  std::vector<int> v;
  for (int i = 0; i < layerTable[layer].groupCount; i++) v.push_back(layerTable[layer].groups[i]->alignColumn);
  return v;
}

TEST_F(ThreadModel, ASingleInsertionMovesToTheModelsNearestGapAfterIt) {
  // The reference lacks column 5, which the model fills; the model lacks 8.
  BuildColumns({{0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}});
  RelocateSingleInsertions(0, 1);
  EXPECT_EQ(ColumnsOf(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(ColumnsOf(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(layerTable[0].alignLength, 10);
  EXPECT_EQ(layerTable[1].alignLength, 11);
}

TEST_F(ThreadModel, AnIsolatedResidueMovesNextToTheNeighbourWhoseTemplateGoesOn) {
  // Model residue 5 sits alone at column 7; the template has column 5 (after
  // residue 4's column) but nothing from 6 to 9.
  BuildColumns({{0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14}, {0, 1, 2, 3, 4, 7, 10, 11, 12, 13, 14}});
  MoveIsolatedModelResidues(0, 1);
  EXPECT_EQ(ColumnsOf(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14}));
}

// The reference's residue at column 6 bulges out, so its N 7 joins C 5
// closely: the model's one-column gap moves from column 5 to column 6, the
// residue after it taking column 5.
TEST_F(ThreadModel, AGapMovesToWhereTheReferenceJoinsShortest) {
  BuildColumns({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}});
  for (int i = 0; i < 12; i++) {
    const double x = 3.8 * (i < 7 ? i : i - 1), y = i == 6 ? 10 : 0;
    Point3D *a = GroupAtoms(layerTable[0].groups[i]);
    a[0] = {x, y, 0};
    a[1] = {x + 1.2, y, 0};
    a[2] = {x + 2.4, y, 0};
    a[3] = {x + 2.4, y + 1.2, 0};
  }
  RefineModelGaps(0, 1);
  EXPECT_EQ(ColumnsOf(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}));
  // The backbone follows the columns.
  EXPECT_EQ(GroupAtoms(layerTable[1].groups[5])[0].x, GroupAtoms(layerTable[0].groups[5])[0].x);
}

TEST_F(ThreadModel, FindGroupAtColumnPassesOverGroupsWithoutAColumn) {
  BuildColumns({{0, 1, 3}, {0}});
  layerTable[0].groups[1]->alignColumn = -1;
  uint16_t start = 0;
  char code = 0;
  EXPECT_EQ(FindGroupAtColumn(0, 3, &start, &code), 2);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(code, 'A');
  start = 0;
  EXPECT_EQ(FindGroupAtColumn(0, 2, &start, &code), 0xFFFF);  // column 3 ends the search
  EXPECT_EQ(start, 0);
}

}  // namespace
