// Build > Scan Loop Database… in the real program on the X display: a strand
// of ubiquitin (residues 36 to 43) loaded from the command line, the two
// anchors picked in the 3D view, the "#Loop" list that opens, a click on its
// second line, then Save > Layer…; gemmi reads the saved file and finds the
// loop rebuilt between anchors that stayed, closed by peptide bonds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "windows/textwindows.h"

namespace {

constexpr short kScanLoopDatabaseItem = 2, kSaveItem = 16, kSaveLayerItem = 1;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::set<std::string> VisibleWindows() {
  std::set<std::string> ids;
  std::istringstream in(Shell("xdotool search --onlyvisible --classname '.'"));
  for (std::string id; in >> id;) ids.insert(id);
  return ids;
}

// Notes that came up since before (not the windows of keep) are answered
// with Return, as a user reads and dismisses them: the loop's threading
// energy, still to be built, says so each time a loop is rated.
void AnswerNotes(const std::set<std::string> &before, const std::set<std::string> &keep) {
  for (int round = 0; round < 5; round++) {
    sleep(1);
    std::string note;
    for (const std::string &id : VisibleWindows())
      if (!before.count(id) && !keep.count(id)) note = id;
    if (note.empty()) return;
    Shell("xdotool mousemove --window " + note + " 30 30 sleep 0.2 key Return sleep 0.5");
  }
}

void Click(const std::string &window, int x, int y) {
  Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
        " sleep 0.15 click 1 sleep 0.4");
}

// Per residue number of the saved file: N, CA, C; and the C-N distances and
// the anchors' places, as gemmi reads them.
std::map<std::string, double> Measure(const std::string &path, const std::string &reference, int from, int to) {
  const std::string script =
      "import gemmi, sys\n"
      "def bb(p):\n"
      "  st = gemmi.read_pdb(p)\n"
      "  out = {}\n"
      "  for r in st[0][0]:\n"
      "    if r.het_flag != 'A': continue\n"
      "    out[r.seqid.num] = {a.name: a.pos for a in r if a.name in ('N', 'CA', 'C')}\n"
      "  return out\n"
      "new, old = bb(sys.argv[1]), bb(sys.argv[2])\n"
      "a, b = int(sys.argv[3]), int(sys.argv[4])\n"
      "cn = [new[n]['C'].dist(new[n + 1]['N']) for n in range(36, 43)]\n"
      "print('worst_peptide', max(abs(d - 1.33) for d in cn))\n"
      "print('anchor_moved', max(new[n][x].dist(old[n][x]) for n in (a, b) for x in ('N', 'CA')))\n"
      "print('loop_moved', max(new[n]['CA'].dist(old[n]['CA']) for n in range(a + 1, b)))\n";
  std::string out;
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + path + "' '" + reference + "' " +
                           std::to_string(from) + " " + std::to_string(to),
                       &out), 0) << out;
  std::map<std::string, double> values;
  std::istringstream in(out);
  std::string key;
  double value;
  while (in >> key >> value) values[key] = value;
  return values;
}

TEST(LoopDatabaseOnX, TwoAnchorPicksListDatabaseLoopsAndALineClickBuildsOne) {
  const std::string folder = ScratchFolder("loopdb_gui");
  const std::string user = ScratchFolder("loopdb_gui_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream out(folder + "/strand.pdb");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM  ", 0) == 0 && line.size() > 26) {
        const int number = atoi(line.substr(22, 4).c_str());
        if (number >= 36 && number <= 43) out << line << "\n";
      }
    out << "END\n";
  }
  ProgramRun run = StartCelvane(user, {folder + "/strand.pdb"}, folder);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  sleep(2);
  ASSERT_TRUE(DismissSplash());
  CloseLoadLogWindow();
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  const WindowImage image = SettledView(view);

  ChooseMenuItem(kBuildMenu, kScanLoopDatabaseItem);
  sleep(1);
  // Anchors at the two ends of the strand as drawn: the first pick is taken
  // when the tool window's prompt changes, the second opens the list.
  std::vector<AtomSpot> spots = AtomCandidates(image);
  ASSERT_GT(spots.size(), 10u);
  std::sort(spots.begin(), spots.end(), [](const AtomSpot &a, const AtomSpot &b) { return a.x < b.x; });
  const WindowImage toolsBefore = CaptureWindow(tools);
  bool picked = false;
  for (size_t i = 0; i < 6 && i < spots.size() && !picked; i++) {
    Click(view, spots[i].x, spots[i].y);
    picked = CaptureWindow(tools).rgb != toolsBefore.rgb;
  }
  ASSERT_TRUE(picked) << "no click on the strand's left end picked an atom";
  const std::string listTitle = user + "/_loops_1";
  const std::set<std::string> before = VisibleWindows();
  std::string list;
  for (size_t i = spots.size(); i-- > spots.size() - 6 && list.empty();) {
    Click(view, spots[i].x, spots[i].y);
    list = Trimmed(Shell("xdotool search --onlyvisible --name '^" + listTitle + "$' | head -1"));
  }
  ASSERT_NE(list, "") << "no loop list opened";
  // The anchors from the list's header (the program removes the list when
  // it quits): the rebuilt letters (row 4), the first one's number (row 5).
  std::ifstream header(listTitle);
  std::string row, letters;
  int index = 0, number = 0;
  for (int i = 0; i < 4 && std::getline(header, row); i++) letters = row;
  header >> index >> number;
  ASSERT_GE(letters.size(), 2u);
  const int from = number - 1, to = number + int(letters.size());
  ASSERT_GE(from, 36);
  ASSERT_LE(to, 43);
  AnswerNotes(before, {list});
  // The second line of the list.
  Click(list, 60, kLoopHeaderHeight + kTextLineHeight + kTextLineHeight / 2);
  AnswerNotes(before, {list});
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  Shell("xdotool search --onlyvisible --name '^Save$' mousemove --window %1 200 270 sleep 0.3 "
        "type --delay 30 rebuilt.pdb");
  Shell("xdotool key Return sleep 1");
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  const std::map<std::string, double> m = Measure(folder + "/rebuilt.pdb", folder + "/strand.pdb", from, to);
  ASSERT_EQ(3u, m.size());
  EXPECT_LT(m.at("anchor_moved"), 0.01) << "the anchors stay";
  EXPECT_GT(m.at("loop_moved"), 0.5) << "the loop is a database segment";
  EXPECT_LT(m.at("worst_peptide"), 0.5) << "every peptide bond closes (C-N 0.835 to 1.835 A)";
}

}  // namespace
