// Protein Problems: buried polar side chains without an H-bond, clashes,
// backbone torsion outliers and chain breaks.
#include "building/cone.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "display/layerrange.h"
#include "model/hbondtable.h"
#include "model/rama.h"
#include "model/selection.h"
#include "model/settings.h"
#include "model/notices.h"

// Marks structural trouble by colour and by selection. ColorProteinProblems first runs the
// side-chain pass, which writes colour target 2 and uses the selection as working storage, then
// selects the clashing groups, and colours the backbones last. ColorBackboneProblems saves and
// restores the selection around its own use, so the clashing groups stay selected at the end.
static const RGBColor kOrange = {65535, 32767, 0};
static const RGBColor kYellow = {65535, 65535, 0};
static const RGBColor kRed = {65535, 0, 0};

static bool IsAminoAcid(const Group *g) { return g->code >= 'A' && g->code <= 'Y' && g->code != 'X'; }

static void ColourSideChainProblems(short layer) {
  Layer &l = layerTable[layer];
  ComputeLayerHBonds(layer);
  MarkConeBuried(layer);
  SelectSidechainsWithoutHBond(layer, layer, false);
  // kGroupScratch2 carries the result over to the next selection call. It survives only in groups
  // selected here and is then combined with the groups outside disulfides, so orange needs all the
  // conditions at once.
  for (int i = 0; i < l.groupCount; i++)
    if (!(l.groups[i]->flags & kGroupSelected)) l.groups[i]->flags &= ~uint32_t(kGroupScratch2);
  SelectSSBonded(layer, layer, false);
  InvertSelection(layer, layer);
  int32_t orange = ColourIndex(kOrange), neutral = ColourIndex(neutralColour);
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    if (!(g->flags & kGroupScratch2)) g->flags &= ~uint32_t(kGroupSelected);
    SetTargetColour(g, 2, (g->flags & kGroupSelected) ? orange : neutral);
  }
  MarkColorsChanged();
}

void ColorBackboneProblems(short firstLayer, short lastLayer) {
  LayerRange r(firstLayer, lastLayer);
  int32_t neutral = ColourIndex(neutralColour), yellow = ColourIndex(kYellow), red = ColourIndex(kRed),
          orange = ColourIndex(kOrange);
  for (short layer = r.first; layer <= r.last; layer++) {
    Layer &l = layerTable[layer];
    SaveSelection(layer);
    for (int i = 0; i < l.groupCount; i++) l.groups[i]->colourBackbone = neutral;
    CheckRamaZones(layer, layer, 1, true);
    for (int i = 0; i < l.groupCount; i++) {
      Group *g = l.groups[i];
      // Glycine stays neutral, as its backbone can take angles closed to other residues.
      if (!(g->flags & kGroupSelected) || g->code == 'G') continue;
      g->colourBackbone = g->code == 'P' ? red : yellow;
    }
    for (int i = 1; i < l.groupCount; i++) {
      Group *a = l.groups[i - 1], *b = l.groups[i];
      // The atom counts guarantee that slot 2 (C) and slot 0 (N) exist before they are read.
      if (!IsAminoAcid(a) || !IsAminoAcid(b) || a->chain != b->chain || a->atomCount < 3 || b->atomCount < 1) continue;
      Point3D c = GroupAtoms(a)[2], n = GroupAtoms(b)[0];
      if (IsMissing(c) || IsMissing(n)) continue;
      double d2 = (c.x - n.x) * (c.x - n.x) + (c.y - n.y) * (c.y - n.y) + (c.z - n.z) * (c.z - n.z);
      // Compares squares: a gap of 2.1 gives 4.41 and counts as a break. Orange is set last and
      // replaces yellow or red.
      if (d2 > 4) a->colourBackbone = b->colourBackbone = orange;
    }
    RestoreSelection(layer);
  }
  MarkColorsChanged();
}

void ColorProteinProblems(short firstLayer, short lastLayer) {
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    ColourSideChainProblems(layer);
    if (SelectClashingGroups(layer, true, true, false))
      ShowMessage("Not enough memory to store all clashes, but all groups with clashes will still be selected",
                  false);
    ColorBackboneProblems(layer, layer);
  }
}
