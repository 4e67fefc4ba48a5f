// Columns of a raw sequence loaded after Build > Add Residue: the residue an
// edit built took a column of its own in the structure; the sequence loaded
// afterwards (the structure's own, without it) meets every residue of the
// structure in its column, wherever the residue was added.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "building/aligncolumns.h"
#include "building/residueadd.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

const char kUbiquitin[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

// The amino acids of a layer in group order, terminal groups left out.
std::vector<const Group *> Residues(short layer) {
  std::vector<const Group *> out;
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y' && !IsTerminalPseudo(L.groups[g])) out.push_back(L.groups[g]);
  return out;
}

struct Addition {
  uint16_t group;
  int16_t atom;  // 0 N (before), 2 C (after)
};

class AddedColumns : public testing::TestWithParam<Addition> {
 protected:
  void TearDown() override { sequenceLoadMode = 0; }
};

TEST_P(AddedColumns, ARawSequenceLoadedAfterwardsMeetsEveryResidueOfTheStructure) {
  const std::string folder = ResetLayerState("addedcolumns");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // The residues read, kept by address: adding moves them in the table.
  const std::vector<const Group *> read = Residues(0);
  ASSERT_EQ(read.size(), 76u);
  ASSERT_GE(AddResidueAt(0, GetParam().group, GetParam().atom), 0);
  ASSERT_EQ(Residues(0).size(), 77u);

  WriteWholeFile(folder + "/raw.fasta", std::string(">raw\n") + kUbiquitin + "\n");
  sequenceLoadMode = 1;
  ASSERT_EQ(LoadForTest(folder + "/raw.fasta"), 1);
  sequenceLoadMode = 0;
  const std::vector<const Group *> raw = Residues(1);
  ASSERT_EQ(raw.size(), 76u);
  for (size_t i = 0; i < raw.size(); i++) {
    ASSERT_EQ(raw[i]->code, read[i]->code);
    EXPECT_EQ(raw[i]->alignColumn, read[i]->alignColumn) << "residue " << i + 1 << " " << read[i]->name;
  }
  EXPECT_GE(layerTable[1].alignLength, raw.back()->alignColumn + 1);
}

// Before Met 1, after Ile 3, before Gln 31 and after Gly 76 (the chain end).
INSTANTIATE_TEST_SUITE_P(Places, AddedColumns,
                         testing::Values(Addition{0, 0}, Addition{2, 2}, Addition{30, 0}, Addition{75, 2}),
                         [](const testing::TestParamInfo<Addition> &info) {
                           return std::string(info.param.atom ? "After" : "Before") + std::to_string(info.param.group);
                         });

}  // namespace
