// In-memory test layers.
#include "support/peptides.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/geometry.h"
#include "support/loading.h"

short NewTestLayer() {
  // The reset happens only while no layer exists, so a second call adds a layer beside the first
  // and keeps it.
  if (lastLayerIndex < 0) ResetForLoading();
  short layer = (short)(lastLayerIndex + 1);
  InitLayerRecord(layer);
  AllocLayerGroups(&layerTable[layer]);
  std::strcpy(layerTable[layer].name, "test");
  const Point3D frame[7] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  std::memcpy(layerTable[layer].framePoints, frame, sizeof frame);
  lastLayerIndex = layer;
  return layer;
}

int AddTestGroup(short layer, const char *name, char code, int atoms, uint32_t flags) {
  Layer *l = &layerTable[layer];
  // Room for the new index is made before the group and its atom records are stored there; both
  // arrays share that index.
  GrowLayerGroups(l, l->groupCount);
  Group *g;
  AtomRecord *r;
  NewGroup((uint32_t)atoms, &g, &r);
  std::strncpy(g->name, name, sizeof g->name - 1);
  g->code = (uint8_t)code;
  g->flags = flags;
  g->chain = 'A';
  std::snprintf(g->number, sizeof g->number, "%d", l->groupCount + 1);
  g->atomCount = (uint16_t)atoms;
  // Slots stay missing until SetTestAtom fills them; ShiftGroup and UpdateTestBox pass over those
  // left so.
  for (int a = 0; a < atoms; a++) GroupAtoms(g)[a] = MissingPoint();
  l->groups[l->groupCount] = g;
  l->atomRecords[l->groupCount] = r;
  return l->groupCount++;
}

void SetTestAtom(short layer, int g, int a, Point3D p, const char *name, const char *element, const char *type) {
  Layer *l = &layerTable[layer];
  GroupAtoms(l->groups[g])[a] = p;
  AtomRecord &r = l->atomRecords[g][a];
  // Padded on the right to the four PDB columns: " N" is stored as " N  ".
  std::snprintf(r.atomName, sizeof r.atomName, "%-4s", name);
  r.element = ElementIndex(element[0], element[1] ? element[1] : ' ');
  // Cleared first, so that a second call on the same atom keeps no flags from its earlier type.
  r.hbondClass = 0;
  SetDonorAcceptorFlags(&r.hbondClass, type[0], type[1] ? type[1] : ' ');
}

// Atoms after N, CA, C and O: none for Gly, CB and SG for Cys, CB, CG, OD1 and OD2 for Asp, and CB
// alone for the rest, Ser and Lys included. The count must match the slots AddPeptide fills.
static int SideAtoms(char code) { return code == 'G' ? 0 : code == 'C' ? 2 : code == 'D' ? 4 : 1; }

int AddPeptide(short layer, const char *sequence, const ResidueTorsions *t) {
  static const char *kNames[] = {"ALA", "CYS", "ASP", "GLY", "PRO", "SER", "LYS", "VAL"};
  static const char kCodes[] = "ACDGPSKV";
  int first = layerTable[layer].groupCount;
  int n = (int)std::strlen(sequence);
  // The first residue lies in the xy plane with N at the origin. CA to C is (0.551, 1.420), about
  // 1.52 A long, which makes the N-CA-C angle about 111.2 degrees, as in the residues built after
  // it.
  Point3D N = {0, 0, 0}, CA = {1.458, 0, 0}, C = {2.009, 1.420, 0};
  for (int i = 0; i < n; i++) {
    char code = sequence[i];
    const char *name = "ALA";
    // A letter outside the table keeps the name ALA but is still stored as the group's code.
    for (int k = 0; kCodes[k]; k++)
      if (kCodes[k] == code) name = kNames[k];
    uint32_t flags = (code == 'C' || code == 'D' || code == 'S' || code == 'K') ? 0x40u : 0;
    // 0x80 is set on residues that have one before them, 0x100 on those that have one after. For
    // "ACD" the flags come to 0x100, 0x1C0 and 0xC0, with 0x40 from the side chain's code.
    if (i > 0) flags |= 0x80;
    if (i + 1 < n) flags |= 0x100;
    int g = AddTestGroup(layer, name, code, 4 + SideAtoms(code), flags);
    if (i > 0) {
      Point3D prevN = GroupAtoms(layerTable[layer].groups[g - 1])[0];
      // C and CA still hold the previous residue here. Its psi places the new N, then this
      // residue's omega places CA and its phi places C, each from the three atoms before it. The
      // first residue's phi and omega and the last one's psi are therefore not read.
      Point3D n1 = PlaceAtom(C, CA, prevN, 1.329, 116.2, t[i - 1].psi);
      Point3D ca1 = PlaceAtom(n1, C, CA, 1.458, 121.7, t[i].omega);
      Point3D c1 = PlaceAtom(ca1, n1, C, 1.525, 111.2, t[i].phi);
      // The previous residue's O had to wait for this N: it goes on the far side of C from it, at
      // a torsion of 180.
      Point3D o = PlaceAtom(C, CA, n1, 1.229, 120.4, 180);
      SetTestAtom(layer, g - 1, 3, o, " O", "O", "O ");
      N = n1;
      CA = ca1;
      C = c1;
    }
    SetTestAtom(layer, g, 0, N, " N", "N", "N ");
    SetTestAtom(layer, g, 1, CA, " CA", "C", "C1");
    SetTestAtom(layer, g, 2, C, " C", "C", "C ");
    // The last residue has no following N to oppose, so its O is set by its own N at torsion 0.
    if (i + 1 == n) SetTestAtom(layer, g, 3, PlaceAtom(C, CA, N, 1.229, 120.4, 0), " O", "O", "O ");
    if (code == 'G') continue;
    Point3D cb = PlaceAtom(CA, N, C, 1.53, 110.5, -122.5);
    SetTestAtom(layer, g, 4, cb, " CB", "C", "C2");
    if (code == 'C') SetTestAtom(layer, g, 5, PlaceAtom(cb, CA, N, 1.81, 114, 180), " SG", "S", "SH");
    if (code == 'D') {
      Point3D cg = PlaceAtom(cb, CA, N, 1.52, 113, 180);
      SetTestAtom(layer, g, 5, cg, " CG", "C", "C ");
      // The two oxygens are 180 degrees apart in torsion (60 and -120), which keeps the
      // carboxylate flat.
      SetTestAtom(layer, g, 6, PlaceAtom(cg, cb, CA, 1.25, 119, 60), " OD1", "O", "O2");
      SetTestAtom(layer, g, 7, PlaceAtom(cg, cb, CA, 1.25, 119, -120), " OD2", "O", "O2");
    }
  }
  return first;
}

int AddUniformPeptide(short layer, const char *sequence, ResidueTorsions t) {
  std::string s = sequence;
  ResidueTorsions *all = new ResidueTorsions[s.size() + 1];
  // One entry more than there are residues, so the array is not empty even for an empty sequence.
  for (size_t i = 0; i <= s.size(); i++) all[i] = t;
  int first = AddPeptide(layer, sequence, all);
  delete[] all;
  return first;
}

void ShiftGroup(short layer, int g, Point3D d) {
  Group *G = layerTable[layer].groups[g];
  for (int a = 0; a < G->atomCount; a++) {
    Point3D &p = GroupAtoms(G)[a];
    if (IsMissing(p)) continue;
    p.x += d.x;
    p.y += d.y;
    p.z += d.z;
  }
}

void UpdateTestBox(short layer) {
  Layer *l = &layerTable[layer];
  // Starts inside out so that the first atom present sets both ends; with no atom present the
  // corners keep these values.
  Point3D lo = {1e30, 1e30, 1e30}, hi = {-1e30, -1e30, -1e30};
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    for (int a = 0; a < G->atomCount; a++) {
      const Point3D &p = GroupAtoms(G)[a];
      if (IsMissing(p)) continue;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  // Corners 0 and 1 are the high and low ends of a diagonal; 2 to 4 raise one axis from the low
  // corner (z, y, x), and 5 to 7 raise two.
  const Point3D box[8] = {hi, lo, {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, lo.y, lo.z},
                          {lo.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, lo.z}};
  std::memcpy(l->boxCorners, box, sizeof box);
}
