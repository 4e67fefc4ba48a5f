// celvane-probe mutate FILE A:8 TYPE: TYPE is a one-letter code or a
// three-letter name ("PHE" once took its first letter and made a proline);
// a type it does not know is refused before anything is loaded.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

struct ProbeTypeCase {
  const char *type;
  const char *residue;  // the name of the placed residue; null: refused
  int atoms;
};

// The "residue" line: chain, number, name, letter, atom count.
bool MutatedResidue(const std::string &out, std::string *name, int *atoms) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("residue\t", 0) != 0) continue;
    std::istringstream f(line);
    std::string tag, chain, number, letter;
    return bool(f >> tag >> chain >> number >> *name >> letter >> *atoms);
  }
  return false;
}

TEST(ProbeMutate, TakesOneLetterCodesAndThreeLetterNamesAndRefusesTheRest) {
  const ProbeTypeCase cases[] = {
      {"PHE", "PHE", 11}, {"phe", "PHE", 11}, {"F", "PHE", 11}, {"TRP", "TRP", 14}, {"P", "PRO", 7},
      {"GLY", "GLY", 4},  {"PH", nullptr, 0}, {"PHEN", nullptr, 0}, {"XYZ", nullptr, 0}, {"Z", nullptr, 0},
  };
  const std::string probe = "QORTA_BASE='" + std::string(CELVANE_SOURCE_DIR) + "' QORTA_USRSTUFF='" +
                            ScratchFolder("probemutate") + "' " + std::string(CELVANE_BINARY_DIR) +
                            "/tests/tools/probe/celvane-probe mutate '" + FixturePath("1ubq.pdb") + "' A:8 ";
  for (const ProbeTypeCase &c : cases) {
    SCOPED_TRACE(c.type);
    std::string out;
    const int status = RunCommand(probe + c.type + " 2>&1", &out);
    std::string name;
    int atoms = 0;
    if (!c.residue) {
      EXPECT_EQ(status, 2 << 8) << out;
      EXPECT_NE(out.find("no such residue type"), std::string::npos) << out;
      EXPECT_FALSE(MutatedResidue(out, &name, &atoms)) << out;
      continue;
    }
    EXPECT_EQ(status, 0) << out;
    ASSERT_TRUE(MutatedResidue(out, &name, &atoms)) << out;
    EXPECT_EQ(name, c.residue) << out;
    EXPECT_EQ(atoms, c.atoms) << out;
  }
}

}  // namespace
