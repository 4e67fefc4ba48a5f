// Force-field parameter files and residue and hetero topologies: the first
// byte of the input picks the data file it replaces, the rest is its text;
// then the energy of a small peptide (with a zinc ion) that reads the file is
// set up and computed, or for a hetero topology its GROMOS job written.  And
// a GROMOS job's coordinates read back into the peptide.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "building/termini.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "forcefield/jobfiles.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/vec3.h"
#include "support/loading.h"

namespace {

// The structure whose energy a replaced file is read for: the whole peptide,
// a chain of three of its residue n (kTripeptide + n), its last two residues
// and the zinc ion, or a chain of two of its residue n (kDipeptide + n);
// kAnyChain, one of the short chains picked by the input.
enum {
  kWholePeptide = 0,
  kTripeptide = 0,
  kShortChainWithZinc = 6,
  kDipeptide = 6,
  kLastStructure = kDipeptide + 5,
  kAnyChain = -1
};

// What reads the replaced file: the energy's set-up, or for a hetero
// topology the GROMOS minimisation job, whose building blocks it gives.
enum FileUse { kReadForEnergy, kReadForGromosJob };

struct ReplacedFile {
  const char *file;
  int structure;
  FileUse use;
};

// A parameter file serves every term of every residue: the structure it is
// read for is a chain of two of one residue, or the short chain with the
// zinc ion (the first byte's higher part picks it), so that each input sets
// up a few residues and the inputs between them reach every residue's terms.
// Two of a residue look up every code three do: the first its own terms and
// those across the peptide link, the second those back across it, and each
// a chain end's.
const ReplacedFile kParamInputs[] = {
    {"grmparam/bonds.prm", kAnyChain, kReadForEnergy},    {"grmparam/angles.prm", kAnyChain, kReadForEnergy},
    {"grmparam/improper.prm", kAnyChain, kReadForEnergy}, {"grmparam/torsion.prm", kAnyChain, kReadForEnergy},
    {"grmparam/nonbonds.prm", kAnyChain, kReadForEnergy}, {"grmparam/nbondsel.prm", kAnyChain, kReadForEnergy},
};
// A topology serves its own residue: a chain where the residue stands at
// both ends and inside, or for the chain ends and the zinc ion the short
// chain; the files of residues it does not hold are left unread.
const ReplacedFile kTopologyInputs[] = {
    {"grmtopol/MET.tpl", kTripeptide + 1, kReadForEnergy},     {"grmtopol/GLN.tpl", kTripeptide + 2, kReadForEnergy},
    {"grmtopol/ILE.tpl", kTripeptide + 3, kReadForEnergy},     {"grmtopol/PHE.tpl", kTripeptide + 4, kReadForEnergy},
    {"grmtopol/VAL.tpl", kTripeptide + 5, kReadForEnergy},     {"grmtopol/HHT.tpl", kShortChainWithZinc, kReadForEnergy},
    {"grmtopol/OXT.tpl", kShortChainWithZinc, kReadForEnergy}, {"grmtopol/ZN.tpl", kShortChainWithZinc, kReadForEnergy},
    {"topology/ZN.het", kShortChainWithZinc, kReadForGromosJob},
};

// The peptide's atom lines of the residues numbered from .. to (columns 23-26).
std::vector<std::string> PeptideLines(int fromResidue, int toResidue) {
  std::vector<std::string> out;
  std::istringstream in(kFuzzPeptide);
  std::string l;
  while (std::getline(in, l)) {
    int n = l.size() > 26 ? atoi(l.substr(22, 4).c_str()) : 0;
    if ((l.compare(0, 4, "ATOM") == 0 || l.compare(0, 6, "HETATM") == 0) && n >= fromResidue && n <= toResidue)
      out.push_back(l);
  }
  return out;
}

Point3D LinePoint(const std::string &l) {
  return {atof(l.substr(30, 8).c_str()), atof(l.substr(38, 8).c_str()), atof(l.substr(46, 8).c_str())};
}

// A residue's backbone frame: CA, the direction to N, and C in the plane of
// the first two axes.
void BackboneFrame(const std::vector<std::string> &residue, Point3D *origin, Point3D axes[3]) {
  Point3D n{}, ca{}, c{};
  for (const std::string &l : residue) {
    std::string name = l.substr(12, 4);
    if (name == " N  ") n = LinePoint(l);
    if (name == " CA ") ca = LinePoint(l);
    if (name == " C  ") c = LinePoint(l);
  }
  *origin = ca;
  Normalise(Sub(n, ca), &axes[0]);
  Point3D toC = Sub(c, ca);
  Normalise(Sub(toC, Scale(axes[0], Dot(toC, axes[0]))), &axes[1]);
  axes[2] = Cross(axes[0], axes[1]);
}

// Copies of residue n, each put on the backbone of the peptide's residues
// 2, 3 and so on, so the chain keeps the peptide's peptide bonds.
std::string ChainOf(int n, int copies) {
  std::vector<std::string> residue = PeptideLines(n, n);
  Point3D from, fromAxes[3];
  BackboneFrame(residue, &from, fromAxes);
  std::string text;
  int serial = 1;
  for (int k = 0; k < copies; k++) {
    Point3D to, toAxes[3];
    BackboneFrame(PeptideLines(2 + k, 2 + k), &to, toAxes);
    for (const std::string &l : residue) {
      Point3D d = Sub(LinePoint(l), from), p = to;
      for (int i = 0; i < 3; i++) p = Add(p, Scale(toAxes[i], Dot(d, fromAxes[i])));
      char line[128];
      snprintf(line, sizeof line, "ATOM  %5d %.10s%4d    %8.3f%8.3f%8.3f%s\n", serial++, l.c_str() + 12, k + 1, p.x,
               p.y, p.z, l.c_str() + 54);
      text += line;
    }
  }
  return text + "END\n";
}

const std::string &Structure(int kind) {
  static std::string made[kLastStructure + 1];
  std::string &s = made[kind];
  if (!s.empty()) return s;
  if (kind == kWholePeptide) {
    s = kFuzzPeptide;
  } else if (kind == kShortChainWithZinc) {
    for (const std::string &l : PeptideLines(4, 9999)) s += l + "\n";
    s += "END\n";
  } else if (kind > kDipeptide) {
    s = ChainOf(kind - kDipeptide, 2);
  } else {
    s = ChainOf(kind - kTripeptide, 3);
  }
  return s;
}

// The structure's file, written once in the private folder: it is the same
// for every input.
std::string StructureFile(int kind) {
  std::string path = FuzzFolder() + "/structure" + std::to_string(kind) + ".pdb";
  static bool written[kLastStructure + 1];
  if (!written[kind]) {
    std::ofstream(path, std::ios::binary) << Structure(kind);
    written[kind] = true;
  }
  return path;
}

void StructureEnergy(const ReplacedFile &r) {
  std::string path = StructureFile(r.structure);
  if (LoadAllModels(path.c_str()) < 1) return;
  if (r.use == kReadForGromosJob) {
    SelectAll(0, 0);
    SaveMinimizeJob(kGromosJob, 0, (FuzzFolder() + "/usr/minimise.job").c_str());
    return;
  }
  if (PrepareEnergy(0) == 0) {
    ComputeEnergy(0, 0, layerTable[0].groupCount, 0x7F);
    RestoreAfterEnergy(0);
  }
}

int ReplaceAndSetUp(const ReplacedFile *inputs, size_t count, const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  FuzzUseShippedLibrary();
  FuzzUseKeptNonBondedTables();
  ReplacedFile r = inputs[data[0] % count];
  if (r.structure == kAnyChain) {
    int pick = (data[0] / count) % 6;
    r.structure = pick < 5 ? kDipeptide + 1 + pick : kShortChainWithZinc;
  }
  FuzzReplaceDataFile(r.file, data + 1, size - 1);
  StructureEnergy(r);
  FuzzRestoreDataFile(r.file);
  FuzzEnd();
  return 0;
}

}  // namespace

std::string FuzzForceFieldStructure(int n) { return n >= 0 && n <= kLastStructure ? Structure(n) : ""; }

int FuzzParameters(const uint8_t *data, size_t size) {
  return ReplaceAndSetUp(kParamInputs, sizeof kParamInputs / sizeof *kParamInputs, data, size);
}

int FuzzTopologies(const uint8_t *data, size_t size) {
  return ReplaceAndSetUp(kTopologyInputs, sizeof kTopologyInputs / sizeof *kTopologyInputs, data, size);
}

// The coordinates a GROMOS job gives back, read into the peptide the job is
// written from: its ends as the energy's set-up leaves them (the ammonium
// head's pseudo-group first), the order the reader expects.
int FuzzGromosCoords(const uint8_t *data, size_t size) {
  FuzzBegin();
  FuzzUseShippedLibrary();
  FuzzUseKeptNonBondedTables();
  const std::string peptide =
      FuzzWriteInput("peptide.pdb", reinterpret_cast<const uint8_t *>(kFuzzPeptide), sizeof kFuzzPeptide - 1);
  if (LoadAllModelsQuietly(peptide.c_str()) == 1 && PrepareEnergy(0) == 0) {
    RestoreAfterEnergy(0);
    ReadGromosCoords(0, FuzzWriteInput("coords.g96", data, size).c_str());
  }
  FuzzEnd();
  return 0;
}
