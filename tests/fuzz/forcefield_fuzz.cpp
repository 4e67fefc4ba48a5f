// Force-field parameter files and residue and hetero topologies: the first
// byte of the input picks the data file it replaces, the rest is its text;
// then the energy of a small peptide with a zinc ion is set up and computed.
#include <cstdio>

#include "building/termini.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "support/loading.h"

namespace {

const char *const kParamFiles[] = {"grmparam/bonds.prm",    "grmparam/angles.prm",  "grmparam/improper.prm",
                                   "grmparam/torsion.prm",  "grmparam/nonbonds.prm", "grmparam/nbondsel.prm"};
const char *const kTopologyFiles[] = {"grmtopol/MET.tpl", "grmtopol/GLN.tpl", "grmtopol/ILE.tpl",
                                      "grmtopol/PHE.tpl", "grmtopol/VAL.tpl", "grmtopol/HHT.tpl",
                                      "grmtopol/OXT.tpl", "grmtopol/ZN.tpl",  "topology/ZN.het"};

void PeptideEnergy() {
  std::string path =
      FuzzWriteInput("peptide.pdb", reinterpret_cast<const uint8_t *>(kFuzzPeptide), sizeof kFuzzPeptide - 1);
  if (LoadAllModels(path.c_str()) < 1) return;
  if (PrepareEnergy(0) == 0) {
    ComputeEnergy(0, 0, layerTable[0].groupCount, 0x7F);
    RestoreAfterEnergy(0);
  }
}

int ReplaceAndSetUp(const char *const *files, size_t count, const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  FuzzUseShippedLibrary();
  FuzzUseKeptNonBondedTables();
  const char *file = files[data[0] % count];
  FuzzReplaceDataFile(file, data + 1, size - 1);
  PeptideEnergy();
  FuzzRestoreDataFile(file);
  FuzzEnd();
  return 0;
}

}  // namespace

int FuzzParameters(const uint8_t *data, size_t size) {
  return ReplaceAndSetUp(kParamFiles, sizeof kParamFiles / sizeof *kParamFiles, data, size);
}

int FuzzTopologies(const uint8_t *data, size_t size) {
  return ReplaceAndSetUp(kTopologyFiles, sizeof kTopologyFiles / sizeof *kTopologyFiles, data, size);
}
