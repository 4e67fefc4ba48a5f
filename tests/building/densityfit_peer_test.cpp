// Fitting into density computed by gemmi (DensityCalculatorX, 2 A) from the
// ubiquitin fixture and read through the program's CCP4 reader: wrong
// rotamers come back to the model's, and new alanines land on the model's
// residues.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/densityfit.h"
#include "building/mutation.h"
#include "building/peptidefit.h"
#include "building/residueadd.h"
#include "building/rotamers.h"
#include "building/torsiontool.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/textutil.h"
#include "model/records.h"
#include "model/session.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/run_command.h"
#include "surfaces/contour.h"
#include "surfaces/densityprobe.h"
#include "surfaces/mapread.h"

namespace {

double Rms(const Point3D *a, const Point3D *b, int n) {
  double sum = 0;
  for (int i = 0; i < n; i++) {
    Point3D d = Sub(a[i], b[i]);
    sum += d.x * d.x + d.y * d.y + d.z * d.z;
  }
  return n ? std::sqrt(sum / n) : 0;
}

// Side-chain r.m.s. deviation (atoms from CB) with the atoms that 2 A density
// cannot tell apart allowed to swap: the two O of Asp and Glu, the ring
// atoms of Phe and Tyr either side, NH1/NH2 of Arg, and the flipped amide or
// ring of Asn, Gln and His (N and O, or N and C, weigh the same at 2 A).
double SideChainRms(char code, const Point3D *a, const Point3D *truth, int n) {
  static const struct {
    char code;
    int pairs[2][2];  // side-chain indices (0 = CB) swapped together
  } kSwaps[] = {{'D', {{2, 3}, {0, 0}}}, {'N', {{2, 3}, {0, 0}}}, {'E', {{3, 4}, {0, 0}}},
                {'Q', {{3, 4}, {0, 0}}}, {'F', {{2, 3}, {4, 5}}}, {'Y', {{2, 3}, {4, 5}}},
                {'R', {{5, 6}, {0, 0}}}, {'H', {{2, 3}, {4, 5}}}};
  double best = Rms(a, truth, n);
  for (const auto &s : kSwaps) {
    if (s.code != code) continue;
    std::vector<Point3D> t(truth, truth + n);
    for (const auto &p : s.pairs)
      if (p[0] != p[1] && p[1] < n) std::swap(t[size_t(p[0])], t[size_t(p[1])]);
    best = std::fmin(best, Rms(a, t.data(), n));
  }
  return best;
}

// The map of the whole fixture, made once per process.
const std::string &UbiquitinMap() {
  static std::string path;
  if (path.empty()) {
    std::string folder = ScratchFolder("densityfitmap");
    std::string out;
    path = folder + "/ubq2.ccp4";
    int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/density_map.py '" +
                                FixturePath("1ubq.pdb") + "' '" + path + "'",
                            &out);
    EXPECT_EQ(0, status) << out;
  }
  return path;
}

// The fixture's ATOM records of residues first..last of chain A.
std::string Truncated(int first, int last) {
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::string path = ScratchFolder("densityfitpdb") + "/part.pdb", line;
  std::ofstream out(path);
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "CRYST1") != 0) continue;
    if (line.compare(0, 4, "ATOM") == 0) {
      int number = std::atoi(line.substr(22, 4).c_str());
      if (number < first || number > last) continue;
    }
    out << line << "\n";
  }
  out << "END\n";
  return path;
}

class DensityFitPeer : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetForLoading();
    std::string lib = std::string(CELVANE_SOURCE_DIR) + "/_stuff_/Rotolib.aa";
    snprintf(pathBuffer, sizeof pathBuffer, "%s", lib.c_str());
    ASSERT_EQ(0, LoadRotamerLibrary());
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeRotamerLibrary();
    free(mapSlots[0].values);
    mapSlots[0].values = nullptr;
    mapSlotCount = 0;
  }
  void LoadModelAndMap(const std::string &model) {
    ASSERT_EQ(1, LoadAllModels(model.c_str()));
    controlLayer = 0;
    ASSERT_EQ(0, LoadMapIntoSlot('4', UbiquitinMap().c_str(), 0));
    currentMapSlot = 0;
    mapSlotCount = 1;
    mapSlots[0].level1Shown = 1;
    mapSlots[0].level1 = 1.0f;
    ASSERT_GT(mapSlots[0].sigma, 0);
  }
  uint16_t Find(int number) {
    const Layer &L = layerTable[0];
    for (uint16_t g = 0; g < L.groupCount; g++)
      if (std::atoi(L.groups[g]->number) == number && L.groups[g]->code != 127) return g;
    ADD_FAILURE() << "no residue " << number;
    return 0;
  }
};

TEST_F(DensityFitPeer, WrongRotamersAreRefittedToTheModels) {
  LoadModelAndMap(FixturePath("1ubq.pdb"));
  const MapSlot before = mapSlots[0];
  int tried = 0, refitted = 0;
  std::string report;
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *p = L.groups[g];
    const char c = char(p->code);
    if (c < 'A' || c > 'Y' || c == 'G' || c == 'A' || c == 'P' || c == 'X') continue;
    const int side = RotamerPointsPerRotamer(c);
    if (side == 0 || p->atomCount != 4 + side || rotamerIndex[c - 'A'].count < 2) continue;
    std::vector<Point3D> truth(GroupAtoms(p) + 4, GroupAtoms(p) + 4 + side);
    // The library rotamer farthest from the model's side chain.
    mutationLayer = 0;
    mutationGroup = g;
    mutationOldLetter = c;
    int wrong = 0;
    double far = -1, near = 1e9;
    for (int k = 0; k < rotamerIndex[c - 'A'].count; k++) {
      ASSERT_EQ(0, PlaceRotamer(layerTable[0].groups[g], c, k));
      double r = SideChainRms(c, GroupAtoms(layerTable[0].groups[g]) + 4, truth.data(), side);
      if (r > far) far = r, wrong = k;
      near = std::fmin(near, r);
    }
    // Skip residues no library rotamer comes near, or none is far from.
    if (near > 0.8 || far < 1.5) {
      std::memcpy(GroupAtoms(layerTable[0].groups[g]) + 4, truth.data(), side * sizeof(Point3D));
      continue;
    }
    MutateGroup(0, int16_t(wrong));
    MutateGroup(0, -1);
    mutationActive = 0;
    double r = SideChainRms(c, GroupAtoms(layerTable[0].groups[g]) + 4, truth.data(), side);
    tried++;
    if (r <= 1.0) refitted++;
    else report += std::string(1, c) + layerTable[0].groups[g]->number + " " + std::to_string(r) + "\n";
  }
  ASSERT_GE(tried, 30);
  EXPECT_GE(refitted * 100, tried * 80) << refitted << " of " << tried << " refitted; off:\n" << report;
  // The user's display of the map is as it was.
  EXPECT_EQ(before.displayMode, mapSlots[0].displayMode);
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(before.displayHalfBox[a], mapSlots[0].displayHalfBox[a]);
    EXPECT_EQ(before.shownFirst[a], mapSlots[0].shownFirst[a]);
    EXPECT_EQ(before.shownLast[a], mapSlots[0].shownLast[a]);
  }
  EXPECT_FALSE(densityFitActive);
}

// An alanine added after residue n - 1 (or before residue n + 1) of a cut
// chain lands on residue n of the model: N, CA, C, CB within 1 A r.m.s.
struct AddCase {
  int first, last;  // residues kept
  int added;        // residue the new alanine stands for
};

class DensityFitAdd : public DensityFitPeer, public testing::WithParamInterface<AddCase> {};

TEST_P(DensityFitAdd, NewAlanineLandsOnTheModelsResidue) {
  const AddCase c = GetParam();
  // The model's residue, from the whole fixture.
  ASSERT_EQ(1, LoadAllModels(FixturePath("1ubq.pdb").c_str()));
  const Point3D *t = GroupAtoms(layerTable[0].groups[Find(c.added)]);
  const Point3D truth[4] = {t[0], t[1], t[2], t[4]};
  CloseLoadedLayers();
  LoadModelAndMap(Truncated(c.first, c.last));
  const bool append = c.added == c.last + 1;
  uint16_t anchor = Find(append ? c.last : c.first);
  // An open torsion edit's mask is the user's: the fit keeps its own.
  uint8_t userMask[4] = {1, 0, 1, 0};
  torsionAtomMask = userMask;
  int32_t k = AddResidueAt(0, anchor, int16_t(append ? 2 : 0));
  EXPECT_EQ(userMask, torsionAtomMask);
  EXPECT_EQ(0, std::memcmp(userMask, "\1\0\1\0", 4));
  torsionAtomMask = nullptr;
  ASSERT_GE(k, 0);
  const Group *n = layerTable[0].groups[k];
  ASSERT_EQ('A', n->code);
  const Point3D *p = GroupAtoms(n);
  const Point3D placed[4] = {p[0], p[1], p[2], p[4]};
  EXPECT_LE(Rms(placed, truth, 4), 1.0);
  // The carbonyl O of an appended residue is put back at the C=O length.
  if (append) EXPECT_NEAR(1.229, std::sqrt(std::pow(p[3].x - p[2].x, 2) + std::pow(p[3].y - p[2].y, 2) +
                                           std::pow(p[3].z - p[2].z, 2)), 1e-6);
  EXPECT_FALSE(densityFitActive);
  EXPECT_FALSE(mutationActive);
}

INSTANTIATE_TEST_SUITE_P(Ends, DensityFitAdd,
                         testing::Values(AddCase{1, 20, 21}, AddCase{1, 45, 46}, AddCase{1, 61, 62},
                                         AddCase{30, 76, 29}, AddCase{55, 76, 54}));

// Ubiquitin's residues 23-27 turned into alanines: the scan of that
// fragment against ubiquitin's raw sequence puts the true sequence first,
// and a click on that line gives the fragment its residues back.
TEST_F(DensityFitPeer, TopFragmentLineIsTheTrueSequence) {
  snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("densityfituser").c_str());
  LoadModelAndMap(FixturePath("1ubq.pdb"));
  const int first = Find(23), n = 5;
  std::vector<std::vector<Point3D>> truth;
  std::string trueSequence;
  for (int k = 0; k < n; k++) {
    const Group *g = layerTable[0].groups[first + k];
    truth.emplace_back(GroupAtoms(g), GroupAtoms(g) + g->atomCount);
    trueSequence += char(g->code);
    mutationLayer = 0;
    mutationGroup = uint16_t(first + k);
    ASSERT_NE(9999, MutateGroup('A', 0));
    mutationActive = 0;
    layerTable[0].groups[first + k]->flags |= kGroupSelected;
  }
  std::string fasta = ScratchFolder("densityfitseq") + "/ubq.fasta";
  FILE *f = std::fopen(fasta.c_str(), "w");
  std::fprintf(f, ">ubiquitin\nMQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG\n");
  std::fclose(f);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", fasta.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  ASSERT_EQ(1, lastLayerIndex);
  ASSERT_TRUE(layerTable[1].flags & kLayerRawSequence);
  controlLayer = 0;

  // A link planted where the scan file once was is not written through.
  const std::string precious = ScratchFolder("densityfitelsewhere") + "/precious.txt";
  std::FILE *kept = std::fopen(precious.c_str(), "w");
  std::fputs("the user's own text\n", kept);
  std::fclose(kept);
  ASSERT_EQ(0, symlink(precious.c_str(), MakeDataPath("usrstuff", nullptr, "bestfit.tmp")));
  ASSERT_GT(FindBestFittingPeptides(0), 0);
  char line[64] = "";
  kept = std::fopen(precious.c_str(), "r");
  ASSERT_NE(nullptr, kept);
  EXPECT_NE(nullptr, std::fgets(line, sizeof line, kept));
  std::fclose(kept);
  EXPECT_STREQ("the user's own text\n", line) << "the scan was written through the link";
  // The scan puts the user's alanines back.
  for (int k = 0; k < n; k++) EXPECT_EQ('A', layerTable[0].groups[first + k]->code);
  FILE *in = std::fopen(MakeDataPath("usrstuff", nullptr, "bestfit.txt"), "r");
  ASSERT_NE(nullptr, in);
  char header[256], top[256];
  ASSERT_NE(nullptr, std::fgets(header, sizeof header, in));
  ASSERT_NE(nullptr, std::fgets(top, sizeof top, in));
  std::fclose(in);
  EXPECT_EQ("#FRAGMENTS " + std::to_string(first) + " 5 \n", std::string(header));
  EXPECT_EQ(trueSequence + " mismatch: 0", std::string(top, trueSequence.size() + 12)) << top;

  ASSERT_EQ(0, ReadFragmentHeader(header));
  EXPECT_EQ(0, ApplyFragmentFit(0, header));  // the header line changes nothing
  EXPECT_EQ('A', layerTable[0].groups[first]->code);
  ASSERT_EQ(0, ApplyFragmentFit(0, top));
  for (int k = 0; k < n; k++) {
    const Group *g = layerTable[0].groups[first + k];
    EXPECT_EQ(trueSequence[size_t(k)], char(g->code));
    ASSERT_EQ(truth[size_t(k)].size(), size_t(g->atomCount));
  }
  // A line whose rotamer the library does not hold is refused.
  std::string bad(top);
  bad.replace(size_t(n) + 46, 6, "  9999");
  EXPECT_EQ(1, ApplyFragmentFit(0, bad.c_str()));
}

}  // namespace
