/*
 * Writes residues as a small PDB file from given CA and CB positions and loads it through the
 * program's reader, so the layer comes from parsed text.
 */
#include "support/placedresidues.h"

#include <gtest/gtest.h>

#include "model/layers.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"

short LoadPlacedResidues(const std::vector<PlacedResidue> &residues, const std::string &folder) {
  std::string text;
  int serial = 1;
  char chain = 'A';
  for (const PlacedResidue &r : residues) {
    const double *a = r.ca;
    bool gly = std::string(r.name) == "GLY";
    // N and C stand 1.24 A to either side of CA and 0.9 A below it, so both bonds are about 1.53
    // A.
    text += PdbAtom(false, serial++, " N  ", r.name, chain, 1, a[0] - 1.24, a[1], a[2] - 0.9);
    text += PdbAtom(false, serial++, " CA ", r.name, chain, 1, a[0], a[1], a[2]);
    text += PdbAtom(false, serial++, " C  ", r.name, chain, 1, a[0] + 1.24, a[1], a[2] - 0.9);
    text += PdbAtom(false, serial++, " O  ", r.name, chain, 1, a[0] + 1.3, a[1] + 1.0, a[2] - 1.5);
    if (!gly) text += PdbAtom(false, serial++, " CB ", r.name, chain, 1, r.cb[0], r.cb[1], r.cb[2]);
    if (std::string(r.name) == "SER") text += PdbAtom(false, serial++, " OG ", r.name, chain, 1, r.cb[0], r.cb[1] + 1.4, r.cb[2]);
    text += "TER\n";
    // Every residue is number 1 of its own chain, ended by TER, which keeps neighbours in the list
    // from being one chain.
    chain++;
  }
  std::string path = folder + "/placed.pdb";
  WriteWholeFile(path, text + "END\n");
  // Worked out before the load, which moves lastLayerIndex on.
  short layer = short(lastLayerIndex + 1);
  EXPECT_EQ(LoadAllModels(path.c_str()), 1);
  EXPECT_EQ(layerTable[layer].groupCount, int(residues.size()));
  return layer;
}
