// Ramachandran zones: the seven allowed and core (phi, psi) polygons, the
// outlier check (selection and the loop builder's counts) and the phi/psi table.
#pragma once
#include <cstdint>

constexpr int kRamaZoneCount = 7;
constexpr int kRamaZoneVertices = 16;

struct RamaZone {
  uint16_t vertexCount;
  uint16_t lowestIndex;  // vertex with the lowest psi
  uint16_t level;        // 2 core region, 1 allowed region
  int16_t vertices[kRamaZoneVertices][2];  // (phi, psi) whole degrees; closed, vertex 0 highest psi
};
constexpr uint16_t ramaZoneCount = kRamaZoneCount;

// Loop-check inputs and outputs shared with the loop builder.
extern uint16_t loopAnchorGroup, loopSpan;
extern char loopSequence[256];
extern int16_t ramaBadCount, ramaBadGlyCount, ramaWeakProCount, ramaBadProCount;

// Builds ramaZones; 0, or 1 when memory ran out (message shown).
short InitRamaZones();
// True when (phi, psi) lies inside the zone.
bool PointInRamaZone(const RamaZone *zone, double phi, double psi);
// select true: select the outliers of every group; false: count over the loop.
void CheckRamaZones(short first, short last, short minLevel, bool select);
// Replaces the file at path with the table of the selected groups; 0 or 1.
short WritePhiPsiTable(short layer, const char *path);
// Save > Ramachandran Values...: asks for the file, then writes it.
void SaveRamachandranValues(short layer);
