// Ramachandran zones and the checks and export built on them.
#include "model/rama.h"
#include "model/replacefile.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include "model/geometry.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "model/notices.h"

// Judges backbone angles against fixed polygons. InitRamaZones copies the constant table to the
// shared ramaZones, which IsOutlier reads without a null check, so it has to succeed first.
// CheckRamaZones then either rewrites the selection or fills the counters from the loop variables
// below. The table export uses no zones: it writes the angles of selected groups to a temporary
// file that replaces the target.
uint16_t loopAnchorGroup = 0, loopSpan = 0;
char loopSequence[256];
int16_t ramaBadCount, ramaBadGlyCount, ramaWeakProCount, ramaBadProCount;

namespace {

// From vertex 0 psi must never rise until lowestIndex and never fall after it, because
// PointInRamaZone looks for just one edge on each side.
const RamaZone kZones[kRamaZoneCount] = {
    {7, 2, 2, {{-170, 180}, {-160, 120}, {-130, 90}, {-70, 100}, {-40, 135}, {-70, 180}, {-170, 180}}},
    {15, 6, 1, {{-180, 180}, {-180, 80}, {-150, 50}, {-170, 30}, {-160, -60}, {-125, -95}, {-30, -100},
                {0, -90}, {0, -50}, {-60, 30}, {-60, 75}, {-20, 100}, {-15, 150}, {-40, 180}, {-180, 180}}},
    {8, 4, 2, {{-120, 20}, {-130, -10}, {-100, -50}, {-70, -70}, {-30, -70}, {-30, -40}, {-80, 20}, {-120, 20}}},
    {8, 4, 1, {{65, 100}, {30, 90}, {35, 40}, {60, 0}, {70, -10}, {90, -10}, {85, 20}, {65, 100}}},
    {7, 3, 2, {{55, 60}, {50, 55}, {60, 20}, {70, 15}, {72, 30}, {65, 58}, {55, 60}}},
    {5, 2, 1, {{-180, -160}, {-180, -180}, {-50, -180}, {-50, -160}, {-180, -160}}},
    {6, 3, 1, {{170, 180}, {160, 155}, {175, 90}, {180, 90}, {180, 180}, {170, 180}}},
};

constexpr double kUndefined = 65535;

bool IsOutlier(double phi, double psi, short minLevel) {
  // A missing angle is no evidence, so such a group is never an outlier. With minLevel 2 only the
  // core zones excuse a group; with 1 the allowed zones do too.
  if (phi >= 999 || psi >= 999) return false;
  for (int z = 0; z < kRamaZoneCount; z++)
    if (ramaZones[z].level >= minLevel && PointInRamaZone(&ramaZones[z], phi, psi)) return false;
  return true;
}

}  // namespace

short InitRamaZones() {
  if (ramaZones) return 0;
  ramaZones = (RamaZone *)malloc(sizeof kZones);
  if (!ramaZones) {
    ShowMessage("Can't allocate memory for Ramachandran Zones", false);
    return 1;
  }
  std::memcpy(ramaZones, kZones, sizeof kZones);
  return 0;
}

bool PointInRamaZone(const RamaZone *zone, double phi, double psi) {
  const int16_t(*v)[2] = zone->vertices;
  int n = zone->vertexCount;
  // Written as a negation so that a NaN psi is rejected as well.
  if (!(v[zone->lowestIndex][1] <= psi && psi <= v[0][1])) return false;
  int k = 0;
  // Walks down from the top to the edge h-k that spans psi, then back from the closing vertex to
  // the edge l-m on the other side. At the topmost psi both edges shrink to a point.
  if (psi < v[0][1]) {
    k = 1;
    while (k < n && v[k][1] > psi) k++;
  }
  int h = k > 0 ? k - 1 : 0;
  int l = n - 1;
  while (l > 0 && v[l][1] > psi) l--;
  int m = l + 1 < n ? l + 1 : n - 1;
  // The casts drop the fraction towards zero: -60.7 is tested as -60.
  double x = (double)(long)phi, y = (double)(long)psi;
  // The two cross products have opposite orientation, so a point between the edges gives opposite
  // signs. In the third zone (-60, -45) meets edges 1-2 and 4-5: e = 1750, f = -900, inside. A
  // point on an edge gives 0 and counts as outside.
  double e = (v[h][0] - x) * (v[k][1] - y) - (v[h][1] - y) * (v[k][0] - x);
  double f = (v[l][1] - y) * (v[m][0] - x) - (v[m][1] - y) * (v[l][0] - x);
  return e * f < 0;
}

void CheckRamaZones(short first, short last, short minLevel, bool select) {
  if (InitRamaZones()) return;
  if (first < 0) first = 0;
  for (short layer = first; layer <= last && layer <= lastLayerIndex; layer++) {
    Layer *l = &layerTable[layer];
    if (select) {
      for (int g = 0; g < l->groupCount; g++) {
        Group *G = l->groups[g];
        double phi, psi;
        GetPhiPsi(layer, (unsigned short)g, &phi, &psi);
        if (phi >= 999) phi = kUndefined;
        if (psi >= 999) psi = kUndefined;
        bool outlier = IsOutlier(phi, psi, minLevel);
        bool oddPro = G->code == 'P' && (phi < -90 || phi > -40);
        if (outlier || oddPro) G->flags |= kGroupSelected;
        else G->flags &= ~kGroupSelected;
      }
      continue;
    }
    // Restarted for each layer, so after a range the counts describe the last layer scanned.
    ramaBadCount = ramaBadGlyCount = ramaWeakProCount = ramaBadProCount = 0;
    size_t seqLen = std::strlen(loopSequence);
    // The anchor itself is left out: anchor 10 with span 6 checks groups 11 to 14, and group 11
    // pairs with loopSequence[0].
    for (int g = loopAnchorGroup + 1; g <= loopAnchorGroup + loopSpan - 2 && g < l->groupCount; g++) {
      const Group *G = l->groups[g];
      double phi, psi;
      GetPhiPsi(layer, (unsigned short)g, &phi, &psi);
      if (phi >= 999) phi = kUndefined;
      if (psi >= 999) psi = kUndefined;
      if (G->code == 'P') {
        if (phi < -80 || phi > -35) {
          ramaWeakProCount++;
          ramaBadCount++;
        }
        if (phi < -100 || phi > -50) ramaBadProCount++;
        // Prolines are judged by phi alone and never reach the zone test.
        continue;
      }
      if (G->code == 'G' || !IsOutlier(phi, psi, minLevel)) continue;
      ramaBadCount++;
      size_t pos = (size_t)(g - loopAnchorGroup - 1);
      // Also included in ramaBadCount; the glycine meant here is the one in loopSequence, not the
      // group's present code.
      if (pos < seqLen && loopSequence[pos] == 'G') ramaBadGlyCount++;
    }
  }
}

short WritePhiPsiTable(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  std::string temp;
  FILE *f = OpenReplacementOrSay(path, &temp);
  if (!f) return 1;
  DetectSecondaryStructure(layer);
  const Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    if (!(G->flags & kGroupSelected)) continue;
    if ((ramaIgnoreGly && G->code == 'G') || (ramaIgnorePro && G->code == 'P')) continue;
    double omega, phi, psi;
    GetOmega(layer, (unsigned short)g, &omega);
    GetPhiPsi(layer, (unsigned short)g, &phi, &psi);
    if (omega >= 999 || phi >= 999 || psi >= 999) continue;
    // Strand wins when both flags are set.
    char ss = (G->flags & kGroupStrand) ? 'S' : (G->flags & kGroupHelix) ? 'H' : ' ';
    char o[32], p[32], s[32];
    RealToText(omega, o, 3);
    RealToText(phi, p, 3);
    RealToText(psi, s, 3);
    std::fprintf(f, "%s\t%.3s\t%c\t%s\t%s\t%s\n", l->name, G->name, ss, o, p, s);
  }
  // The fprintf results need no test: a failed write stays marked on the stream, and finishing
  // then drops the temporary file and keeps the old one.
  return FinishReplacementOrSay(f, temp, path);
}

// Chooser kind of a plain text file.
constexpr short kTextFileKind = 0;

void SaveRamachandranValues(short layer) {
  if (ChooseFileToSave(kTextFileKind)) return;
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s", pathBuffer);
  WritePhiPsiTable(layer, path);
}
