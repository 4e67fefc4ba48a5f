// Residues placed by hand for the cone and threading-energy tests: each its
// own chain (no peptide bond), N and C set so a glycine's cone looks along +z.
#pragma once
#include <string>
#include <vector>

struct PlacedResidue {
  const char *name;
  double ca[3], cb[3];  // cb unused for glycine
};

// Writes the residues as a PDB file in folder and loads it into the next
// layer (serine also gets an OG beside its CB); the layer.
short LoadPlacedResidues(const std::vector<PlacedResidue> &residues, const std::string &folder);
