// Apple > About Celvane… writes the chains of the first layer out before it
// says anything: each chain's FASTA and PDB files and the layer's counts,
// in the user folder; with no layer it writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Events.h"
#include "model/layers.h"
#include "model/session.h"
#include "shell/menus.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// About with option held: the note, so no splash is needed.
void ChooseAboutWithOption() {
  currentEvent = EventRecord{};
  currentEvent.modifiers = optionKey;
  HandleAppleMenu(1);
}

TEST(AboutExport, AboutWritesTheChainsOfTheFirstLayer) {
  const std::string user = ResetLayerState("aboutexport");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  shownMessages.clear();
  ChooseAboutWithOption();
  // The waters are left out at load; the C-terminal group counts as a residue.
  EXPECT_EQ(ReadWholeFile(user + "/1ubq.ncf"), "77 Groups: 77 aars  0 HET 0 Nuc\n")
      << ReadWholeFile(user + "/1ubq.ncf");
  EXPECT_EQ(ReadWholeFile(user + "/1ubqA").rfind(">1ubqA\nMQIFVKTLTG", 0), 0u) << ReadWholeFile(user + "/1ubqA");
  EXPECT_NE(ReadWholeFile(user + "/1ubqA.pdb").find(" CA  MET A   1"), std::string::npos);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_NE(shownMessages.back().find("Bramlet"), std::string::npos);
  CloseLoadedLayers();
}

TEST(AboutExport, WithoutALayerAboutWritesNothing) {
  const std::string user = ResetLayerState("aboutexport_empty");
  ChooseAboutWithOption();
  EXPECT_FALSE(Exists(user + "/.ncf"));
  EXPECT_FALSE(Exists(user + "/_"));
}

}  // namespace
