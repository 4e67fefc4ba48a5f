// H-bonds without hydrogens, bad contacts and donor/acceptor typing, on
// layers built by hand.
#include <gtest/gtest.h>
#include <cstring>

#include "model/hbonds.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/loading.h"

namespace {

// Small groups of atoms are placed in layer 0 at chosen distances, and the searches for H-bonds
// and bad contacts are checked by their counts, scores and stored colours. The fixture supplies an
// empty layer with its group tables allocated, and Add appends groups to it in index order. Tests
// that look at a stored entry first reserve entry 0 and pass the cursor; the others pass null and
// read the totals alone. A test that loops over cases closes and sets up the layer again for each,
// so groups from one case cannot pair with those of the next.
struct AtomSpec {
  const char *name;
  const char *type;  // two-character force-field type
  Point3D p;
};

class Contacts : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    Layer &l = layerTable[0];
    ASSERT_EQ(0, AllocLayerGroups(&l));
    lastLayerIndex = 0;
  }
  void TearDown() override { CloseLoadedLayers(); }
  // Appends a group of the given code and flags.
  void Add(uint8_t code, uint32_t flags, std::initializer_list<AtomSpec> atoms) {
    Layer &l = layerTable[0];
    Group *g;
    AtomRecord *r;
    // A failed ASSERT here leaves Add but not the calling test, which carries on without the
    // group.
    ASSERT_EQ(0, NewGroup((uint32_t)atoms.size(), &g, &r));
    g->code = code;
    g->flags = flags;
    int i = 0;
    for (const AtomSpec &a : atoms) {
      GroupAtoms(g)[i] = a.p;
      // Five bytes are the four-character name and its terminating null, so names must be padded
      // to four characters, as in " N  ".
      memcpy(r[i].atomName, a.name, 5);
      // Both type characters are read, so one-letter types are written with a trailing space.
      SetDonorAcceptorFlags(&r[i].hbondClass, a.type[0], a.type[1]);
      i++;
    }
    g->atomCount = (uint16_t)i;
    // The group and its atom records must share one index.
    l.groups[l.groupCount] = g;
    l.atomRecords[l.groupCount] = r;
    l.groupCount++;
  }
};

TEST(DonorAcceptor, TypesTable) {
  // Bit 1 marks a donor and bit 2 an acceptor, so 3 is both. The second character can change the
  // answer: "O " only accepts, "OH" does both.
  struct {
    const char *type;
    uint16_t bits;
  } cases[] = {{"N ", 1}, {"N2", 1}, {"NC", 1}, {"N_", 1}, {"NB", 3}, {"N3", 2}, {"NA", 2}, {"O ", 2},
               {"O2", 3}, {"OH", 3}, {"O_", 1}, {"S ", 3}, {"SH", 3}, {"C ", 0}, {"CA", 0}, {"H ", 0}};
  for (auto &c : cases) {
    uint16_t bits = 0;
    SetDonorAcceptorFlags(&bits, c.type[0], c.type[1]);
    EXPECT_EQ(c.bits, bits) << c.type;
  }
  // A carbon type adds nothing, and it must not clear a bit that is already set.
  uint16_t kept = 0x2;
  SetDonorAcceptorFlags(&kept, 'C', ' ');
  EXPECT_EQ(0x2, kept);
}

TEST_F(Contacts, LoneAtomsPairByDistanceOnly) {
  // The rows bracket the limits: 2.1 is too close, 2.9 is strong, 3.32 is still found but weak,
  // and 3.36 is too far.
  struct {
    double d;
    long found;
    bool weak;
  } cases[] = {{2.9, 1, false}, {3.32, 1, true}, {3.36, 0, false}, {2.1, 0, false}};
  for (auto &c : cases) {
    CloseLoadedLayers();
    SetUp();
    // Type OH both donates and accepts, so typing cannot rule the pair out and distance decides.
    Add(127, 0x43, {{" O  ", "OH", {0, 0, 0}}});
    Add(127, 0x43, {{" O  ", "OH", {c.d, 0, 0}}});
    long stored = 0, found = 0;
    HBondEntry *cursor = nullptr;
    ASSERT_EQ(0, ReserveHBondEntry(0, &cursor));
    ASSERT_EQ(0, ComputeGroupHBonds(0, 0, 0, 2, &cursor, &stored, &found));
    EXPECT_EQ(c.found, found) << c.d;
    if (found) {
      EXPECT_EQ(colourIndexTable[c.weak ? kColourWeakHBond : kColourStrongHBond], layerTable[0].hbonds[0].colourIndex);
      EXPECT_NEAR(c.d, layerTable[0].hbonds[0].distance, 1e-9);
    }
  }
}

TEST_F(Contacts, TwoDonorsNeverPair) {
  Add(127, 0x43, {{" N  ", "N ", {0, 0, 0}}});
  // At 2.9 the oxygens above do pair, so the types alone account for the zero.
  Add(127, 0x43, {{" N  ", "N ", {2.9, 0, 0}}});
  long stored = 0, found = 0;
  ASSERT_EQ(0, ComputeGroupHBonds(0, 0, 0, 2, nullptr, &stored, &found));
  EXPECT_EQ(0, found);
}

TEST_F(Contacts, DisulfideRewardsAndClashesCount) {
  // The second residue is the first shifted along x, so each atom lies 2.05 A from its
  // counterpart. The backbone pairs are that close too, yet the expected score has no term for
  // them.
  auto cys = [&](double x) {
    Add('C', 0x43, {{" N  ", "N ", {x, 10, 0}}, {" CA ", "CH", {x, 11.5, 0}}, {" C  ", "C ", {x + 1, 12.5, 0}},
                    {" O  ", "O ", {x + 1, 13.7, 0}}, {" CB ", "C2", {x, 11.5, 1.5}}, {" SG ", "SH", {x, 10, 2.5}}});
  };
  cys(0);
  cys(2.05);  // SG-SG 2.05 A, CB-CB 2.05 A too
  long stored = 0, score = 0;
  ASSERT_EQ(0, FindBadContacts(0, 0, 0, 2, nullptr, &stored, &score));
  // CB meets the partner's CB (clash, +1); SG meets SG (disulfide, -9).
  EXPECT_EQ(1 - 9, score);
}

TEST_F(Contacts, ContactWeightsByPartnerAtom) {
  // One side-chain atom of group 0 near the partner's N (4), then O (2), then CB (1).
  struct {
    int partnerAtom;
    long weight;
  } cases[] = {{0, 4}, {3, 2}, {4, 1}};
  for (auto &c : cases) {
    CloseLoadedLayers();
    SetUp();
    // Group 0 keeps its backbone out of reach, and the partner's atoms start 30 A or more from the
    // origin. Moving one of them to 1.5 A leaves a single close pair, so the score is that atom's
    // weight.
    Point3D far{50, 50, 50};
    Add(127, 0x43, {{" N  ", "N ", far}, {" CA ", "CH", far}, {" C  ", "C ", far}, {" O  ", "O ", far}, {" X  ", "C ", {0, 0, 0}}});
    Point3D pts[5] = {{30, 0, 0}, {31, 0, 0}, {32, 0, 0}, {33, 0, 0}, {34, 0, 0}};
    pts[c.partnerAtom] = Point3D{1.5, 0, 0};
    Add(127, 0x43, {{" N  ", "N ", pts[0]}, {" CA ", "CH", pts[1]}, {" C  ", "C ", pts[2]}, {" O  ", "O ", pts[3]}, {" CB ", "C2", pts[4]}});
    long stored = 0, score = 0;
    HBondEntry *cursor = nullptr;
    ASSERT_EQ(0, ReserveHBondEntry(0, &cursor));
    ASSERT_EQ(0, FindBadContacts(0, 0, 0, 2, &cursor, &stored, &score));
    EXPECT_EQ(c.weight, score) << c.partnerAtom;
    // One contact makes one entry whatever its weight; the weight shows in the score alone.
    EXPECT_EQ(1, stored);
    EXPECT_EQ(colourIndexTable[kColourClash], layerTable[0].hbonds[0].colourIndex);
  }
}

}  // namespace
