// The Ramachandran Plot window in the real program on the X display: the
// points of 1ubq appear, a drag of one point sets that residue's phi and psi,
// read back through Save > Ramachandran Values, and Edit > Undo restores them
// and every atom of the layer (read back through Save > Layer).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menubar.h"
#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"

namespace {

struct Angles {
  double phi, psi;
};

// The phi and psi columns of a Ramachandran values file, line by line.
std::vector<Angles> ReadValues(const std::string &path) {
  std::vector<Angles> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string f[6];
    for (std::string &s : f) std::getline(fields, s, '\t');
    rows.push_back({atof(f[4].c_str()), atof(f[5].c_str())});
  }
  return rows;
}

// A message alert, when one is up, answered with OK; true when there was one.
bool AnswerAlert() {
  std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; std::getline(ids, id);) {
    if (Shell("xdotool getwindowgeometry " + id).find("396x193") == std::string::npos) continue;
    Shell("xdotool windowraise " + id);
    ClickIn(id, 350, 173);
    return true;
  }
  return false;
}

// Every ATOM and HETATM record of a PDB file, in order: its name and place.
struct PdbAtom {
  std::string name;
  double x, y, z;
};

std::vector<PdbAtom> ReadAtoms(const std::string &path) {
  std::vector<PdbAtom> atoms;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 54)
      atoms.push_back({line.substr(12, 4), atof(line.substr(30, 8).c_str()), atof(line.substr(38, 8).c_str()),
                       atof(line.substr(46, 8).c_str())});
  return atoms;
}

double Distance(const PdbAtom &a, const PdbAtom &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The angle a-b-c in degrees.
double Angle(const PdbAtom &a, const PdbAtom &b, const PdbAtom &c) {
  const double u[3] = {a.x - b.x, a.y - b.y, a.z - b.z}, v[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return std::acos(dot / (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]))) * 180 / M_PI;
}

// The atoms that moved by more than the file's rounding (all of them when the
// files hold different numbers of atoms).
std::vector<size_t> Moved(const std::vector<PdbAtom> &a, const std::vector<PdbAtom> &b) {
  std::vector<size_t> moved;
  for (size_t i = 0; i < std::max(a.size(), b.size()); i++)
    if (a.size() != b.size() || Distance(a[i], b[i]) > 0.002) moved.push_back(i);
  return moved;
}

// Where the plot (w x h inside its 40-pixel margins) draws the angles.
void PlotPoint(const Angles &a, int w, int h, int *x, int *y) {
  *x = int((a.phi + 180) * w / 360) + 40;
  *y = int((180 - a.psi) * h / 360) + 40;
}

// A residue whose point no other point comes near, and its point; 0 none.
size_t LoneResidue(const std::vector<Angles> &angles, int w, int h, int *x, int *y) {
  for (size_t i = 10; i < angles.size(); i++) {
    int ox, oy;
    PlotPoint(angles[i], w, h, x, y);
    bool alone = std::abs(angles[i].phi + 120) > 20;
    for (size_t j = 0; j < angles.size() && alone; j++) {
      PlotPoint(angles[j], w, h, &ox, &oy);
      alone = j == i || std::abs(ox - *x) > 4 || std::abs(oy - *y) > 4;
    }
    if (alone) return i;
  }
  return 0;
}

class RamaOnX : public testing::Test {
 protected:
  void SetUp() override {
    user = ScratchFolder("gui_rama_user");
    folder = ScratchFolder("gui_rama");
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
    run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    ASSERT_TRUE(CloseLoadLogWindow());
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  // Select > All, then Window > Ramachandran Plot: the plot's window, or ""
  // when it did not open or either menu answered with an alert.
  std::string OpenPlot() {
    ChooseMenuItem(kSelectMenu, 2);
    WaitForProgramIdle();  // an alert it answers with is up by then
    bool alert = AnswerAlert();
    ChooseMenuItem(kWindowMenu, 6);
    WaitForProgramIdle();
    alert |= AnswerAlert();
    if (alert) return "";
    return FindWindowNamed("Ramachandran Plot");
  }
  // Save > item of the Save menu into name in the run's folder: the file's
  // path, once it is there (files are written whole, then put in place).
  std::string SaveAs(short item, const std::string &name) {
    ChooseSubMenuItem(kFileMenu, 16, kSaveMenu, item);
    if (FindWindowNamed("Save").empty()) return "";
    if (!SaveFromChooser(name)) return "";
    const std::string path = folder + "/" + name;
    WaitUntil([&] { return access(path.c_str(), F_OK) == 0; }, 120);
    return path;
  }
  // The plot's picture once it shows the residues' points: coloured pixels
  // inside the frame, off its axes.
  WindowImage PlotWithPoints(const std::string &plot) {
    WindowImage image;
    int coloured = 0;
    WaitUntil([&] {
      image = CaptureWindow(plot);
      coloured = 0;
      for (int y = 42; y < image.height - 42; y++)
        for (int x = 42; x < image.width - 42; x++) {
          const unsigned char *p = image.At(x, y);
          coloured += !(p[0] == p[1] && p[1] == p[2]);
        }
      return coloured > 150;
    }, 120.0);
    EXPECT_GT(coloured, 150) << "the residues' points";
    return image;
  }
  // The plot opened with its points shown, the angles as they are, and a
  // residue whose point stands alone, to be dragged to phi -120, psi 130.
  struct PointDrag {
    std::string plot;
    int w = 0, h = 0;  // inside the plot's 40-pixel margins
    std::vector<Angles> before;
    size_t k = 0;
    int x = 0, y = 0, tx = 0, ty = 0;
  };
  // False, the failure said, where there is no plot or no point alone.
  bool PrepareDrag(PointDrag *d) {
    d->plot = OpenPlot();
    if (d->plot.empty()) {
      ADD_FAILURE() << "Select > All and Window > Ramachandran Plot gave no plot";
      return false;
    }
    const WindowImage image = PlotWithPoints(d->plot);
    if (image.width <= 80 || image.height <= 80) {
      ADD_FAILURE() << "no plot drawn";
      return false;
    }
    d->w = image.width - 80;
    d->h = image.height - 80;
    d->before = SaveValues("before.txt");
    d->k = d->before.size() > 50 ? LoneResidue(d->before, d->w, d->h, &d->x, &d->y) : 0;
    if (!d->k) {
      ADD_FAILURE() << "no point alone among " << d->before.size() << " values";
      return false;
    }
    d->tx = 60 * d->w / 360 + 40;
    d->ty = 50 * d->h / 360 + 40;
    return true;
  }
  // Save > Ramachandran Values...
  std::vector<Angles> SaveValues(const std::string &name) { return ReadValues(SaveAs(11, name)); }
  // Save > Layer...: its atoms.
  std::vector<PdbAtom> SaveLayer(const std::string &name) { return ReadAtoms(SaveAs(1, name)); }
  std::string user, folder;
  ProgramRun run;
};

TEST_F(RamaOnX, ThePointsOf1ubqAreShownAndADragSetsOneResiduesPhiAndPsi) {
  PointDrag d;
  ASSERT_TRUE(PrepareDrag(&d));
  const std::string &plot = d.plot;
  const std::vector<Angles> &before = d.before;
  const size_t k = d.k;
  const int w = d.w, h = d.h, x = d.x, y = d.y, tx = d.tx, ty = d.ty;
  const std::vector<PdbAtom> atomsBefore = SaveLayer("before.pdb");
  ASSERT_GT(atomsBefore.size(), 500u);
  // The plot looks for the point where the pointer is when it reads the
  // press: the pointer stays on the point until the program follows it (a
  // drag keeps it working without rest), and each move waits until the plot
  // shows it, for the drag ends where the program last saw the pointer.
  auto moveTo = [&](int h, int v) {
    Shell("xdotool mousemove --window " + plot + " " + std::to_string(h) + " " + std::to_string(v));
  };
  moveTo(x, y);
  WaitForProgramIdle();
  const long long idleTicks = ProgramsActivity().ticks;
  Shell("xdotool mousedown 1");
  EXPECT_TRUE(WaitUntil([&] { return ProgramsActivity().ticks - idleTicks > 20; }, 120.0)) << "the press began no drag";
  WindowImage shown = CaptureWindow(plot);
  auto moveAndSee = [&](int h, int v) {
    moveTo(h, v);
    return WaitUntil([&] {
      WindowImage now = CaptureWindow(plot);
      if (now.rgb.empty() || now.rgb == shown.rgb) return false;
      shown = std::move(now);
      return true;
    }, 120.0);
  };
  EXPECT_TRUE(moveAndSee((x + tx) / 2, (y + ty) / 2)) << "the plot did not follow the drag";
  EXPECT_TRUE(moveAndSee(tx, ty)) << "the plot did not follow the drag";
  Shell("xdotool mouseup 1");
  const std::vector<Angles> after = SaveValues("after.txt");
  ASSERT_EQ(after.size(), before.size());
  const double step = 360.0 / std::min(w, h) + 0.5;  // one pixel of the plot
  EXPECT_NEAR(after[k].phi, -120, step);
  EXPECT_NEAR(after[k].psi, 130, step);
  // The other residues keep their angles.
  for (size_t i = 0; i < after.size(); i++)
    if (i != k) {
      EXPECT_NEAR(after[i].phi, before[i].phi, 0.01) << i;
      EXPECT_NEAR(after[i].psi, before[i].psi, 0.01) << i;
    }
  EXPECT_GT(Moved(atomsBefore, SaveLayer("after.pdb")).size(), 10u) << "the drag moved no atoms";
  // Edit > Undo puts the residue's angles back.
  ChooseMenuItem(kEditMenu, 1);
  WaitForProgramIdle();
  EXPECT_FALSE(AnswerAlert()) << "Edit > Undo answered with an alert";
  const std::vector<Angles> undone = SaveValues("undone.txt");
  ASSERT_EQ(undone.size(), before.size());
  EXPECT_NEAR(undone[k].phi, before[k].phi, 0.01);
  EXPECT_NEAR(undone[k].psi, before[k].psi, 0.01);
  // And every atom; the turned residue's carbonyl O is built afresh, as each
  // torsion change builds it: C=O 1.229 A, CA-C-O 120.4 degrees, in the
  // peptide plane.
  const std::vector<PdbAtom> atomsUndone = SaveLayer("undone.pdb");
  const std::vector<size_t> moved = Moved(atomsBefore, atomsUndone);
  ASSERT_LE(moved.size(), 1u) << "atoms that did not come back";
  if (!moved.empty()) {
    const size_t o = moved[0];
    ASSERT_EQ(atomsUndone[o].name, " O  ") << "atom " << o << " did not come back";
    ASSERT_TRUE(o >= 2 && o + 2 < atomsUndone.size());
    const PdbAtom &O = atomsUndone[o], &C = atomsUndone[o - 1], &CA = atomsUndone[o - 2];
    size_t n = o + 1;
    while (n < atomsUndone.size() && atomsUndone[n].name != " N  ") n++;
    ASSERT_LT(n, atomsUndone.size());
    ASSERT_EQ(C.name, " C  ");
    ASSERT_EQ(CA.name, " CA ");
    EXPECT_NEAR(Distance(C, O), 1.229, 0.003);
    EXPECT_NEAR(Angle(CA, C, O), 120.4, 0.3);
    // The three angles round C add up to a full turn: O lies in the plane of
    // CA, C and the next N (the 122.9 degrees give way to the peptide's own
    // CA-C-N angle).
    EXPECT_NEAR(Angle(CA, C, O) + Angle(O, C, atomsUndone[n]) + Angle(CA, C, atomsUndone[n]), 360, 0.3);
    EXPECT_NEAR(Angle(O, C, atomsUndone[n]), 122.9, 1.5);
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A point's drag whose press, moves and release reach the program together
// (a flick, a loaded machine, a far display) sets the residue's angles to
// where the point is let go, as the slow drag does.
TEST_F(RamaOnX, AFlickOfAPointSetsItsResiduesPhiAndPsi) {
  PointDrag d;
  ASSERT_TRUE(PrepareDrag(&d));
  FlickIn(run, d.plot, {{d.x, d.y}, {(d.x + d.tx) / 2, (d.y + d.ty) / 2}, {d.tx, d.ty}});
  const std::vector<Angles> after = SaveValues("after.txt");
  ASSERT_EQ(after.size(), d.before.size());
  const double step = 360.0 / std::min(d.w, d.h) + 0.5;  // one pixel of the plot
  EXPECT_NEAR(after[d.k].phi, -120, step);
  EXPECT_NEAR(after[d.k].psi, 130, step);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
