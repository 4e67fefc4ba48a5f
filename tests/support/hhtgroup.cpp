/*
 * Makes a two-atom group and shifts the layer's tables by one to seat it at index 0; a failed
 * allocation returns before the layer is touched.
 */
#include "support/hhtgroup.h"
#include <cstdio>
#include <cstring>
#include "model/layers.h"
#include "model/records.h"

bool InsertHHTGroupFirst(short layer, Point3D h1, Point3D h2) {
  Layer &L = layerTable[layer];
  Group *h;
  AtomRecord *r;
  if (NewGroup(2, &h, &r) != 0) return false;
  snprintf(h->name, sizeof h->name, "HHT");
  h->atomCount = 2;
  h->code = 'X';
  h->flags = kGroupNTermPseudo | 0x3;
  GroupAtoms(h)[0] = h1;
  GroupAtoms(h)[1] = h2;
  // groups and atomRecords run in parallel by group index, so both shift alike before the count
  // grows.
  memmove(&L.groups[1], &L.groups[0], L.groupCount * sizeof(Group *));
  memmove(&L.atomRecords[1], &L.atomRecords[0], L.groupCount * sizeof(AtomRecord *));
  L.groups[0] = h;
  L.atomRecords[0] = r;
  L.groupCount++;
  for (uint32_t i = 0; i < L.hydrogenCount; i++) L.hydrogens[i].group++;  // their groups moved up
  return true;
}
