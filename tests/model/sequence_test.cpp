// Raw sequences (FastA, sequence-database entries) and the side-chain
// rebuilding that completes them and incomplete residues of structure files.
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <fstream>
#include <unordered_map>
#include <vector>
#include <string>

#include "building/rotamers.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Each test gets a fresh scratch folder and its own load of the rotamer library, so a test may
// change the library's tables without affecting the next one.
class Sequences : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    dir = ScratchFolder("sequence");
    // The library loader takes no argument; its path is handed over in the global pathBuffer,
    // which must be filled just before the call. If the load fails, the assertion ends the set-up
    // and the test body does not run.
    snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", CELVANE_SOURCE_DIR);
    ASSERT_EQ(0, LoadRotamerLibrary());
  }
  void TearDown() override {
    sequenceLoadMode = 0;
    CloseLoadedLayers();
    FreeRotamerLibrary();
  }
  // Writes the text to a file and loads it as a sequence, returning the loader's count. The mode
  // is a global, so it is set for this one call and put back to 0; otherwise a later structure
  // file would be loaded in sequence mode too.
  int LoadSequence(const std::string &text) {
    std::string path = dir + "/s.seq";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    sequenceLoadMode = 1;
    int n = LoadAllModels(path.c_str());
    sequenceLoadMode = 0;
    return n;
  }
  std::string Letters() {
    std::string s;
    for (int i = 0; i < layerTable[0].groupCount; i++) s += (char)layerTable[0].groups[i]->code;
    return s;
  }
  std::string Chains() {
    std::string s;
    for (int i = 0; i < layerTable[0].groupCount; i++) s += layerTable[0].groups[i]->chain;
    return s;
  }
  std::string dir;
};

// Only capital letters of known residues become groups: the line mkv is skipped, and AXCBD gives
// ACD. A semicolon or a second title starts a new chain. Chains are then lettered from A, while a
// single chain keeps a blank. A slash ends the sequence, so VK and the letters after the // line
// are not read.
TEST_F(Sequences, LettersChainsAndNumbers) {
  struct {
    const char *text;
    const char *letters;
    const char *chains;
  } cases[] = {
      {">title\nmkv\nGAV\n", "GAV", "   "},
      {">t\nAC;DE\n", "ACDE", "AABB"},
      {">t\nAXCBD\n", "ACD", "   "},
      {">first\nAC\n>second\nDE\n", "ACDE", "AABB"},  // a second record is a new chain
      {"ID   TEST\nSQ   SEQUENCE   5 AA;\n     GAV KL\n//\nAAAA\n", "GAVKL", "     "},
      {">t\nGA/VK\n", "GA", "  "},
  };
  for (auto &c : cases) {
    ResetForLoading();
    ASSERT_EQ(1, LoadSequence(c.text)) << c.text;
    EXPECT_EQ(c.letters, Letters()) << c.text;
    EXPECT_EQ(c.chains, Chains()) << c.text;
    for (int i = 0; i < layerTable[0].groupCount; i++) {
      // Numbers start at 1 and run on through the chains: ACDE in two chains is numbered 1 to 4.
      // The alignment column is the same count from 0.
      EXPECT_EQ(std::to_string(i + 1), layerTable[0].groups[i]->number);
      EXPECT_EQ(i, layerTable[0].groups[i]->alignColumn);
    }
    EXPECT_TRUE(layerTable[0].flags & 0x100);
    CloseLoadedLayers();
  }
}

TEST_F(Sequences, NotASequenceFileLoadsNothing) {
  EXPECT_EQ(0, LoadSequence("HEADER    not a sequence\nATOM\n"));
  ASSERT_FALSE(shownMessages.empty());
  // The text must stand at the very start of the first message, hence the comparison with position
  // 0.
  EXPECT_EQ(0u, shownMessages[0].find("The sequence is not in a FastA format."));
}

TEST_F(Sequences, BackboneStartsOnTheLibraryFrameWithFixedTorsions) {
  ASSERT_EQ(1, LoadSequence(">t\nGGGG\n"));
  Layer &l = layerTable[0];
  const Point3D *first = GroupAtoms(l.groups[0]);
  for (int i = 0; i < 3; i++) {
    EXPECT_DOUBLE_EQ(rotamerPoints[i].x, first[i].x);
    EXPECT_DOUBLE_EQ(rotamerPoints[i].z, first[i].z);
  }
  // Atoms 0, 1 and 2 are N, CA and C. Each pass checks one junction, with p before it and q after
  // it, so four residues give three sets of angles.
  for (int i = 1; i < 4; i++) {
    const Point3D *p = GroupAtoms(l.groups[i - 1]), *q = GroupAtoms(l.groups[i]);
    EXPECT_NEAR(-65, DihedralAngle(p[2], q[0], q[1], q[2]), 1e-6);   // phi
    EXPECT_NEAR(-40, DihedralAngle(p[0], p[1], p[2], q[0]), 1e-6);   // psi of the previous residue
    // The absolute value is taken because 180 and -180 degrees are the same angle, and rounding
    // can give either.
    EXPECT_NEAR(180, std::fabs(DihedralAngle(p[1], p[2], q[0], q[1])), 1e-6);  // omega
    EXPECT_TRUE(l.groups[i]->flags & 0x80);
  }
  EXPECT_EQ(0u, l.groups[0]->flags & 0x2000);  // glycine has nothing to rebuild
}

TEST_F(Sequences, EverySideChainIsBuiltWithoutRemarks) {
  // These are the 19 amino acids other than glycine, which has no CB at index 4 to measure.
  ASSERT_EQ(1, LoadSequence(">t\nACDEFHIKLMNPQRSTVWY\n"));
  Layer &l = layerTable[0];
  for (int g = 0; g < l.groupCount; g++) {
    const Group *grp = l.groups[g];
    EXPECT_TRUE(grp->flags & 0x2000);
    for (int i = 0; i < grp->atomCount; i++) EXPECT_FALSE(IsMissing(GroupAtoms(grp)[i])) << grp->name << " " << i;
    // CA-CB of every rotamer is the dictionary's 1.53 A.
    EXPECT_NEAR(1.53, std::sqrt(SquaredDistance(GroupAtoms(grp)[1], GroupAtoms(grp)[4])), 0.03) << grp->name;
  }
  // Rebuilding a side chain from a bare sequence is the normal case and is not reported, unlike
  // the same work on a structure file.
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(Sequences, ALetterWithoutLibraryBlockKeepsItsSideChainMissing) {
  // Emptying the entry for W in the loaded index stands for a library without that residue. It has
  // to happen before the load, which builds the side chains.
  rotamerIndex['W' - 'A'].count = 0;
  ASSERT_EQ(1, LoadSequence(">t\nAWA\n"));
  const Group *w = layerTable[0].groups[1];
  for (int i = 4; i < w->atomCount; i++) EXPECT_TRUE(IsMissing(GroupAtoms(w)[i])) << i;
  EXPECT_FALSE(IsMissing(GroupAtoms(layerTable[0].groups[0])[4]));
}

TEST_F(Sequences, IncompleteResidueOfAFileIsRebuiltNearWhatItGave) {
  // 1ubq with the side-chain atoms beyond CG of Lys 6 removed.
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::string line, text;
  while (std::getline(in, line)) {
    // The test for ATOM comes first because compare throws when its start lies beyond the end of
    // the string, and short lines such as END do not reach column 17.
    bool lys6 = line.compare(0, 4, "ATOM") == 0 && line.compare(17, 9, "LYS A   6") == 0;
    if (lys6 && (line.compare(12, 4, " CD ") == 0 || line.compare(12, 4, " CE ") == 0 || line.compare(12, 4, " NZ ") == 0))
      continue;
    text += line + "\n";
  }
  std::string path = dir + "/cut.pdb";
  std::ofstream(path) << text;
  ASSERT_EQ(1, LoadAllModels(path.c_str()));
  // Residue 6 is the group at index 5, as the chain is numbered from 1.
  const Group *k = layerTable[0].groups[5];
  ASSERT_STREQ("LYS", k->name);
  EXPECT_TRUE(k->flags & 0x2000);
  for (int i = 0; i < k->atomCount; i++) EXPECT_FALSE(IsMissing(GroupAtoms(k)[i])) << i;
  // Atom 4 is CB, which the file did give. It has lost its B factor because the whole side chain
  // is replaced and not just the three atoms cut out.
  EXPECT_EQ(kNoBFactor, layerTable[0].atomRecords[5][4].bFactor);
  const Point3D *p = GroupAtoms(k);
  static const double kBond[4] = {1.52, 1.52, 1.52, 1.49};  // CB-CG, CG-CD, CD-CE, CE-NZ
  for (int i = 0; i < 4; i++) EXPECT_NEAR(kBond[i], std::sqrt(SquaredDistance(p[4 + i], p[5 + i])), 0.03) << i;
  bool said = false;
  // The message begins with the file's name without its extension, and it may stand anywhere among
  // the messages shown.
  for (auto &m : shownMessages)
    said |= m == "cut : some amino acids sidechain atoms are missing. A reconstruction of the whole sidechain will be "
                 "attempted. Affected amino acids will appear in pink.";
  EXPECT_TRUE(said);
}

// The longest sequence a layer takes stays within the PDB columns: the chain
// folds back into stacked helices, with every bond as in any residue and no
// two atoms of residues three or more apart closer than 2.5 A.
TEST_F(Sequences, TheLongestChainFoldsBackWithinThePdbColumns) {
  ASSERT_EQ(1, LoadSequence(">t\n" + std::string(65534, 'G') + "\n"));
  const Layer &l = layerTable[0];
  ASSERT_GT(l.groupCount, 65000);  // as many as a layer takes
  // The two lists run in parallel: residue[i] is the group that atoms[i] belongs to, which the
  // search for close pairs needs.
  std::vector<Point3D> atoms;
  std::vector<int> residue;
  double low = 0, high = 0;
  for (int g = 0; g < l.groupCount; g++) {
    const Point3D *p = GroupAtoms(l.groups[g]);
    for (int i = 0; i < 4; i++) {
      ASSERT_FALSE(IsMissing(p[i]));
      for (double v : {p[i].x, p[i].y, p[i].z}) low = std::min(low, v), high = std::max(high, v);
      EXPECT_LE(p[i].x, 9999.98);  // above, x reads back as a missing atom
      atoms.push_back(p[i]);
      residue.push_back(g);
    }
    auto bond = [](Point3D a, Point3D b) { return std::sqrt(SquaredDistance(a, b)); };
    ASSERT_NEAR(1.229, bond(p[2], p[3]), 1e-6) << g;
    if (g > 0) {  // the first residue stands on the library's frame
      ASSERT_NEAR(1.449, bond(p[0], p[1]), 1e-6) << g;
      ASSERT_NEAR(1.522, bond(p[1], p[2]), 1e-6) << g;
      const Point3D *q = GroupAtoms(l.groups[g - 1]);
      ASSERT_NEAR(1.335, bond(q[2], p[0]), 1e-6) << g;
      ASSERT_NEAR(180, std::fabs(DihedralAngle(q[1], q[2], p[0], p[1])), 1e-6) << g;  // omega
      // The fold repeats every 507 residues. Phi is checked for places 1 to 499 of each repeat;
      // places 500 to 506 and 0 are left out, so residue 499 is tested, 500 to 507 are not, and
      // 508 is again.
      if (g % 507 != 0 && g % 507 < 500) ASSERT_NEAR(-65, DihedralAngle(q[2], p[0], p[1], p[2]), 1e-6) << g;
    }
  }
  EXPECT_GE(low, -999.999);
  EXPECT_LE(high, 9999.999);
  // Close pairs through a grid of 3 A cells.
  std::unordered_map<long long, std::vector<int>> cells;
  // Packs three cell numbers into one key, four decimal digits each for y and z. Coordinates from
  // -1000 to 10000 give cells from -334 to 3333. With 2000 added, these and their neighbours stay
  // between 0 and 9999, so no two cells share a key.
  auto key = [](long long x, long long y, long long z) { return (x + 2000) * 100000000LL + (y + 2000) * 10000 + z + 2000; };
  // Rounding down, not towards zero, keeps the cells equal in size: -0.5 belongs to cell -1, where
  // a plain cast would put it in cell 0.
  auto cell = [](double v) { return (long long)std::floor(v / 3); };
  for (size_t i = 0; i < atoms.size(); i++) cells[key(cell(atoms[i].x), cell(atoms[i].y), cell(atoms[i].z))].push_back(int(i));
  double closest = 1e9;
  for (size_t i = 0; i < atoms.size(); i++) {
    long long cx = cell(atoms[i].x), cy = cell(atoms[i].y), cz = cell(atoms[i].z);
    // Cells are 3 A wide, so two atoms closer than that are in the same or in touching cells, and
    // these 27 hold every pair that could break the 2.5 A limit.
    for (int dx = -1; dx <= 1; dx++)
      for (int dy = -1; dy <= 1; dy++)
        for (int dz = -1; dz <= 1; dz++) {
          auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
          if (it == cells.end()) continue;
          // Residues fewer than three apart are skipped, as their atoms are near each other
          // through the bonds of the chain.
          for (int j : it->second)
            if (std::abs(residue[j] - residue[i]) >= 3)
              closest = std::min(closest, std::sqrt(SquaredDistance(atoms[i], atoms[j])));
        }
  }
  EXPECT_GE(closest, 2.5);
}

}  // namespace
