// The FASTA files against EMBOSS seqret and Biopython, and the per-chain
// export of a two-chain structure against gemmi.
#include <gtest/gtest.h>
#include <string>
#include "building/alignoutput.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/run_command.h"

namespace {

// Runs a shell command and returns what it printed, with stderr folded in. A nonzero exit status
// is recorded as a failure that shows the command and its output, but the test carries on.
// Trailing newlines and blanks are cut so that callers can compare against a plain string.
std::string Output(const std::string &command) {
  std::string out;
  EXPECT_EQ(RunCommand(command + " 2>&1", &out), 0) << command << "\n" << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The one-letter sequence of a structure's chain as gemmi reads it.
std::string GemmiSequence(const std::string &pdb, const std::string &chain) {
  // The path and the chain name reach the script as sys.argv[1] and sys.argv[2]. setup_entities
  // has to run before get_polymer, which relies on it to tell the polymer from waters and ligands.
  return Output("/usr/bin/python3 -c \"import gemmi, sys\n"
             "st = gemmi.read_structure(sys.argv[1]); st.setup_entities()\n"
             "ch = st[0].find_chain(sys.argv[2])\n"
             "print(gemmi.one_letter_code([r.name for r in ch.get_polymer()]).upper())\" '" +
             pdb + "' " + chain);
}

}  // namespace

TEST(AlignOutputPeer, FastaIsReadBySeqretAndBiopython) {
  const std::string user = ResetLayerState("alignoutput_peer");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  alignLineLength = 60;
  const std::string path = user + "/1ubq.fasta";
  ASSERT_EQ(0, WriteFastaSequence(0, path.c_str()));
  const std::string expected = GemmiSequence(FixturePath("1ubq.pdb"), "A");
  // Stops here if gemmi read anything but the full chain, since the later comparisons all rest on
  // this string.
  ASSERT_EQ(76u, expected.size());
  // Output trims only the end of the text, so tr removes any line breaks inside the sequence.
  EXPECT_EQ(expected, Output("seqret -auto -stdout -osformat2 raw -sequence '" + path + "' | tr -d '\\n'"));
  // SeqIO.read raises an error unless the file holds exactly one record, and r.id is the header up
  // to its first blank.
  EXPECT_EQ("1ubq " + expected,
            Output("/usr/bin/python3 -c \"from Bio import SeqIO; import sys\n"
                "r = SeqIO.read(sys.argv[1], 'fasta'); print(r.id, str(r.seq))\" '" + path + "'"));
}

TEST(AlignOutputPeer, ExportChainsWritesEachChainAsFastaAndPdb) {
  const std::string user = ResetLayerState("alignoutput_chains");
  ASSERT_EQ(LoadForTest(FixturePath("1hpv.pdb")), 1);
  snprintf(layerTable[0].name, sizeof layerTable[0].name, "hiv pr/1");  // blank and slash: sanitised
  ASSERT_EQ(0, ExportChains(0));
  for (const char *chain : {"A", "B"}) {
    SCOPED_TRACE(chain);
    // The chain letter follows the sanitised name, giving hiv_pr_1A and hiv_pr_1B. The FASTA file
    // is the bare stem, the PDB file adds .pdb.
    const std::string stem = user + "/hiv_pr_1" + chain;
    // gemmi reads the chain's PDB file: 99 residues, the letters of the FASTA file.
    const std::string expected = GemmiSequence(stem + ".pdb", chain);
    ASSERT_EQ(99u, expected.size());
    EXPECT_EQ("PQITLWQRPL", expected.substr(0, 10));
    // The header keeps the layer name unsanitised, "hiv pr/1A" for chain A. The whole description
    // is compared because r.id would end at "hiv".
    EXPECT_EQ(std::string("hiv pr/1") + chain + " " + expected,
              Output("/usr/bin/python3 -c \"from Bio import SeqIO; import sys\n"
                  "r = SeqIO.read(sys.argv[1], 'fasta'); print(r.description, str(r.seq))\" '" + stem + "'"));
    EXPECT_EQ(expected, Output("seqret -auto -stdout -osformat2 raw -sequence '" + stem + "' | tr -d '\\n'"));
    // The PDB file holds that chain alone among the polymers.
    EXPECT_EQ("1", Output("/usr/bin/python3 -c \"import gemmi, sys\n"
                       "st = gemmi.read_structure(sys.argv[1]); st.setup_entities()\n"
                       "print(sum(1 for c in st[0] if c.get_polymer().length() > 0))\" '" + stem + ".pdb'"));
  }
  EXPECT_EQ("hiv_pr_1.ncf", Output("ls '" + user + "' | grep ncf"));
}
