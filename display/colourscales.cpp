// Colour modes on the blue-to-red ramp: B-factor, RMS to the reference
// layer, alignment diversity, threading and force-field energies.
#include <cmath>
#include <vector>
#include "building/threading.h"
#include "building/aligncolumns.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "display/layerrange.h"
#include "forcefield/energydriver.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/notices.h"

// Colours groups, and for B-factors also surface vertices, by a number found for each. Every
// colouring reduces its number to a fraction of the blue-to-red ramp and stores the resulting
// index. The B-factor code picks the group fields itself because backbone and side chain get
// separate values; the others write through SetTargetColour with the global colourTarget. The two
// energy colourings first run the computation and then share ColourByEnergies, which reads the
// stored results and differs only in the colour function it is given.
short (*askForceFieldTerms)();

// ---- B-factor -----------------------------------------------------------------

struct BScale {
  bool scaled;
  int32_t lo, hi;  // stored values (hundredths) found; lo > hi when none
  double Fraction(int32_t b) const {
    // Unscaled, the ramp spans B 0 to 100: a stored 5000 (B 50) gives 0.5. Values beyond that are
    // clamped by RampColour.
    if (!scaled) return b * 0.0001;
    // A single distinct value would divide by zero, so it takes the middle of the ramp.
    if (hi == lo) return 0.5;
    // With lo 1000 and hi 3000, a stored 1500 gives 0.25.
    return double(b - lo) / double(hi - lo);
  }
  void Add(int32_t b) {
    // The marker for a missing value must not stretch the range.
    if (b == kNoBFactor) return;
    if (b < lo) lo = b;
    if (b > hi) hi = b;
  }
};

// Highest stored B of atoms [from, to) of a group; kNoBFactor when none has one.
static int32_t HighestB(const AtomRecord *r, int from, int to) {
  // Starting below zero lets a B of 0 count, while an empty range leaves -1 and is reported as
  // kNoBFactor.
  int32_t best = -1;
  for (int a = from; a < to; a++)
    if (r[a].bFactor != kNoBFactor && r[a].bFactor > best) best = r[a].bFactor;
  return best < 0 ? kNoBFactor : best;
}

// A part without any B value keeps the default (by-element) colour.
static int32_t BColour(const BScale &s, int32_t b) {
  return b == kNoBFactor ? ByElementMarker() : RampColourIndex(s.Fraction(b));
}

// Each layer is scaled on its own, so with scaling on the same colour can stand for different B
// values in two layers.
void ColorByBFactor(short firstLayer, short lastLayer) {
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    Layer &l = layerTable[layer];
    // The bounds start crossed, so that the first values added can replace them.
    BScale s = {scaleBFactorColours != 0, 10000, 0};
    if (s.scaled)
      for (int i = 0; i < l.groupCount; i++)
        for (int a = 0; a < l.groups[i]->atomCount; a++) s.Add(l.atomRecords[i][a].bFactor);
    for (int i = 0; i < l.groupCount; i++) {
      Group *g = l.groups[i];
      const AtomRecord *rec = l.atomRecords[i];
      int n = g->atomCount;
      // The number of leading atoms that make up the backbone value: 3 for codes up to 'Y', 11 for
      // codes between that and kHeteroCode, and the whole group from kHeteroCode on.
      int first = g->code <= 'Y' ? 3 : g->code < kHeteroCode ? 11 : n;
      // An incomplete group may hold fewer atoms; the cut keeps HighestB inside its records.
      if (first > n) first = n;
      int32_t backbone = BColour(s, HighestB(rec, 0, first));
      if (colourTarget <= 1) g->colourBackbone = backbone;
      // Codes above 'Y' have no separate side value, so the side chain takes the backbone colour
      // and the ribbon and label stay as they are.
      if (g->code > 'Y') {
        if (colourTarget <= 2) g->colourSideChain = backbone;
        continue;
      }
      // Atom 3 belongs to neither range, except in 'G', where it opens the side range so that a
      // four-atom group still has a side value.
      int from = g->code == 'G' ? 3 : 4;
      // When the group ends before the side range starts, the range is empty and the by-element
      // colour results.
      int32_t side = BColour(s, HighestB(rec, from < n ? from : n, n));
      switch (colourTarget) {
        case 0: case 2: g->colourSideChain = side; break;
        case 3: g->colourRibbon = side; break;
        case 4: g->colourLabel = side; break;
        default: break;
      }
    }
    if (colourTarget == 5) ColorSurfaceByBFactor(layer);
  }
  MarkColorsChanged();
}

// Scales over the atoms that the vertices refer to, not over the whole layer, so an atom without a
// vertex does not affect the range. Vertices whose atom has no B value keep their present colour.
// The redraw is left to the caller.
void ColorSurfaceByBFactor(short layer) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  if (!l.surfaceVertices || l.vertexCount == 0) return;
  auto bOf = [&](const SurfaceVertex &v) -> int32_t {
    // Both numbers are checked before use, the group first, because the atom test already reads
    // that group.
    if (v.group >= l.groupCount || v.atom >= l.groups[v.group]->atomCount) return kNoBFactor;
    return l.atomRecords[v.group][v.atom].bFactor;
  };
  BScale s = {scaleBFactorColours != 0, 10000, 0};
  for (uint32_t i = 0; i < l.vertexCount; i++) s.Add(bOf(l.surfaceVertices[i]));
  for (uint32_t i = 0; i < l.vertexCount; i++) {
    int32_t b = bOf(l.surfaceVertices[i]);
    if (b != kNoBFactor) l.surfaceVertices[i].colourIndex = RampColourIndex(s.Fraction(b));
  }
}

// ---- RMS to the reference layer --------------------------------------------------

void ColorByRMS(short layer) {
  // The reference layer has no distance to itself and keeps its colours.
  if (!LoadedLayer(layer) || !LoadedLayer(referenceLayer) || layer == referenceLayer) return;
  Layer &l = layerTable[layer];
  std::vector<double> value(l.groupCount, -1);  // -1: no partner
  uint16_t start = 0;
  for (int i = 0; i < l.groupCount; i++) {
    short column = l.groups[i]->alignColumn;
    if (column < 0) continue;
    // The search resumes after the previous partner, which relies on alignment columns rising
    // along the layer and avoids rescanning the reference for each group.
    uint16_t p = FindGroupByColumn(referenceLayer, column, start);
    if (p == 0xFFFF) continue;
    start = uint16_t(p + 1);
    value[i] = GroupBackboneRMS(referenceLayer, layer, p, uint16_t(i));
  }
  // Without scaling, 5.0 is the red end: an RMS of 2.5 gives 0.5.
  double top = 5.0, low = 5.0;
  if (scaleRmsColours) {
    top = -99999.99;
    low = 99999.99;
    for (double v : value)
      if (v >= 0 && v < 9999) {
        if (v > top) top = v;
        if (v < low) low = v;
      }
  }
  // Equal bounds mean one distinct value. This also covers a top of 0, which would otherwise be a
  // divisor below.
  bool flat = scaleRmsColours && top == low;
  for (int i = 0; i < l.groupCount; i++) {
    // Groups outside the alignment keep their colour, unlike aligned groups without a partner,
    // which turn red below.
    if (l.groups[i]->alignColumn < 0) continue;
    double v = value[i], g;
    // Catches the -1 of a missing partner, values too large to be taken into the range, and
    // anything above the red end. If no value was usable, top is still negative and every aligned
    // group lands here.
    if (v < 0 || v > 9999 || v > top)
      g = 1;
    else
      g = flat ? 0.5 : v / top;
    SetTargetColour(l.groups[i], colourTarget, RampColourIndex(g));
  }
  MarkColorsChanged();
}

// ---- Alignment diversity -------------------------------------------------------------

static const char kDiversityLetters[] = "ABCDEFGHIKLMNPQRSTVWYZ";
// Rows and columns both follow the order of kDiversityLetters: 'A' with 'C' is row 0, column 2,
// which is 0.3.
static const float kDiversity[22][22] = {
    {1.5, 0.2, 0.3, 0.3, 0.3, -0.5, 0.7, -0.1, 0.0, 0.0, -0.1, 0.0, 0.2, 0.5, 0.2, -0.3, 0.4, 0.4, 0.2, -0.8, -0.3, 0.2},
    {0.2, 1.1, -0.4, 1.1, 0.7, -0.7, 0.6, 0.4, -0.2, 0.4, -0.5, -0.3, 1.1, 0.1, 0.5, 0.1, 0.3, 0.2, -0.2, -0.7, -0.3, 0.6},
    {0.3, -0.4, 1.5, -0.5, -0.6, -0.1, 0.2, -0.1, 0.2, -0.6, -0.8, -0.6, -0.3, 0.1, -0.6, -0.3, 0.7, 0.2, 0.2, -1.2, 1.0, -0.6},
    {0.3, 1.1, -0.5, 1.5, 1.0, -1.0, 0.7, 0.4, -0.2, 0.3, -0.5, -0.4, 0.7, 0.1, 0.7, 0.0, 0.2, 0.2, -0.2, -1.1, -0.5, 0.9},
    {0.3, 0.7, -0.6, 1.0, 1.5, -0.7, 0.5, 0.4, -0.2, 0.3, -0.3, -0.2, 0.5, 0.1, 0.7, 0.0, 0.2, 0.2, -0.2, -1.1, -0.5, 1.1},
    {-0.5, -0.7, -0.1, -1.0, -0.7, 1.5, -0.6, -0.1, 0.7, -0.7, 1.2, 0.5, -0.5, -0.7, -0.8, -0.5, -0.3, -0.3, 0.2, 1.3, 1.4, -0.7},
    {0.7, 0.6, 0.2, 0.7, 0.5, -0.6, 1.5, -0.2, -0.3, -0.1, -0.5, -0.3, 0.4, 0.3, 0.2, -0.3, 0.6, 0.4, 0.2, -1.0, -0.7, 0.3},
    {-0.1, 0.4, -0.1, 0.4, 0.4, -0.1, -0.2, 1.5, -0.3, 0.1, -0.2, -0.3, 0.5, 0.2, 0.7, 0.5, -0.2, -0.1, -0.3, -0.1, 0.3, 0.5},
    {0.0, -0.2, 0.2, -0.2, -0.2, 0.7, -0.3, -0.3, 1.5, -0.2, 0.8, 0.6, -0.3, -0.2, -0.3, -0.3, -0.1, 0.2, 1.1, -0.5, 0.1, -0.2},
    {0.0, 0.4, -0.6, 0.3, 0.3, -0.7, -0.1, 0.1, -0.2, 1.5, -0.3, 0.2, 0.4, 0.1, 0.4, 0.8, 0.2, 0.2, -0.2, 0.1, -0.6, 0.4},
    {-0.1, -0.5, -0.8, -0.5, -0.3, 1.2, -0.5, -0.2, 0.8, -0.3, 1.5, 1.3, -0.4, -0.3, -0.1, -0.4, -0.4, -0.1, 0.8, 0.5, 0.3, -0.2},
    {0.0, -0.3, -0.6, -0.4, -0.2, 0.5, -0.3, -0.3, 0.6, 0.2, 1.3, 1.5, -0.3, -0.2, 0.0, 0.2, -0.3, 0.0, 0.6, -0.3, -0.1, -0.1},
    {0.2, 1.1, -0.3, 0.7, 0.5, -0.5, 0.4, 0.5, -0.3, 0.4, -0.4, -0.3, 1.5, 0.0, 0.4, 0.1, 0.3, 0.2, -0.3, -0.3, -0.1, 0.4},
    {0.5, 0.1, 0.1, 0.1, 0.1, -0.7, 0.3, 0.2, -0.2, 0.1, -0.3, -0.2, 0.0, 1.5, 0.3, 0.3, 0.4, 0.3, 0.1, -0.8, -0.8, 0.2},
    {0.2, 0.5, -0.6, 0.7, 0.7, -0.8, 0.2, 0.7, -0.3, 0.4, -0.1, 0.0, 0.4, 0.3, 1.5, 0.4, -0.1, -0.1, -0.2, -0.5, -0.6, 1.1},
    {-0.3, 0.1, -0.3, 0.0, 0.0, -0.5, -0.3, 0.5, -0.3, 0.8, -0.4, 0.2, 0.1, 0.3, 0.4, 1.5, 0.1, -0.1, -0.3, 1.4, -0.6, 0.2},
    {0.4, 0.3, 0.7, 0.2, 0.2, -0.3, 0.6, -0.2, -0.1, 0.2, -0.4, -0.3, 0.3, 0.4, -0.1, 0.1, 1.5, 0.3, -0.1, 0.3, -0.4, 0.0},
    {0.4, 0.2, 0.2, 0.2, 0.2, -0.3, 0.4, -0.1, 0.2, 0.2, -0.1, 0.0, 0.2, 0.3, -0.1, -0.1, 0.3, 1.5, 0.2, -0.6, -0.3, 0.1},
    {0.2, -0.2, 0.2, -0.2, -0.2, 0.2, 0.2, -0.3, 1.1, -0.2, 0.8, 0.6, -0.3, 0.1, -0.2, -0.3, -0.1, 0.2, 1.5, -0.8, -0.1, -0.2},
    {-0.8, -0.7, -1.2, -1.1, -1.1, 1.3, -1.0, -0.1, -0.5, 0.1, 0.5, -0.3, -0.3, -0.8, -0.5, 1.4, 0.3, -0.6, -0.8, 1.5, 1.1, -0.8},
    {-0.3, -0.3, 1.0, -0.5, -0.5, 1.4, -0.7, 0.3, 0.1, -0.6, 0.3, -0.1, -0.1, -0.8, -0.6, -0.6, -0.4, -0.3, -0.1, 1.1, 1.5, -0.6},
    {0.2, 0.6, -0.6, 0.9, 1.1, -0.7, 0.3, 0.5, -0.2, 0.4, -0.2, -0.1, 0.4, 0.2, 1.1, 0.2, 0.0, 0.1, -0.2, -0.8, -0.6, 1.1},
};

static int DiversityIndex(char c) {
  for (int i = 0; kDiversityLetters[i]; i++)
    if (kDiversityLetters[i] == c) return i;
  return -1;
}

// A letter without a table row, such as the 'x' used for gaps, scores 0 against everything.
float DiversityPairScore(char a, char b) {
  int i = DiversityIndex(a), j = DiversityIndex(b);
  return i < 0 || j < 0 ? 0.0f : kDiversity[i][j];
}

// Gives all groups in one alignment column the same colour, from the mean pair score of their
// letters: alike is blue, unlike is red.
void ColorByAlignmentDiversity() {
  int layers = lastLayerIndex + 1;
  // At least two layers are needed, which also keeps the pair count used as divisor above zero.
  if (layers < 2) return;
  int last = -1;
  for (short i = 0; i < layers; i++) {
    const Layer &l = layerTable[i];
    // Walks back from the end and stops at the layer's last aligned group, taking its column as
    // the layer's highest.
    for (int g = l.groupCount - 1; g >= 0; g--)
      if (l.groups[g]->alignColumn >= 0) {
        if (l.groups[g]->alignColumn > last) last = l.groups[g]->alignColumn;
        break;
      }
  }
  std::vector<uint16_t> start(layers, 0), found(layers);
  std::vector<char> letter(layers);
  const int pairs = layers * (layers - 1) / 2;
  for (int c = 0; c <= last; c++) {
    for (int i = 0; i < layers; i++) {
      found[i] = FindGroupByColumn(short(i), short(c), start[i]);
      // The default stands for a gap and for codes above 'Y', so neither adds to the sum.
      letter[i] = 'x';
      if (found[i] != 0xFFFF) {
        start[i] = uint16_t(found[i] + 1);
        uint8_t code = layerTable[i].groups[found[i]]->code;
        if (code <= 'Y') letter[i] = char(code);
      }
    }
    float sum = 0;
    for (int i = 0; i < layers; i++)
      for (int j = i + 1; j < layers; j++) sum += DiversityPairScore(letter[i], letter[j]);
    // Divides by all pairs, gaps included, so gaps pull the mean towards 0. Three layers with 'A',
    // 'A' and a gap give 1.5 / 3 = 0.5.
    double score = sum / pairs;
    if (score > 1.5) score = 1.5;
    if (score < -0.6) score = -0.6;
    // Maps 1.5 to 0 (blue) and -0.6 to 1 (red); a score of 0.5 gives 1 - 1.1 / 2.1, about 0.48.
    int32_t index = RampColourIndex(1 - (score + 0.6) / 2.1);
    for (int i = 0; i < layers; i++)
      if (found[i] != 0xFFFF) SetTargetColour(layerTable[i].groups[found[i]], colourTarget, index);
  }
}

// ---- Energies ---------------------------------------------------------------------------

static const char kNoEnergyMessage[] = "Some layers were not coloured because their energy was not computed";

// Null both when the layer has no energy record and when the record lacks this kind.
static const ResidueEnergy *Energies(short layer, int kind) {
  const EnergyRecord *e = layerTable[layer].energy;
  return e ? e->residueEnergies[kind] : nullptr;
}

// Lowest and highest smoothed energy of the layer.
static void EnergyRange(short layer, const ResidueEnergy *e, float *lo, float *hi) {
  *lo = 9999.99f;
  *hi = -9999.99f;
  for (int i = 0; i < layerTable[layer].groupCount; i++) {
    if (e[i].smoothed < *lo) *lo = e[i].smoothed;
    if (e[i].smoothed > *hi) *hi = e[i].smoothed;
  }
}

// Colours every group of the layers that hold energies of kind with
// colour(smoothed, lo, hi); the message once when a layer has none, unless
// the user was told why already (a layer in toldLayers).
template <class Colour>
static void ColourByEnergies(const LayerRange &r, int kind, Colour colour, uint32_t toldLayers = 0) {
  bool skipped = false;
  for (short layer = r.first; layer <= r.last; layer++) {
    const ResidueEnergy *e = Energies(layer, kind);
    if (!e) {
      // toldLayers has one bit per layer number; a set bit keeps that layer from triggering the
      // message.
      skipped |= !(toldLayers & (1u << layer));
      continue;
    }
    float lo, hi;
    // The range is taken per layer, so colours compare groups within a layer and not between
    // layers.
    EnergyRange(layer, e, &lo, &hi);
    Layer &l = layerTable[layer];
    for (int i = 0; i < l.groupCount; i++) SetTargetColour(l.groups[i], colourTarget, colour(e[i].smoothed, lo, hi));
  }
  if (skipped) ShowMessage(kNoEnergyMessage, false);
}

void ColorByThreadingEnergy(short firstLayer, short lastLayer, bool redraw) {
  LayerRange r(firstLayer, lastLayer);
  if (r.first > r.last) return;
  // Must come first, since the colouring reads the energies this leaves in the layers.
  ComputeThreadingEnergy(r.first, r.last, 0, 1);
  ColourByEnergies(r, kEnergyThreading, [](float v, float lo, float hi) {
    // Zero is pinned to green and each sign is scaled by its own extreme. With lo = -8 and hi = 6,
    // -4 gives 0.25 and 3 gives 0.75.
    if (lo == hi || v == 0) return ColourIndex(RGBColor{0, 65535, 0});
    // A negative v means lo is negative too, and a positive v means hi is positive, so neither
    // division meets a zero.
    if (v < 0) return RampColourIndex(0.5 - 0.5 * v / lo);
    return RampColourIndex(0.5 + 0.5 * v / hi);
  });
  if (redraw) MarkColorsChanged();
}

void ColorByForceFieldEnergy(short firstLayer, short lastLayer, bool redraw) {
  // A nonzero answer ends the colouring before anything is computed; with no function set, the
  // current terms are used.
  if (askForceFieldTerms && askForceFieldTerms() != 0) return;
  LayerRange r(firstLayer, lastLayer);
  // Read after the question, so that a choice made there is kept, and put back once the runs are
  // over.
  uint16_t terms = forceFieldTerms;
  // A layer whose total is no number keeps no energies and is left
  // uncoloured; the user is told why, once.
  uint32_t told = 0;
  // Marks each run as part of a series only when the range holds more than one layer.
  const uint16_t series = r.first < r.last ? kEnergyOneOfMany : 0;
  for (short layer = r.first; layer <= r.last; layer++)
    if (CheckEnergyTotal(ComputeEnergy(layer, 0, layerTable[layer].groupCount,
                                       uint16_t(forceFieldTerms | kEnergyReport | kEnergyPrepare | kEnergyRestore |
                                                series))))
      told |= 1u << layer;
  forceFieldTerms = terms;
  ColourByEnergies(r, kEnergyForceField, [](float v, float lo, float hi) {
    // Unlike the threading colours, zero has no special place: the range is stretched evenly, so
    // with -100 to 300 an energy of 0 gives 0.25.
    return RampColourIndex(hi == lo ? 0.5 : (v - lo) / double(hi - lo));
  }, told);
  if (redraw) MarkColorsChanged();
}
