// Residue assembly: amino acids and nucleotides from templates, hetero groups
// as read, fractional-coordinate groups and modified residues linked into
// their chain.  Incomplete side chains are rebuilt by building/ (the
// side-chain hook of model/hooks.h).
#pragma once
#include <cstdint>
#include "model/layers.h"
#include "model/pdbread.h"

short BuildAminoAcid(uint16_t index, int templateIndex);
short PlaceTemplateAtom(Point3D *slot, AtomRecord *record, const char *name, const char *type, int length);
void RebuildBackboneAtom(Group *g);
short BuildNucleotide(uint16_t index, char base);
void RebuildPhosphate(Group *g);
short BuildHeteroGroup(uint16_t index);
short BuildFractionalGroup(uint16_t index, const double cell[6]);
void OrderHeteroBackbone(short layer);
void SwapGroupAtoms(short layer, uint16_t group, uint16_t a, uint16_t b);
// Index of a residue name in residueTable, -1 when none.
int TemplateIndex(const char *name);
// Fills a new group header the way the readers do.
void InitGroupHeader(Group *g, const char *name, const char *number, char chain, uint32_t flags, uint8_t code);
// Hydrogen names of amino acids and nucleotides.
bool IsHydrogenName(const char *name);
