// The selection RMS on one aromatic residue whose ring atoms are named the
// other way round in the second layer (CD1 for CD2, CE1 for CE2): the ring
// is the same ring, so both swappable pairs must be matched crosswise and
// only the atoms truly moved count.  The sums are small enough to do by hand.
#include <gtest/gtest.h>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>
#include "building/fitrms.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"

namespace {

struct RingAtom {
  const char *name;
  double x, y, z;
};

// A Phe (Tyr with its OH) laid out on round numbers: the ring in the plane
// y = -1, CD1/CE1 on one side of the CB-CG-CZ axis and CD2/CE2 on the other.
const std::vector<RingAtom> kAromatic = {
    {" N  ", 0, 0, 0},      {" CA ", 1.5, 0, 0},    {" C  ", 2, 1.4, 0},    {" O  ", 3.2, 1.6, 0},
    {" CB ", 2, -1, 1},     {" CG ", 2, -1, 2.5},   {" CD1", 3.2, -1, 3.2}, {" CD2", 0.8, -1, 3.2},
    {" CE1", 3.2, -1, 4.6}, {" CE2", 0.8, -1, 4.6}, {" CZ ", 2, -1, 5.3},   {" OH ", 2, -1, 6.7},
};

// The residue as a PDB text; swapped names each ring atom by its partner's
// name, and moved shifts the atom named by dy along y.
std::string AromaticText(const char *residue, bool swapped, const std::string &moved = "", double dy = 0) {
  const bool tyr = std::string(residue) == "TYR";
  std::string text;
  int serial = 1;
  for (const RingAtom &a : kAromatic) {
    std::string name = a.name;
    if (name == " OH " && !tyr) continue;
    if (swapped && name.compare(1, 1, "C") == 0 && (name[2] == 'D' || name[2] == 'E'))
      name[3] = name[3] == '1' ? '2' : '1';
    const double shift = name == moved ? dy : 0;
    text += PdbAtom(false, serial++, name.c_str(), residue, 'A', 1, a.x, a.y + shift, a.z);
  }
  return text;
}

void SelectWholeLayerForRms(short layer) {
  for (uint32_t g = 0; g < layerTable[layer].groupCount; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
}

struct RingCase {
  const char *name;
  const char *residue;
  uint16_t atomSet;    // 2 the side chain, 3 every atom
  const char *moved;   // the one atom of the second layer moved 0.7 A (or the CA 0.4 A)
  double dy;
  double expected;     // worked out by hand
};

void PrintTo(const RingCase &c, std::ostream *os) { *os << c.name; }

class SelectionRmsOfSwappedRing : public testing::TestWithParam<RingCase> {
 protected:
  void SetUp() override { folder = ResetLayerState("fitrms"); }
  std::string folder;
};

TEST_P(SelectionRmsOfSwappedRing, CountsOnlyTheAtomsThatMoved) {
  const RingCase &c = GetParam();
  WriteWholeFile(folder + "/plain.pdb", AromaticText(c.residue, false));
  WriteWholeFile(folder + "/swapped.pdb", AromaticText(c.residue, true, c.moved, c.dy));
  ASSERT_EQ(1, LoadForTest(folder + "/plain.pdb"));
  ASSERT_EQ(1, LoadForTest(folder + "/swapped.pdb"));
  SelectWholeLayerForRms(0);
  SelectWholeLayerForRms(1);
  fitAtomSet = c.atomSet;
  EXPECT_NEAR(c.expected, ComputeSelectionRMS(0, 1), 1e-6);
  EXPECT_NEAR(c.expected, ComputeSelectionRMS(1, 0), 1e-6);
}

// Phe's side chain is CB CG CD1 CD2 CE1 CE2 CZ (7 atoms), Tyr's adds OH (8);
// every atom adds N CA C O.
INSTANTIATE_TEST_SUITE_P(
    Rings, SelectionRmsOfSwappedRing,
    testing::Values(RingCase{"PheRingOnly", "PHE", 2, "", 0, 0},
                    // 0.7^2 over 7 atoms
                    RingCase{"PheSideChainCZMoved", "PHE", 2, " CZ ", 0.7, std::sqrt(0.49 / 7)},
                    // 0.4^2 over 11 atoms
                    RingCase{"PheEveryAtomCAMoved", "PHE", 3, " CA ", 0.4, std::sqrt(0.16 / 11)},
                    RingCase{"TyrRingOnly", "TYR", 2, "", 0, 0},
                    // 0.7^2 over 8 atoms
                    RingCase{"TyrSideChainOHMoved", "TYR", 2, " OH ", 0.7, std::sqrt(0.49 / 8)},
                    // 0.7^2 over 12 atoms
                    RingCase{"TyrEveryAtomCZMoved", "TYR", 3, " CZ ", 0.7, std::sqrt(0.49 / 12)}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

}  // namespace
