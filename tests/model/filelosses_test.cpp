// The comparison behind the question a save over a layer's own file asks:
// the file's record kinds, each layer's block, and residues left out by the
// user's selection, set against the text the save wrote.
#include <gtest/gtest.h>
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

Compared Compare(const std::string &file, const std::string &written, const std::vector<SavedBlock> &blocks,
                 const std::unordered_set<std::string> &unselected = {}) {
  const std::string folder = ScratchFolder("filelosses");
  WriteWholeFile(folder + "/file.pdb", file);
  WriteWholeFile(folder + "/written.pdb", written);
  Compared c;
  c.result = CompareSavedText((folder + "/file.pdb").c_str(), (folder + "/written.pdb").c_str(), blocks, unselected,
                              &c.losses);
  return c;
}

// A file of 50,000 record kinds before its atoms: every kind is named, in
// the file's order, with the part of a kind the text keeps not counted.
TEST(FileLosses, FiftyThousandRecordKindsAreEachCountedInTheFilesOrder) {
  constexpr int kKinds = 50000;
  const std::string peptide = LossyPeptide(0);
  const std::string file = "REMARK   1 one\nREMARK   1 two\nREMARK   1 three\n" + ManyRecordKinds(kKinds) + peptide;
  const Compared c = Compare(file, "REMARK   1 kept\n" + peptide, {{0, 0}});
  ASSERT_EQ(c.result, 0);
  ASSERT_EQ(c.losses.records.size(), size_t(kKinds) + 1);
  EXPECT_EQ(c.losses.records[0], std::make_pair(std::string("REMARK"), 2u));
  const std::vector<std::string> lines = TextLines(ManyRecordKinds(kKinds));
  for (int k = 0; k < kKinds; k++)
    if (c.losses.records[size_t(k) + 1] != std::make_pair(lines[size_t(k)].substr(0, 6), 1u)) {
      ADD_FAILURE() << "kind " << k << ": " << c.losses.records[size_t(k) + 1].first;
      break;
    }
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
