#include "support/loopgui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "shell/menubar.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "windows/textwindows.h"

namespace {

constexpr short kSaveItem = 16, kSaveLayerItem = 1;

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
    // Once the program has done with what came before, a note it shows is up.
    WaitForProgramIdle();
    std::string note;
    for (const std::string &id : VisibleWindows())
      if (!before.count(id) && !keep.count(id)) note = id;
    if (note.empty()) return;
    KeysIn(note, 30, 30, "key Return");
    WaitUntil([&] { return !WindowViewable(note); }, 120.0);
  }
}

// A pick changes the prompt, a miss nothing: what a click did is read once
// the program has done with it.
void Click(const std::string &window, int x, int y) { ClickAndWaitForProgram(window, x, y); }

// The list's title is its file; it can take a while to appear while the
// search runs.
std::string WaitForList(const std::string &title) {
  for (int i = 0; i < 240; i++) {
    std::string id = Trimmed(Shell("xdotool search --onlyvisible --name '^" + title + "$' | head -1"));
    if (!id.empty()) return id;
    sleep(1);
  }
  return "";
}

}  // namespace

void OpenLoopListOnStrand(short buildItem, const std::string &tag, LoopListOnX *x) {
  x->folder = ScratchFolder(tag);
  const std::string user = ScratchFolder(tag + "_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream out(x->folder + "/strand.pdb");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM  ", 0) == 0 && line.size() > 26) {
        const int number = atoi(line.substr(22, 4).c_str());
        if (number >= 36 && number <= 43) out << line << "\n";
      }
    out << "END\n";
  }
  x->run = StartCelvane(user, {x->folder + "/strand.pdb"}, x->folder);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  ASSERT_TRUE(DismissSplash());
  CloseLoadLogWindow();
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  const WindowImage image = SettledView(view);

  ChooseMenuItem(kBuildMenu, buildItem);
  WaitForProgramIdle();
  // Anchors at the two ends of the strand as drawn: the first pick is taken
  // when the tool window's prompt changes, the second starts the search.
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
  x->before = VisibleWindows();
  const WindowImage toolsPicked = CaptureWindow(tools);
  bool second = false;
  for (size_t i = spots.size(); i-- > spots.size() - 6 && !second;) {
    Click(view, spots[i].x, spots[i].y);
    second = CaptureWindow(tools).rgb != toolsPicked.rgb || access(listTitle.c_str(), F_OK) == 0;
  }
  ASSERT_TRUE(second) << "no click on the strand's right end picked an atom";
  x->list = WaitForList(listTitle);
  ASSERT_NE(x->list, "") << "no loop list opened";
  // The anchors from the list's header (the program removes the list when
  // it quits): the rebuilt letters (row 4), the first one's number (row 5).
  std::ifstream header(listTitle);
  std::string row, letters;
  int index = 0, number = 0;
  for (int i = 0; i < 4 && std::getline(header, row); i++) letters = row;
  header >> index >> number;
  ASSERT_GE(letters.size(), 2u);
  x->from = number - 1;
  x->to = number + int(letters.size());
  ASSERT_GE(x->from, 36);
  ASSERT_LE(x->to, 43);
  AnswerNotes(x->before, {x->list});
}

void ClickLoopLine(LoopListOnX &x, int index) {
  Click(x.list, 60, kLoopHeaderHeight + kTextLineHeight * index + kTextLineHeight / 2);
  AnswerNotes(x.before, {x.list});
}

void BuildLoopLineAndSave(LoopListOnX &x, int index, const std::string &name) {
  ClickLoopLine(x, index);
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser(name)) << "no Save chooser";
  WaitForProgramIdle();
  for (int i = 0; i < 30 && access((x.folder + "/" + name).c_str(), F_OK) != 0; i++) sleep(1);
}

std::map<std::string, double> MeasureRebuiltStrand(const LoopListOnX &x, const std::string &name) {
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
      "print('loop_moved', max(new[n]['CA'].dist(old[n]['CA']) for n in range(a + 1, b)))\n"
      "l, m = new[b - 1], new[b]\n"
      "print('junction_cn', l['C'].dist(m['N']))\n"
      "print('junction_cacn', gemmi.calculate_angle(l['CA'], l['C'], m['N']) * 57.29577951308232)\n"
      "print('junction_cnca', gemmi.calculate_angle(l['C'], m['N'], m['CA']) * 57.29577951308232)\n";
  std::string out;
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + x.folder + "/" + name + "' '" + x.folder +
                           "/strand.pdb' " + std::to_string(x.from) + " " + std::to_string(x.to),
                       &out), 0) << out;
  std::map<std::string, double> values;
  std::istringstream in(out);
  std::string key;
  double value;
  while (in >> key >> value) values[key] = value;
  return values;
}
