// tools/debian-packages.txt against the files the program, its build, its data
// generators and its tests use: tools/install-deps.sh installs the list with
// --no-install-recommends, so every file must come from a listed package or
// from one a listed package depends on (a recommended package is not enough).
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "support/layer_state.h"
#include "support/run_command.h"

namespace {

std::set<std::string> ListedPackages() {
  std::set<std::string> names;
  std::istringstream in(ReadWholeFile(std::string(CELVANE_SOURCE_DIR) + "/tools/debian-packages.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.find('#') != std::string::npos) line.erase(line.find('#'));
    std::istringstream words(line);
    for (std::string w; words >> w;) names.insert(w);
  }
  return names;
}

// The listed packages and everything they depend on, as apt installs them
// without recommendations.
std::set<std::string> InstalledWithoutRecommends(const std::set<std::string> &listed) {
  std::string command = "apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks "
                        "--no-replaces --no-enhances";
  for (const std::string &p : listed) command += " " + p;
  std::string out;
  EXPECT_EQ(RunCommand(command + " 2>/dev/null", &out), 0) << out;
  std::set<std::string> closure;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ' ' || line[0] == '<') continue;
    std::string name = line.substr(0, line.find(':'));  // "libfoo:i386" names libfoo too
    closure.insert(name);
  }
  return closure;
}

// The package that owns path, as dpkg knows it ("" when none does).
std::string Owner(const std::string &path) {
  std::string out;
  if (RunCommand("dpkg-query -S '" + path + "' 2>/dev/null | head -n 1", &out) != 0) return "";
  std::string name = out.substr(0, out.find(':'));
  return name.find('\n') == std::string::npos ? name : "";
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(DebianPackages, EveryFileInUseComesWithTheList) {
  std::string out;
  if (RunCommand("command -v dpkg-query && command -v apt-cache", &out) != 0) GTEST_SKIP() << "not a Debian system";
  const std::set<std::string> listed = ListedPackages();
  const std::set<std::string> installed = InstalledWithoutRecommends(listed);
  ASSERT_GT(installed.size(), listed.size());

  // Programs the build, the program's launches, the tests and the benchmarks run.
  const char *programs[] = {"cmake", "ninja", "g++", "pkg-config", "Xvfb", "xvfb-run", "xauth", "xdotool",
                            "xwininfo", "xprop", "twm", "openbox", "fluxbox", "metacity", "icewm", "xfwm4", "xfce4-panel", "dbus-launch", "import", "povray", "mkdssp", "freesasa", "gmx", "water",
                            "lalign36", "pymol"};
  // Files read by name: the POV-Ray scenes' includes and label font, the font
  // generator's faces, the data generators' sources, EMBOSS's matrix and
  // Mesa's software renderer that the 3D view uses under Xvfb.
  std::vector<std::string> files = {"/usr/share/povray-3.7/include/colors.inc",
                                    "/usr/share/povray-3.7/include/textures.inc",
                                    "/usr/share/povray-3.7/include/cyrvetic.ttf",
                                    "/usr/share/fonts/X11/misc/6x13.pcf.gz",
                                    "/usr/share/refmac/monomers/a/ALA.cif",
                                    "/usr/share/pymol/data/chempy/sidechains/sc_bb_dep.pkl",
                                    "/usr/share/ncbi/data/BLOSUM62",
                                    "/usr/share/gromacs/top/gromos43a1.ff/forcefield.itp",
                                    "/usr/share/EMBOSS/data/EBLOSUM62",
                                    "/usr/include/gtest/gtest.h",
                                    "/usr/include/Xm/Xm.h"};
  for (const char *p : programs) {
    std::string path;
    ASSERT_EQ(RunCommand(std::string("command -v ") + p, &path), 0) << p << " is not installed";
    files.push_back(Trimmed(path));
  }
  for (const char *module : {"gemmi", "numpy", "Bio.PDB"}) {
    std::string path;
    ASSERT_EQ(RunCommand(std::string("/usr/bin/python3 -c 'import ") + module + " as m; print(m.__file__)'", &path), 0)
        << module;
    files.push_back(Trimmed(path));
  }
  std::string dri;
  RunCommand("dpkg-query -S swrast_dri.so 2>/dev/null | head -n 1 | sed 's/^[^ ]* //'", &dri);
  files.push_back(Trimmed(dri));

  for (const std::string &file : files) {
    // A file reached through a link (alternatives, the fonts folder) needs
    // the link's package, when a package holds the link, and the target's.
    std::string real;
    RunCommand("realpath -e '" + file + "'", &real);
    int owned = 0;
    for (const std::string &path : {Trimmed(real), file}) {
      std::string owner = Owner(path);
      if (owner.empty() || (owned && path == file)) continue;
      owned++;
      EXPECT_TRUE(installed.count(owner)) << path << " comes from " << owner
                                          << ", which tools/debian-packages.txt does not install";
    }
    EXPECT_GT(owned, 0) << file << " belongs to no package";
  }
}

}  // namespace
