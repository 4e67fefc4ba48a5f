// The minimisation job files: CHARMM, AMBER and GROMOS jobs of a two-chain,
// disulfide-bonded, partly selected layer against golden files; the refusals;
// the job saved over an old file; and the GROMOS coordinate reader reading a
// job's positions back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "forcefield/energydriver.h"
#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/transform.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

std::string Golden(const std::string &name) { return std::string(CELVANE_SOURCE_DIR) + "/tests/forcefield/golden/" + name; }

// Compares with the golden file; CELVANE_WRITE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string &text, const std::string &name) {
  if (getenv("CELVANE_WRITE_GOLDEN")) WriteWholeFile(Golden(name), text);
  EXPECT_EQ(text, ReadWholeFile(Golden(name))) << name;
}

class JobFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("jobfiles");
    saveInOriginalOrientation = 0;
  }
  // The fixture with residues 3-7 of chain L and 13-15 of chain H selected.
  void LoadTwoChains() {
    loadIgnoreSolvent = 0;
    ASSERT_EQ(LoadForTest(FixturePath("jobs/twochain.pdb")), 1);
    SelectFixtureResidues();
  }
  static void SelectFixtureResidues() {
    Layer &L = layerTable[0];
    for (uint16_t i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      int n = atoi(g->number);
      bool on = g->code != kHeteroCode && ((n >= 3 && n <= 7) || (n >= 13 && n <= 15));
      g->flags = on ? g->flags | kGroupSelected : g->flags & ~uint32_t(kGroupSelected);
    }
  }
  std::string Scratch(const std::string &name) const { return folder + "/" + name; }
  std::string folder;
};

TEST_F(JobFiles, CharmmAmberAndGromosJobsOfTwoBridgedChains) {
  LoadTwoChains();
  struct Case {
    short kind;
    const char *golden;
  } cases[] = {{kCharmmJob, "twochain.charmm"}, {kAmberJob, "twochain.amber"}, {kGromosJob, "twochain.gromos"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.golden);
    std::string path = Scratch(c.golden);
    ResetHeadlessDialogs();
    ASSERT_EQ(SaveMinimizeJob(c.kind, 0, path.c_str()), 0);
    EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
    ExpectGolden(ReadWholeFile(path), c.golden);
  }
  // The jobs change nothing in the layer: numbers and codes stay.
  const Layer &L = layerTable[0];
  EXPECT_STREQ(L.groups[2]->number, "3");
  EXPECT_EQ(L.groups[2]->code, 'C');
  EXPECT_STREQ(L.groups[12]->number, "13");
}

// The settings that change the held atoms and the passes.
TEST_F(JobFiles, CharmmHeldAtomsAndRestraints) {
  LoadTwoChains();
  Layer &L = layerTable[0];
  struct Case {
    double force;
    uint16_t fixed;
    bool all;
    bool abnr;
    std::vector<std::string> present, absent;
  } cases[] = {
      // Every residue selected and the CA atoms locked: one plain line.
      {0, 1, true, true, {"CONS FIX SELE TYPE CA END\n"}, {".not.", "CONS HARM"}},
      {0, 2, false, true, {"CONS FIX SELE TYPE CA .OR. TYPE N .OR. TYPE C .OR. .not. (-\n     ATOM XL 3 * -\n"},
       {"CONS HARM"}},
      // The restraint comes with an ABNR pass only, once, before the ABNR passes.
      {2, 1, false, true, {"MINI CONJ NSTEP 200 NPRINT 200\nCOOR COPY COMP\nCONS HARM SELE ATOM * * CA END FORCE   2.00 COMP MASS\nMINI ABNR"},
       {}},
      {2, 1, false, false, {"CONS FIX SELE   .not. (-\n"}, {"CONS HARM", "ABNR"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.present[0]);
    charmmForce = c.force;
    fixedAtomSet = c.fixed;
    for (JobStep &s : charmmSchedule) s.method = c.abnr ? s.method : (s.method == 2 ? 1 : s.method);
    SelectFixtureResidues();
    if (c.all)
      for (uint16_t i = 0; i < L.groupCount; i++) L.groups[i]->flags |= kGroupSelected;
    std::string path = Scratch("held.inp");
    WriteWholeFile(path, "");
    ASSERT_EQ(WriteCharmmJob(0, path.c_str()), 0);
    std::string text = ReadWholeFile(path);
    for (const std::string &s : c.present) EXPECT_NE(text.find(s), std::string::npos) << text;
    for (const std::string &s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
  }
}

TEST_F(JobFiles, RefusalsWriteNothing) {
  LoadTwoChains();
  Layer &L = layerTable[0];
  std::string path = Scratch("refused.inp");
  WriteWholeFile(path, "old\n");
  // AMBER numbers every chain on from the one before.
  snprintf(L.groups[10]->number, sizeof L.groups[10]->number, "1");
  ResetHeadlessDialogs();
  EXPECT_EQ(WriteAmberJob(0, path.c_str()), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].find("Job not created: residues numbering problem."), 0u);
  EXPECT_EQ(ReadWholeFile(path), "old\n");
  // Nothing selected.
  for (uint16_t i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupSelected);
  L.groups[L.groupCount - 1]->flags |= kGroupSelected;  // the water is no amino acid
  for (short kind : {kCharmmJob, kAmberJob}) {
    ResetHeadlessDialogs();
    EXPECT_EQ(kind == kCharmmJob ? WriteCharmmJob(0, path.c_str()) : WriteAmberJob(0, path.c_str()), 1);
    EXPECT_EQ(shownMessages, std::vector<std::string>{"No amino-acids selected for minimisation"});
  }
  EXPECT_EQ(ReadWholeFile(path), "old\n");
  // The CHARMM and AMBER inputs follow a job's PDB text: the file must exist.
  L.groups[0]->flags |= kGroupSelected;
  ResetHeadlessDialogs();
  EXPECT_EQ(WriteCharmmJob(0, Scratch("absent.inp").c_str()), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Cannot append to file"});
  // A refused save leaves the old job in place.
  for (uint16_t i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupSelected);
  ResetHeadlessDialogs();
  EXPECT_EQ(SaveMinimizeJob(kGromosJob, 0, path.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(path), "old\n");
  struct stat st;
  for (const char *name : {".", "refused.inp"}) ASSERT_EQ(stat(Scratch(name).c_str(), &st), 0);
}

// A saved job replaces the old file whole, never appends to it.
TEST_F(JobFiles, SavedJobReplacesTheOldFile) {
  LoadTwoChains();
  std::string path = Scratch("again.job");
  WriteWholeFile(path, "an older job\n");
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, path.c_str()), 0);
  std::string first = ReadWholeFile(path);
  EXPECT_EQ(first.compare(0, 24, "GROMOS_MINIMISATION_JOB\n"), 0);
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, path.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(path), first);
}

// Numbers with gaps, waters and ligands: the job numbers each chain from 1
// and the layer keeps every number it had.
TEST_F(JobFiles, GromosJobKeepsTheLayersResidueNumbers) {
  loadIgnoreSolvent = 0;
  ASSERT_EQ(LoadForTest(FixturePath("1a0q.pdb")), 1);
  Layer &L = layerTable[0];
  std::vector<std::string> before;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    before.push_back(L.groups[i]->number);
    if (i % 3 == 0) L.groups[i]->flags |= kGroupSelected;
  }
  std::string path = Scratch("1a0q.job");
  ResetHeadlessDialogs();
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, path.c_str()), 0);
  // The ligand has no topology.
  EXPECT_EQ(MessagesBesidesLoadLogs(),
            std::vector<std::string>{"Warning: some groups will be ignored (Nucleotides or HETATMs)"});
  for (uint16_t i = 0; i < L.groupCount; i++) EXPECT_EQ(L.groups[i]->number, before[i]) << i;
  std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("***L***"), std::string::npos);
  EXPECT_NE(text.find("Chain Should be renumbered from 2 after minimisation"), std::string::npos);
  // Chain L's first written residue is 1 in the job.
  EXPECT_NE(text.find("POSITION\n    1 ILE   N          1"), std::string::npos) << text.substr(0, 600);
}

TEST_F(JobFiles, GetMdatKnowsTheBuildingBlocks) {
  struct {
    const char *name;
    int atom;
  } cases[] = {{"ALA ", 7}, {"ARGN", 17}, {"CYS2", 8}, {"HISH", 14}, {"LYSH", 14}, {"TRP ", 22}, {"VAL ", 9}};
  for (auto &c : cases) EXPECT_EQ(GetMDAT(c.name), c.atom) << c.name;
  ResetHeadlessDialogs();
  EXPECT_EQ(GetMDAT("ALA"), 0);  // four characters and the end, or nothing
  EXPECT_EQ(shownMessages, std::vector<std::string>{"unknown residue in GetMDAT"});
}

// A GROMOS job's coordinate block read back into the layer it came from
// puts every atom where it was.
TEST_F(JobFiles, GromosCoordinatesRoundTrip) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  Layer &L = layerTable[0];
  for (uint16_t i = 0; i < L.groupCount; i++) L.groups[i]->flags |= kGroupSelected;
  std::string job = Scratch("ubq.job");
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, job.c_str()), 0);
  // The coordinate file a GROMOS run starts from: the chain's TITLE and POSITION blocks.
  std::string all = ReadWholeFile(job);
  size_t from = all.find("TITLE\n"), to = all.find("END\nBFACTOR\n");
  ASSERT_NE(to, std::string::npos);
  std::string coords = Scratch("ubq.g96");
  WriteWholeFile(coords, all.substr(from, to - from) + "END\n");

  std::vector<std::vector<Point3D>> before;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    before.emplace_back(GroupAtoms(g), GroupAtoms(g) + g->atomCount);
    for (uint16_t k = 0; k < g->atomCount; k++) GroupAtoms(g)[k] = Point3D{1, 2, 3};
  }
  ResetHeadlessDialogs();
  ReadGromosCoords(0, coords.c_str());
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
  int checked = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (g->flags & kGroupCTermPseudo) continue;  // its oxygen is the job's placeholder
    for (uint16_t k = 0; k < g->atomCount; k++, checked++) {
      const Point3D &p = GroupAtoms(g)[k], &q = before[i][k];
      EXPECT_NEAR(p.x, q.x, 1e-6);
      EXPECT_NEAR(p.y, q.y, 1e-6);
      EXPECT_NEAR(p.z, q.z, 1e-6) << g->name << g->number << " atom " << k;
    }
  }
  EXPECT_EQ(checked, 601);
  // An atom the layer lacks is named and its line dropped.
  std::string damaged = ReadWholeFile(coords);
  size_t at = damaged.find("CG ");
  damaged.replace(at, 3, "QQ ");
  WriteWholeFile(coords, damaged);
  ResetHeadlessDialogs();
  ReadGromosCoords(0, coords.c_str());
  EXPECT_EQ(shownMessages, std::vector<std::string>{"QQ"});
}

}  // namespace

namespace {

// With "Save in Original Orientation" a moved layer's jobs hold the file's
// coordinates, its PDB text and the CHARMM hetero lines alike, and the layer
// stays where the view has it.
TEST_F(JobFiles, JobsOfAMovedLayerHoldTheFilesCoordinates) {
  LoadTwoChains();
  std::string unmoved[3];
  const short kinds[3] = {kCharmmJob, kAmberJob, kGromosJob};
  for (int k = 0; k < 3; k++) {
    std::string path = Scratch("unmoved");
    ASSERT_EQ(SaveMinimizeJob(kinds[k], 0, path.c_str()), 0);
    unmoved[k] = ReadWholeFile(path);
  }
  TransformLayersEuler(1u, {10, 20, 30}, {-3, 5, 1}, 0.7, -1.1, 2.9, false);
  const Point3D moved = GroupAtoms(layerTable[0].groups[4])[1];
  saveInOriginalOrientation = 1;
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    std::string path = Scratch("moved");
    ASSERT_EQ(SaveMinimizeJob(kinds[k], 0, path.c_str()), 0);
    std::vector<std::string> a = TextLines(ReadWholeFile(path)), b = TextLines(unmoved[k]);
    ASSERT_EQ(a.size(), b.size());
    // Rounding may move the last printed digit.
    int differing = 0;
    for (size_t i = 0; i < a.size(); i++) differing += a[i] != b[i];
    EXPECT_LT(differing, int(a.size()) / 20);
  }
  const Point3D after = GroupAtoms(layerTable[0].groups[4])[1];
  EXPECT_NEAR(after.x, moved.x, 1e-9);
  EXPECT_NEAR(after.z, moved.z, 1e-9);
}

}  // namespace

namespace {

// Sixty chains of four cysteines in two bridges each: more chains, cysteines
// and bridges than the old fixed tables held; every writer takes them all.
TEST_F(JobFiles, TablesGrowPastSixtyChainsAndTwoHundredCysteines) {
  const char kChains[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";
  std::string text;
  int serial = 1, number = 1;
  for (int c = 0; c < 60; c++)
    for (int r = 0; r < 4; r++, number++) {
      // Residues 1 and 2, and 3 and 4, of a chain face each other: their
      // SG atoms lie 2.0 A apart; chains lie 40 A apart.
      double x = 40.0 * c, y = 10.0 * (r / 2), z = r % 2 ? 2.0 : 0.0, s = r % 2 ? 1 : -1;
      struct {
        const char *name;
        double dx, dy, dz;
      } atoms[] = {{" N  ", 0, 0, 4.5 * s}, {" CA ", 1.4, 0, 4.0 * s}, {" C  ", 2.0, 1.3, 4.5 * s},
                   {" O  ", 3.2, 1.4, 4.7 * s}, {" CB ", 1.6, -0.4, 2.5 * s}, {" SG ", 0, 0, 0}};
      for (auto &a : atoms)
        text += PdbAtom(false, serial++, a.name, "CYS", kChains[c], number, x + a.dx, y + a.dy, z + a.dz);
    }
  text += "END\n";
  std::string pdb = Scratch("many.pdb");
  WriteWholeFile(pdb, text);
  ASSERT_EQ(LoadForTest(pdb), 1);
  Layer &L = layerTable[0];
  ASSERT_EQ(L.groupCount, 240);
  for (uint16_t i = 0; i < L.groupCount; i += 2) L.groups[i]->flags |= kGroupSelected;
  auto count = [](const std::string &s, const std::string &what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
    return n;
  };
  ResetHeadlessDialogs();
  std::string charmm = Scratch("many.charmm"), amber = Scratch("many.amber"), gromos = Scratch("many.gromos");
  ASSERT_EQ(SaveMinimizeJob(kCharmmJob, 0, charmm.c_str()), 0);
  ASSERT_EQ(SaveMinimizeJob(kAmberJob, 0, amber.c_str()), 0);
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, gromos.c_str()), 0);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  std::string c = ReadWholeFile(charmm), a = ReadWholeFile(amber), g = ReadWholeFile(gromos);
  EXPECT_EQ(count(c, "PATCH DISU"), 120);
  EXPECT_EQ(count(c, "GENERATE X"), 60);
  EXPECT_EQ(count(a, "SG  SG      0\n"), 120);
  EXPECT_NE(a.find(std::string("*EOF\n") + kChains + "\n"), std::string::npos);
  EXPECT_NE(g.find("number of GROMOS chains that follow in this file:\n60\n"), std::string::npos);
  EXPECT_EQ(count(g, "#NRSS \n#\n2\n#\n"), 60);
  EXPECT_NE(g.find("***7***"), std::string::npos);
}

}  // namespace

namespace {

// The B-factor block in harmonic mode, and the head of a chain that starts
// with proline (its nitrogen has no hydrogens to add).
TEST_F(JobFiles, GromosRestraintValuesAndProlineHead) {
  std::string text;
  int serial = 1;
  struct {
    const char *name, *residue;
    int number;
    double x, y, z;
  } atoms[] = {{" N  ", "PRO", 1, 0, 0, 0},       {" CA ", "PRO", 1, 1.46, 0, 0},   {" C  ", "PRO", 1, 2.0, 1.4, 0},
               {" O  ", "PRO", 1, 1.3, 2.4, 0},   {" CB ", "PRO", 1, 1.9, -0.8, 1.2}, {" CG ", "PRO", 1, 0.8, -0.9, 2.2},
               {" CD ", "PRO", 1, -0.3, -0.5, 1.3}, {" N  ", "ALA", 2, 3.3, 1.5, 0},  {" CA ", "ALA", 2, 3.9, 2.8, 0},
               {" C  ", "ALA", 2, 5.4, 2.7, 0},   {" O  ", "ALA", 2, 6.0, 1.6, 0},  {" CB ", "ALA", 2, 3.5, 3.6, 1.2}};
  for (auto &a : atoms) text += PdbAtom(false, serial++, a.name, a.residue, 'A', a.number, a.x, a.y, a.z);
  std::string pdb = Scratch("pa.pdb");
  WriteWholeFile(pdb, text + "END\n");
  ASSERT_EQ(LoadForTest(pdb), 1);
  layerTable[0].groups[0]->flags |= kGroupSelected;
  struct Case {
    uint16_t harmonic;
    uint32_t selectedForce, otherForce;
    const char *selectedB, *otherB;
    bool locked;
  } cases[] = {
      {1, 50, 5000, "2.000000000", "0.020000000", false},
      {1, 0, 1, "99.989997864", "99.989997864", false},
      {0, 50, 5000, "", "", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.selectedB);
    gromosHarmonicConstraint = c.harmonic;
    gromosForceSelected = c.selectedForce;
    gromosForceOther = c.otherForce;
    std::string path = Scratch("pa.job");
    ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, path.c_str()), 0);
    std::string job = ReadWholeFile(path);
    if (c.harmonic) {
      EXPECT_NE(job.find(std::string("    1 PRO   N          1") + std::string(15 - strlen(c.selectedB), ' ') +
                         c.selectedB + "\n"),
                std::string::npos)
          << job.substr(job.find("BFACTOR"), 300);
      EXPECT_NE(job.find(std::string("    2 ALA   O         12") + std::string(15 - strlen(c.otherB), ' ') +
                         c.otherB + "\n"),
                std::string::npos);
    }
    const std::string heading = "(Those not selected in QORTA).\n";
    EXPECT_EQ(job.substr(job.size() - heading.size() - (c.locked ? 4 : 0)), heading + (c.locked ? "2-2\n" : ""));
    for (const char *head : {"#NACH[1]\n0\n", "#NEAT[1]\n0\n", "#NBT[1]\n0\n", "#NBAT[1]\n0\n", "#NDAT[1]\n0\n",
                             "#NACH[2]\n2\n", "#NEAT[2]\n1\n"})
      EXPECT_NE(job.find(head), std::string::npos) << head;
  }
}

}  // namespace

namespace {

// Two SG atoms closer than half an angstrom are one atom read twice, never a bridge.
TEST_F(JobFiles, CysteinesCloserThanHalfAnAngstromAreNoBridge) {
  LoadTwoChains();
  Layer &L = layerTable[0];
  ASSERT_EQ(L.groups[2]->code, 'C');
  ASSERT_EQ(L.groups[7]->code, 'C');
  Point3D sg = GroupAtoms(L.groups[2])[5];
  GroupAtoms(L.groups[7])[5] = Point3D{sg.x + 0.4, sg.y, sg.z};
  std::string charmm = Scratch("close.charmm"), gromos = Scratch("close.gromos");
  ASSERT_EQ(SaveMinimizeJob(kCharmmJob, 0, charmm.c_str()), 0);
  ASSERT_EQ(SaveMinimizeJob(kGromosJob, 0, gromos.c_str()), 0);
  std::string c = ReadWholeFile(charmm), g = ReadWholeFile(gromos);
  EXPECT_EQ(c.find("PATCH DISU XL"), std::string::npos);
  EXPECT_NE(c.find("PATCH DISU XH 13 XH 18 SETUP\n"), std::string::npos);
  EXPECT_NE(g.find("ILE  THR  CYSH LYSH ALA  TYR  TYR  CYSH LEU  GLN  \n"), std::string::npos);
}

}  // namespace

namespace {

// Damaged coordinate files: lines that are too short, numbers outside the
// layer, atoms that do not exist; each is dropped, nothing crashes and the
// atoms not named keep their places.
TEST_F(JobFiles, DamagedGromosCoordinatesAreDropped) {
  LoadTwoChains();
  Layer &L = layerTable[0];
  const Point3D keep = GroupAtoms(L.groups[3])[1];
  struct Case {
    const char *body;
    size_t messages;
  } cases[] = {
      {"", 0},
      {"TITLE\nx\nEND\n", 0},
      {"TITLE\nx\nEND\nPOSITION\n    1 ILE   N\n", 0},
      {"TITLE\nx\nEND\nPOSITION\n    1 ILE   N          1    1.0 1.0 1.0\n32767 ILE   CA         2    1.0 1.0 1.0\n"
       "-32768 ILE   CA         2    1.0 1.0 1.0\n    3 CYS   O2         4    1.0 1.0 1.0\n   21 HOH   O2         5"
       "    1.0 1.0 1.0\n    2 THR   XYZW       6    1.0 1.0 1.0\n   x\nEND\n",
       4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    std::string path = Scratch("damaged.g96");
    WriteWholeFile(path, c.body);
    ResetHeadlessDialogs();
    ReadGromosCoords(0, path.c_str());
    EXPECT_EQ(shownMessages.size(), c.messages);
  }
  ReadGromosCoords(0, Scratch("absent.g96").c_str());
  const Point3D now = GroupAtoms(L.groups[3])[1];
  EXPECT_EQ(now.x, keep.x);
  EXPECT_EQ(now.y, keep.y);
}

}  // namespace

namespace {

// A GROMOS result starts with the ammonium hydrogens H1 and H2 of the
// N-terminal pseudo-group, then the first residue's N and H3.
TEST_F(JobFiles, GromosCoordinatesWithTheAmmoniumHead) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  ASSERT_EQ(PrepareEnergy(0), 0);
  RestoreAfterEnergy(0);
  Layer &L = layerTable[0];
  ASSERT_TRUE(Named(L.groups[0], "HHT"));
  const Group *met = L.groups[1];
  ASSERT_GT(AllAtoms(met), met->atomCount);
  std::string path = Scratch("head.g96");
  WriteWholeFile(path,
                 "TITLE\nhead\nEND\n#comment\nPOSITION\n"
                 "    1 MET   H1         1    0.100000000    0.200000000    0.300000000\n"
                 "    1 MET   H2         2    0.400000000    0.500000000    0.600000000\n"
                 "    1 MET   N          3    0.700000000    0.800000000    0.900000000\n"
                 "    1 MET   H3         4    1.000000000    1.100000000    1.200000000\n"
                 "    1 MET   CD1        5    1.300000000    1.400000000    1.500000000\n"
                 "END\n");
  ResetHeadlessDialogs();
  ReadGromosCoords(0, path.c_str());
  EXPECT_EQ(shownMessages, std::vector<std::string>{"CD1"});  // methionine has none
  struct {
    const Group *group;
    int atom;
    double x;
  } want[] = {{L.groups[0], 0, 1}, {L.groups[0], 1, 4}, {met, 0, 7}, {met, met->atomCount, 10}};
  for (auto &w : want) EXPECT_NEAR(GroupAtoms(w.group)[w.atom].x, w.x, 1e-9) << w.atom;
}

}  // namespace

namespace {

// In a one-chain layer the CHARMM job names runs of selected residues.
TEST_F(JobFiles, CharmmNamesRunsOfResiduesInOneChain) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  Layer &L = layerTable[0];
  for (uint16_t i = 0; i < L.groupCount; i++) {
    int n = atoi(L.groups[i]->number);
    if ((n >= 3 && n <= 7) || n == 10 || n == 76) L.groups[i]->flags |= kGroupSelected;
  }
  std::string path = Scratch("runs.charmm");
  ASSERT_EQ(SaveMinimizeJob(kCharmmJob, 0, path.c_str()), 0);
  std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("CONS FIX SELE   .not. (-\n     RESID 3:7 -\n.OR. RESID 10 -\n.OR. RESID 76 -\n) END\n"),
            std::string::npos)
      << text;
  // 76 residues: three lines of twenty names, then one of sixteen.
  EXPECT_NE(text.find("READ SEQUENCE CARD\n76   \nMET GLN"), std::string::npos);
  EXPECT_NE(text.find("ARG GLY GLY \nGENERATE XA SETUP\n"), std::string::npos);
}

}  // namespace

namespace {

// A coordinate the PDB columns cannot hold refuses the job; the message
// names the file the user chose, not the temporary one, and the old job stays.
TEST_F(JobFiles, AnUnwritableCoordinateNamesTheChosenFile) {
  LoadTwoChains();
  GroupAtoms(layerTable[0].groups[4])[1].x = 1e7;
  std::string path = Scratch("far.inp");
  WriteWholeFile(path, "old\n");
  ResetHeadlessDialogs();
  EXPECT_EQ(SaveMinimizeJob(kCharmmJob, 0, path.c_str()), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find(path + " was not saved."), std::string::npos) << shownMessages[0];
  EXPECT_EQ(ReadWholeFile(path), "old\n");
}

}  // namespace
