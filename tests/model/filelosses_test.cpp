// The comparison behind the question a save over a layer's own file asks:
// the file's record kinds, each layer's block, and residues left out by the
// user's selection, set against the text the save wrote.
#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>
#include "model/filelosses.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/lossypeptide.h"
#include "support/pdb_text.h"
#include "support/recordkinds.h"

namespace filelosses {

struct Compared {
  short result;
  FileLosses losses;
};

// The file (packed with gzip when asked) against the written text.
Compared Compare(const std::string &file, const std::string &written, const std::vector<SavedBlock> &blocks,
                 const std::unordered_set<std::string> &unselected = {}, bool packed = false) {
  const std::string folder = ScratchFolder("filelosses");
  const std::string path = folder + (packed ? "/file.pdb.gz" : "/file.pdb");
  if (packed) {
    gzFile z = gzopen(path.c_str(), "wb");
    EXPECT_TRUE(z && gzwrite(z, file.data(), unsigned(file.size())) == int(file.size()) && gzclose(z) == Z_OK);
  } else {
    WriteWholeFile(path, file);
  }
  WriteWholeFile(folder + "/written.pdb", written);
  Compared c;
  c.result = CompareSavedText(path.c_str(), (folder + "/written.pdb").c_str(), blocks, unselected, &c.losses);
  return c;
}

// The file's lines end as the system that wrote it ends them: LF, CR LF or
// CR (old Mac files), plain or packed.  The PDB reader reads each alike, so
// the comparison must: a CR file read at LF alone is one line holding no
// record, and a save over it would lose its waters unasked.
TEST(FileLosses, EveryFormOfLineEndGivesTheSameCounts) {
  const std::string file = LossyPeptide(kWaters | kAnisou | kModels), written = LossyPeptide(0);
  const struct {
    const char *what, *end;
    bool packed;
  } forms[] = {{"LF", "\n", false}, {"CR LF", "\r\n", false}, {"CR", "\r", false}, {"CR, gzip", "\r", true}};
  for (const auto &form : forms) {
    SCOPED_TRACE(form.what);
    const Compared c = Compare(WithLineEnds(file, form.end), written, {{0, 0}}, {}, form.packed);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.losses.waters, 2u);
    EXPECT_EQ(c.losses.models, 1u);
    EXPECT_EQ(c.losses.records, (std::vector<std::pair<std::string, uint32_t>>{{"ANISOU", 4}}));
    EXPECT_EQ(c.losses.skippedAtoms + c.losses.partAtoms + c.losses.hydrogens + c.losses.alternateAtoms, 0u);
  }
}

// A packed file cut short cannot be told apart from one that ends there:
// the comparison says it cannot read it (the save then asks), never that
// nothing of it would be lost.
TEST(FileLosses, APackedFileCutShortCannotBeRead) {
  const std::string folder = ScratchFolder("filelosses-cut");
  const std::string whole = folder + "/whole.pdb.gz", cut = folder + "/cut.pdb.gz", written = folder + "/written.pdb";
  const std::string text = LossyPeptide(kWaters);
  gzFile z = gzopen(whole.c_str(), "wb");
  ASSERT_TRUE(z && gzwrite(z, text.data(), unsigned(text.size())) == int(text.size()) && gzclose(z) == Z_OK);
  const std::string packed = ReadWholeFile(whole);
  WriteWholeFile(cut, packed.substr(0, packed.size() / 2));
  WriteWholeFile(written, LossyPeptide(0));
  FileLosses losses;
  EXPECT_EQ(CompareSavedText(whole.c_str(), written.c_str(), {{0, 0}}, {}, &losses), 0);
  EXPECT_EQ(losses.waters, 2u);
  EXPECT_EQ(CompareSavedText(cut.c_str(), written.c_str(), {{0, 0}}, {}, &losses), 1);
  EXPECT_FALSE(AnythingLost(losses));
}

// The processor time this thread spent comparing file with written: the
// best of runs, as the least disturbed by whatever else the machine does.
double BestComparisonSeconds(const std::string &file, const std::string &written, int runs) {
  double best = 1e30;
  for (int run = 0; run < runs; run++) {
    FileLosses losses;
    timespec t0, t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    EXPECT_EQ(CompareSavedText(file.c_str(), written.c_str(), {{0, 0}}, {}, &losses), 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    const double s = double(t1.tv_sec - t0.tv_sec) + 1e-9 * double(t1.tv_nsec - t0.tv_nsec);
    if (s < best) best = s;
  }
  return best;
}

// The comparison's time grows with the record kinds, not with their square.
// Fifty times the kinds take some 50 to 300 times as long (the larger tables
// fall out of the caches, more so on a loaded machine); a search through the
// kinds met so far for each line makes it thousands of times.  The smaller
// size takes milliseconds, not a fraction of one, so that a few ticks of a
// busy machine do not swing the ratio; each size is timed at its best of
// several runs, the least disturbed by whatever else the machine does.  A
// ratio of two sizes timed in one run holds on a loaded machine where a time
// would not.
TEST(FileLosses, FiftyTimesTheRecordKindsTakeFarLessThanTheSquareOfTheTime) {
  constexpr int kSmall = 5000, kLarge = 250000;
  constexpr double kBound = 1400;
  const std::string folder = ScratchFolder("filelosses-ratio"), peptide = LossyPeptide(0);
  const std::string small = folder + "/small.pdb", large = folder + "/large.pdb", written = folder + "/written.pdb";
  WriteWholeFile(small, ManyRecordKinds(kSmall) + peptide);
  WriteWholeFile(large, ManyRecordKinds(kLarge) + peptide);
  WriteWholeFile(written, peptide);
  const double smallSeconds = BestComparisonSeconds(small, written, 20);
  ASSERT_GT(smallSeconds, 0);
  // The large size again, up to three runs, only while a disturbed run may
  // have made it slow (the square's runs take over a minute each).
  double largeSeconds = 1e30;
  for (int run = 0; run < 3 && largeSeconds / smallSeconds >= kBound; run++)
    largeSeconds = std::min(largeSeconds, BestComparisonSeconds(large, written, 1));
  EXPECT_LT(largeSeconds / smallSeconds, kBound)
      << kSmall << " kinds: " << smallSeconds << " s, " << kLarge << " kinds: " << largeSeconds << " s";
}

// Two models of a small NMR-style file, each with three atoms of a cap the
// reader skips, saved as a project of both: each layer is set against its
// own model, and a model two layers were read from counts once.
TEST(FileLosses, EachLayerIsSetAgainstItsOwnBlockAndTheLossesSummed) {
  const std::string cap =
      PdbAtom(true, 1, " C  ", "ACE", 'A', 0, 53.9, -90.4, 9.3) + PdbAtom(true, 2, " O  ", "ACE", 'A', 0, 54, -90.6, 10.5);
  const std::string peptide = LossyPeptide(0);
  const std::string body = peptide.substr(0, peptide.rfind("END"));
  const std::string file = "MODEL        1\n" + cap + body + "ENDMDL\nMODEL        2\n" + cap + body + "ENDMDL\nEND\n";
  const std::string project = body + "QORTAE\n" + body + "END\n";
  const struct {
    const char *what;
    std::vector<SavedBlock> blocks;
    uint32_t atoms, residues;
  } cases[] = {
      {"one layer", {{0, 0}}, 2, 1},
      {"both models", {{0, 0}, {1, 1}}, 4, 2},
      {"the second model as the first layer", {{1, 0}}, 2, 1},
      {"one model read twice", {{0, 0}, {0, 1}}, 2, 1},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    const Compared c = Compare(file, project, k.blocks);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.losses.skippedAtoms, k.atoms);
    EXPECT_EQ(c.losses.skippedResidues, k.residues);
    EXPECT_EQ(c.losses.models, 0u);
    EXPECT_EQ(c.losses.unselectedAtoms, 0u);
  }
}

// Residues a save of the selection leaves out are the user's choice, not
// skipped ones: matched by chain, number and insertion code as the layer's
// groups give them.
TEST(FileLosses, ResiduesNotSelectedAreToldApartFromSkippedOnes) {
  const std::string kept = PdbAtom(false, 1, " N  ", "GLY", 'A', 1, 0, 0, 0) +
                           PdbAtom(false, 2, " CA ", "GLY", 'A', 1, 1, 0, 0) +
                           PdbAtom(false, 3, " C  ", "GLY", 'A', 1, 2, 0, 0) +
                           PdbAtom(false, 4, " O  ", "GLY", 'A', 1, 3, 0, 0);
  const std::string file = kept + PdbAtom(true, 5, " C1 ", "XYZ", 'A', 12, 4, 0, 0, 'A') +
                           PdbAtom(true, 6, " C2 ", "XYZ", 'A', 12, 5, 0, 0, 'A') +
                           PdbAtom(true, 7, " C1 ", "XYZ", 'A', 12, 6, 0, 0) +
                           PdbAtom(true, 8, " C1 ", "XYZ", 'B', -3, 7, 0, 0) + "END\n";
  const struct {
    const char *what;
    std::unordered_set<std::string> unselected;
    uint32_t unselectedAtoms, unselectedResidues, skippedAtoms;
  } cases[] = {
      {"none", {}, 0, 0, 4},
      {"12A", {SavedResidueKey('A', "12A")}, 2, 1, 2},
      {"12 and -3", {SavedResidueKey('A', "12"), SavedResidueKey('B', "-3")}, 2, 2, 2},
      {"a chain that holds none", {SavedResidueKey('C', "12A")}, 0, 0, 4},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    const Compared c = Compare(file, kept + "END\n", {{0, 0}}, k.unselected);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.losses.unselectedAtoms, k.unselectedAtoms);
    EXPECT_EQ(c.losses.unselectedResidues, k.unselectedResidues);
    EXPECT_EQ(c.losses.skippedAtoms, k.skippedAtoms);
  }
}

}  // namespace filelosses
