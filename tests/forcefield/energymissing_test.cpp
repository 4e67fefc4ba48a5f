// The energy of layers a user really opens: side chains with atoms missing
// (reconstruction off), atoms on top of each other, the stored energies
// after a minimisation, and the names of the NH2 hydrogens.
#include <gtest/gtest.h>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/energy.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Residues 1 to 3 of 1ubq (MET GLN ILE) without the atoms named in drop
// ("2 NE2": residue and name); moved puts one atom at another's place
// ({"3 CB", "1 CB"}).
std::string TripeptideWithout(const std::vector<std::string> &drop, const std::vector<std::string> &moved = {}) {
  std::vector<std::string> lines;
  FILE *f = fopen(FixturePath("1ubq.pdb").c_str(), "r");
  char buf[256];
  auto key = [](const std::string &l) {
    std::string name = l.substr(12, 4);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    return std::to_string(atoi(l.substr(22, 4).c_str())) + " " + name;
  };
  while (f && fgets(buf, sizeof buf, f)) {
    std::string line = buf;
    if (line.compare(0, 4, "ATOM") != 0 || atoi(line.substr(22, 4).c_str()) > 3) continue;
    bool dropped = false;
    for (const std::string &d : drop) dropped = dropped || key(line) == d;
    if (!dropped) lines.push_back(line);
  }
  if (f) fclose(f);
  if (moved.size() == 2)
    for (std::string &to : lines)
      if (key(to) == moved[0])
        for (const std::string &from : lines)
          if (key(from) == moved[1]) to.replace(30, 24, from.substr(30, 24));
  std::string text;
  for (const std::string &l : lines) text += l;
  return text + "END\n";
}

class EnergyOfOpenedLayers : public ::testing::Test {
 protected:
  std::string folder;
  void Load(const std::string &text) {
    CloseLoadedLayers();
    FreeForceField();
    folder = ResetLayerState("energymissing");
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    rebuildSideChains = 0;  // Prefs > General: reconstruction unticked
    WriteWholeFile(folder + "/tri.pdb", text);
    ASSERT_EQ(LoadAllModelsQuietly((folder + "/tri.pdb").c_str()), 1);
    controlLayer = 0;
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeForceField();
  }
  uint16_t Count() const { return layerTable[0].groupCount; }
  void SelectAllGroups() {
    for (int g = 0; g < Count(); g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  }
  std::vector<Point3D> Positions() const {
    std::vector<Point3D> v;
    const Layer &L = layerTable[0];
    for (int g = 0; g < L.groupCount; g++)
      for (int a = 0; a < L.groups[g]->atomCount; a++) v.push_back(GroupAtoms(L.groups[g])[a]);
    return v;
  }
  // The totals line of the last report.
  std::string TotalsLine() const {
    std::string report = ReadWholeFile(energyReportPath);
    size_t k = report.find("KJ/mol");
    return k == std::string::npos ? "" : report.substr(k, report.find('\n', k) - k);
  }
};

// Reconstruction off, GLN 2 without its amide end: the terms of those atoms
// are left out, every total is a number, and the report says how many atoms
// were left out and where.  The complete peptide leaves none out.
TEST_F(EnergyOfOpenedLayers, MissingSideChainAtomsAreLeftOutAndCounted) {
  struct Case {
    std::vector<std::string> drop;
    int leftOut;  // heavy atoms and the hydrogens that hang on them
    const char *where;
  } cases[] = {
      {{}, 0, ""},
      {{"2 CD", "2 OE1", "2 NE2"}, 5, "GLN A 2"},
      {{"1 SD", "1 CE", "3 CD1"}, 3, "MET A 1, ILE A 3"},
  };
  for (const Case &c : cases) {
    Load(TripeptideWithout(c.drop));
    float total = ComputeEnergy(0, 0, Count(), 0xEF | kEnergyPrepare | kEnergyRestore);
    SCOPED_TRACE(c.where);
    EXPECT_TRUE(std::isfinite(total)) << total;
    EXPECT_EQ(energyLeftOutAtoms, c.leftOut);
    EXPECT_STREQ(energyLeftOutResidues, c.where);
    std::string report = ReadWholeFile(energyReportPath);
    EXPECT_EQ(report.find("nan"), std::string::npos) << report;
    EXPECT_EQ(report.find("99999904"), std::string::npos) << report;
    bool told = report.find("atoms without coordinates were left out of every term, in: ") != std::string::npos;
    EXPECT_EQ(told, c.leftOut > 0) << report;
    if (c.leftOut) {
      EXPECT_NE(report.find("//" + std::to_string(c.leftOut) + " atoms"), std::string::npos) << report;
    }
    ASSERT_NE(layerTable[0].energy, nullptr);
    EXPECT_EQ(layerTable[0].energy->energyTotals[kEnergyForceField], total);
  }
}

// The same layer minimised: the pass runs, lowers the energy, moves the
// placed atoms and leaves the missing ones missing.
TEST_F(EnergyOfOpenedLayers, AMinimisationWithMissingAtomsLowersTheEnergy) {
  Load(TripeptideWithout({"2 CD", "2 OE1", "2 NE2"}));
  SelectAllGroups();
  emTerms = 0x6F;
  float before = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyPrepare | kEnergyRestore);
  std::vector<Point3D> start = Positions();
  for (JobStep &s : emSchedule) s.enabled = 0;
  emSchedule[0] = {1, 10, 1};
  ToolsEnergyMinimisation();
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  float after = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyPrepare | kEnergyRestore);
  EXPECT_LT(after, before - 1);
  std::vector<Point3D> now = Positions();
  ASSERT_EQ(start.size(), now.size());
  int missing = 0, moved = 0;
  for (size_t i = 0; i < now.size(); i++) {
    EXPECT_EQ(IsMissing(start[i]), IsMissing(now[i])) << i;
    if (IsMissing(now[i])) missing++;
    else if (std::fabs(now[i].x - start[i].x) > 1e-4) moved++;
  }
  EXPECT_EQ(missing, 3);
  EXPECT_GT(moved, 10);
}

// An atom put on another's place: the total is no number.  It is never
// stored or shown; Compute Energy and the minimisation say why.
TEST_F(EnergyOfOpenedLayers, ANonFiniteTotalIsRefusedWithAMessage) {
  Load(TripeptideWithout({}));
  ComputeEnergy(0, 0, Count(), 0x6F | kEnergyStoreResidues | kEnergyPrepare | kEnergyRestore);
  ASSERT_NE(layerTable[0].energy->residueEnergies[kEnergyForceField], nullptr);
  Load(TripeptideWithout({}, {"3 CB", "1 CB"}));
  layerTable[0].energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
  layerTable[0].energy->energyTotals[kEnergyForceField] = -123;
  float total = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyStoreResidues | kEnergyPrepare | kEnergyRestore);
  EXPECT_FALSE(std::isfinite(total));
  EXPECT_EQ(layerTable[0].energy->residueEnergies[kEnergyForceField], nullptr);
  EXPECT_NE(layerTable[0].energy->energyTotals[kEnergyForceField], -123);
  EXPECT_TRUE(shownMessages.empty());  // the caller decides whether to tell

  const std::string why =
      "The energy is not a finite number: atoms lie on top of each other (or nearly). No energy is shown.";
  forceFieldTerms = 0xEF;
  HeadlessAnswerDialog(1);
  ToolsComputeForceFieldEnergy();
  ASSERT_EQ(MessagesBesidesLoadLogs(), std::vector<std::string>{why});
  EXPECT_NE(TotalsLine().find("// E= not a number"), std::string::npos) << TotalsLine();
  EXPECT_EQ(TotalsLine().find("nan"), std::string::npos) << TotalsLine();

  ResetHeadlessDialogs();
  SelectAllGroups();
  emTerms = 0x6F;
  std::vector<Point3D> start = Positions();
  ToolsEnergyMinimisation();
  ASSERT_EQ(MessagesBesidesLoadLogs(),
            std::vector<std::string>{
                "Minimization cannot start: the energy is not a finite number (atoms lie on top of each other)."});
  std::vector<Point3D> now = Positions();
  for (size_t i = 0; i < now.size(); i++) EXPECT_NEAR(now[i].x, start[i].x, 1e-9) << i;
}

// A minimisation stores the energies it reached, with or without a report,
// and asks for the Align window's redraw so its plot shows them.
TEST_F(EnergyOfOpenedLayers, AMinimisationStoresItsEnergiesForThePlot) {
  Load(TripeptideWithout({}));
  SelectAllGroups();
  float before = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyStoreResidues | kEnergyPrepare | kEnergyRestore);
  EXPECT_EQ(layerTable[0].energy->energyTotals[kEnergyForceField], before);
  for (uint16_t terms : {uint16_t(0x6F), uint16_t(0xEF)}) {
    emTerms = terms;
    for (JobStep &s : emSchedule) s.enabled = 0;
    emSchedule[0] = {1, 5, 1};
    redrawFlags = 0;
    ToolsEnergyMinimisation();
    const EnergyRecord *e = layerTable[0].energy;
    float now = ComputeEnergy(0, 0, Count(), 0x6F | kEnergyPrepare | kEnergyRestore);
    EXPECT_NEAR(e->energyTotals[kEnergyForceField], now, 1e-3 * std::fabs(now)) << terms;
    EXPECT_LT(e->energyTotals[kEnergyForceField], before) << terms;
    EXPECT_TRUE(redrawFlags & 0x4) << terms;
    before = now;
  }
}

// The two hydrogens of an NH2 carry the names structure files give them:
// HD21 and HE21 trans to the oxygen, HH11 and HH21 cis to NE.  Every Asn,
// Gln and Arg of ubiquitin.
TEST_F(EnergyOfOpenedLayers, NH2HydrogensAreNamedAsInStructureFiles) {
  ResetLayerState("energymissing");
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  BuildHydrogenTable(0);
  const Layer &L = layerTable[0];
  struct Rule {
    const char *residue, *a, *b, *c, *h;
    double dihedral;
  } rules[] = {
      {"ASN", "OD1", "CG", "ND2", "HD21", 180}, {"ASN", "OD1", "CG", "ND2", "HD22", 0},
      {"GLN", "OE1", "CD", "NE2", "HE21", 180}, {"GLN", "OE1", "CD", "NE2", "HE22", 0},
      {"ARG", "NE", "CZ", "NH1", "HH11", 0},    {"ARG", "NE", "CZ", "NH1", "HH12", 180},
      {"ARG", "NE", "CZ", "NH2", "HH21", 0},    {"ARG", "NE", "CZ", "NH2", "HH22", 180},
  };
  auto atom = [&](int g, const char *name) {
    for (int a = 0; a < L.groups[g]->atomCount; a++)
      if (strncmp(L.atomRecords[g][a].atomName + (L.atomRecords[g][a].atomName[0] == ' '), name, strlen(name)) == 0)
        return GroupAtoms(L.groups[g])[a];
    return MissingPoint();
  };
  int checked = 0;
  for (const Rule &r : rules) {
    for (int e = 0; e < L.hydrogenCount; e++) {
      const HydrogenEntry &h = L.hydrogens[e];
      std::string name(h.name, 4);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      if (!name.empty() && isdigit(static_cast<unsigned char>(name[0]))) name = name.substr(1) + name[0];  // "1HD2"
      if (strncmp(L.groups[h.group]->name, r.residue, 3) != 0 || name != r.h) continue;
      double d = DihedralAngle(atom(h.group, r.a), atom(h.group, r.b), atom(h.group, r.c), h.position);
      double off = std::fabs(std::remainder(d - r.dihedral, 360.0));
      EXPECT_LT(off, 10) << r.residue << " " << L.groups[h.group]->number << " " << r.h << ": " << d;
      checked++;
    }
  }
  EXPECT_EQ(checked, 2 * 2 + 6 * 2 + 4 * 4);  // 1ubq: Asn 25, 60; six Gln; Arg 42, 54, 72, 74
}

}  // namespace
