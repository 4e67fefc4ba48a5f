// The side-chain cone of a residue: the groups that lie in the cone opening
// from its CA along its CB, and the buried mark of residues crowded in theirs.
#pragma once
#include <cstdint>
#include <vector>

#include "model/celllist.h"

// Replaces the layer's selection by the amino acids whose CB (CA for glycine)
// lies within distance (angstroms) of the centre's CA, inside the cone of
// half-opening angle / 4 degrees around CA->CB.  Nothing at all when the
// centre is no amino acid.
void SelectInCone(short layer, uint16_t centre, double distance, double angle);
// The cells GroupsInCone searches: the cone atom (CB, CA for glycine) of
// every amino acid of the layer, packed cell after cell so that the atoms of
// a row of cells lie side by side, and each group's cone axis.  The atoms
// must not move nor the groups change while it is used; its blocks are kept
// for the next building, so cells built again reuse their memory.
constexpr double kConeCellSize = 8.0;
struct ConeCells {
  PackedCells packed;
  std::vector<Point3D> points;   // the cone atoms, in the order of packed.items
  std::vector<uint16_t> groups;  // the group of each
  // Of every group of the layer: the apex (CA) and the end of the axis of
  // its cone, missing for groups that are no amino acid or have no axis.
  std::vector<Point3D> apexes, ends;
  std::vector<Point3D> atoms;    // BuildConeCells' working space: the atoms in group order
  std::vector<uint16_t> atomGroups;
};
void BuildConeCells(short layer, ConeCells *cells, double cellSize = kConeCellSize);
// The groups SelectInCone would select, in increasing order, found through
// the cells around the cone instead of a walk over every group; the
// selection is left alone.
void GroupsInCone(short layer, const ConeCells &cells, uint16_t centre, double distance, double angle,
                  std::vector<uint16_t> *out);
// GroupsInCone's groups with the squared distance of each one's cone atom
// from the centre's CA, in increasing order of group.
struct ConeMember {
  uint16_t group;
  double squaredDistance;
};
void ConeMembers(short layer, const ConeCells &cells, uint16_t centre, double distance, double angle,
                 std::vector<ConeMember> *out);
// Marks with kGroupScratch2 every amino acid whose cone (neighbourRadius,
// neighbourConeAngle) holds more than one group, and leaves exactly those selected.
void MarkConeBuried(short layer);
