// The side-chain cone: which groups SelectInCone finds, and the buried mark
// that Protein Problems shows, on residues placed by hand along one axis.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "building/cone.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "support/placedresidues.h"

namespace {

using Residue = PlacedResidue;

short LoadResidues(const std::vector<Residue> &residues, const std::string &folder) {
  return LoadPlacedResidues(residues, folder);
}

std::vector<int> SelectedGroups(short layer) {
  std::vector<int> s;
  for (int i = 0; i < layerTable[layer].groupCount; i++)
    if (layerTable[layer].groups[i]->flags & kGroupSelected) s.push_back(i);
  return s;
}

class Cone : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("cone");
    neighbourRadius = 6.0;
    neighbourConeAngle = 200;  // a half-opening of 50 degrees
  }
  void TearDown() override { CloseLoadedLayers(); }
  std::string folder;
};

// 0: serine at the origin looking up +z; 1: alanine above it looking further
// up; 2: glycine 4 A below looking up; 3: alanine beside the glycine.
const std::vector<Residue> kStack = {
    {"SER", {0, 0, 0}, {0, 0, 1.5}},
    {"ALA", {0, 0, 2.5}, {0, 0, 4}},
    {"GLY", {0, 0, -4}, {0, 0, 0}},
    {"ALA", {3, 0, -6}, {0.5, 0, -1}},
};

TEST_F(Cone, SelectInConeTakesTheGroupsAlongTheSideChain) {
  short l = LoadResidues(kStack, folder);
  struct Case {
    uint16_t centre;
    double distance, angle;
    std::vector<int> selected;
  } cases[] = {
      {0, 6, 200, {0, 1}},     // itself and the CB above; not the glycine behind
      {0, 2, 200, {0}},        // the CB above is 4 A away
      {1, 6, 200, {1}},        // nothing above the alanine
      {2, 6, 200, {0, 3}},     // a glycine's own CA is its apex: not in its cone
      {2, 6, 40, {0}},         // a 10-degree cone misses the tilted alanine
  };
  for (const Case &c : cases) {
    for (int i = 0; i < layerTable[l].groupCount; i++) layerTable[l].groups[i]->flags |= kGroupSelected;
    SelectInCone(l, c.centre, c.distance, c.angle);
    EXPECT_EQ(SelectedGroups(l), c.selected) << "centre " << c.centre << " distance " << c.distance << " angle " << c.angle;
  }
}

// A residue is buried when its cone holds another group besides itself; a
// glycine, whose cone never holds itself, needs two.
TEST_F(Cone, MarkConeBuriedMarksAndSelectsCrowdedResidues) {
  struct Case {
    size_t residues;
    std::vector<int> buried;
  } cases[] = {
      {2, {0}},
      {3, {0}},     // the glycine sees only the serine
      {4, {0, 2, 3}},  // and now the alanine beside it too, which sees the glycine
  };
  for (const Case &c : cases) {
    CloseLoadedLayers();
    short l = LoadResidues(std::vector<Residue>(kStack.begin(), kStack.begin() + long(c.residues)), folder);
    MarkConeBuried(l);
    std::vector<int> marked;
    for (int i = 0; i < layerTable[l].groupCount; i++)
      if (layerTable[l].groups[i]->flags & kGroupScratch2) marked.push_back(i);
    EXPECT_EQ(marked, c.buried) << c.residues << " residues";
    EXPECT_EQ(SelectedGroups(l), c.buried) << c.residues << " residues";
  }
}

// Protein Problems shows the buried serine, whose OG has no H-bond partner.
TEST_F(Cone, ProteinProblemsShowABuriedSideChainWithoutHBond) {
  UpdateColorIndices();
  short l = LoadResidues(kStack, folder);
  ColorProteinProblems(l, l);
  const int32_t orange = ColourIndex(RGBColor{65535, 32767, 0});
  EXPECT_EQ(layerTable[l].groups[0]->colourSideChain, orange);
  for (int i = 1; i < 4; i++) EXPECT_NE(layerTable[l].groups[i]->colourSideChain, orange) << i;
}

}  // namespace
