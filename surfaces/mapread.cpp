// The density-map readers: one driver for the three formats (header, map
// dialog, zero-filled grid, values with progress, sigma and levels).
#include "surfaces/mapread.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/progressgate.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "surfaces/ccp4map.h"
#include "surfaces/dn6map.h"
#include "surfaces/mapsigma.h"
#include "surfaces/mapslotfill.h"
#include "surfaces/xplormap.h"
#include "windows/mapdialog.h"
#include "model/notices.h"
#include "windows/graphicwindow.h"

namespace {

const char kNoSlotMessage[] = "You can't open more EDM. Close one first";
const char kMemoryMessage[] = "Not enough Memory to load Map";
const char kLongerDN6Warning[] =
    "The File does not contain the proper number of blocks (8x8x8 sections) and is larger than expected. "
    "However, if this is really a dn6 file, it should be read correctly.";
const char kSpaceGroupWarning[] = "Warning: the Map doesn't belong to the same SpaceGroup as the current Layer";
const char kSkewWarning[] = "Warning: the Map contains a Skew transformation, that won't be handled by QORTA!";
constexpr short kProgressKind = 32;  // "Progress..."

// One file's header in whichever format, and what the slot learns from it.
struct MapFile {
  char kind;
  FILE *f;
  long length;
  DN6Header dn6;
  CCP4Header ccp4;
  XplorHeader xplor;
  MapGrid grid;
};

// The grid description every format's header holds under the same names.
template <class Header>
MapGrid GridOf(const Header &h, int16_t spaceGroup) {
  MapGrid g{};
  for (int i = 0; i < 3; i++) {
    g.size[i] = h.size[i];
    g.firstIndex[i] = h.firstIndex[i];
    g.intervals[i] = h.intervals[i];
  }
  std::memcpy(g.cell, h.cell, sizeof g.cell);
  g.spaceGroup = spaceGroup;
  return g;
}

short ParseHeader(MapFile &m, const char **message) {
  if (m.kind == 'M') {
    if (ParseXplorHeader(m.f, &m.xplor, message)) return 1;
    m.grid = GridOf(m.xplor, 0);
    return 0;
  }
  unsigned char header[kCCP4HeaderBytes] = {};
  size_t got = std::fread(header, 1, sizeof header, m.f);
  size_t length = m.length < 0 ? 0 : size_t(m.length);
  if (got < sizeof header && got < length) length = got;
  if (m.kind == 'd') {
    if (ParseDN6Header(header, length, &m.dn6, message)) return 1;
    m.grid = GridOf(m.dn6, 0);
    if (m.dn6.longer) ShowMessage(kLongerDN6Warning, false);
    return 0;
  }
  if (ParseCCP4Header(header, length, &m.ccp4, message)) return 1;
  const CCP4Header &h = m.ccp4;
  m.grid = GridOf(h, h.spaceGroup);
  // A layer without a space group takes the map's once the map is read.
  if (controlLayer >= 0 && controlLayer < kLayerSlots && layerTable[controlLayer].spaceGroup != 0 &&
      layerTable[controlLayer].spaceGroup != h.spaceGroup)
    ShowMessage(kSpaceGroupWarning, false);
  if (h.skew != 0) ShowMessage(kSkewWarning, false);
  return 0;
}

short ReadValues(MapFile &m, float *values, bool (*stop)(int, int), const char **message) {
  switch (m.kind) {
    case 'd': return ReadDN6Values(m.f, m.dn6, values, stop, message);
    case 'M': return ReadXplorValues(m.f, m.xplor, values, stop, message);
    default: return ReadCCP4Values(m.f, m.ccp4, values, stop, message);
  }
}

// Progress of the read in the "Completion" window; a held button cancels.
ProgressGate readGate;
bool readCancelled;
bool ProgressStop(int done, int total) {
  readCancelled = ProgressCancelled(&readGate, kProgressKind, total, done);
  return readCancelled;
}

// Shows message (when there is one) and gives the slot back as it was.
short Refuse(MapFile &m, MapSlot &slot, const MapSlot &saved, const char *message) {
  if (m.f) std::fclose(m.f);
  DisposeProgressWindow();
  slot = saved;
  if (message) ShowMessage(message, false);
  return 1;
}

short ReadMap(char kind, const char *path, long length, unsigned short slotIndex, bool ask) {
  if (slotIndex >= kMapSlotCount) {
    ShowMessage(kNoSlotMessage, false);
    return 1;
  }
  MapSlot &slot = mapSlots[slotIndex];
  const MapSlot saved = slot;
  MapFile m{};
  m.kind = kind;
  m.f = OpenRegularFile(path);
  if (!m.f) return 1;
  if (length < 0 || kind != 'd') {
    std::fseek(m.f, 0, SEEK_END);
    length = std::ftell(m.f);
    std::fseek(m.f, 0, SEEK_SET);
  }
  m.length = length;
  const char *message = nullptr;
  if (ParseHeader(m, &message)) return Refuse(m, slot, saved, message);
  // The dialog shows the new map's description; the slot holds no grid yet.
  DescribeMapSlot(slot, path, m.grid);
  slot.values = nullptr;
  // A new map starts from the preferences, whatever map the slot held before
  // (a discarded one leaves its own settings behind); the first slot takes
  // all of them, the second its own colours, every slot the preferred levels.
  if (slotIndex == 0) ApplyMapPreferences(&slot);
  if (slotIndex == 1) {
    slot.colour1 = secondMapColours[0];
    slot.colour2 = secondMapColours[1];
  }
  slot.level1 = mapLevel1Default;
  slot.level2 = mapLevel2Default;
  if (ask && EditMapParams() != 0) return Refuse(m, slot, saved, nullptr);
  const MapSlot described = slot;
  const size_t points = size_t(m.grid.size[0]) * size_t(m.grid.size[1]) * size_t(m.grid.size[2]);
  // Zero-filled, and kept out of the slot until every value is in.
  float *values = static_cast<float *>(std::calloc(points, sizeof(float)));
  if (!values) return Refuse(m, slot, saved, kMemoryMessage);
  if (ask) RedrawGraphicWindow();
  readGate = ProgressGate{};
  readCancelled = false;
  short failed = ReadValues(m, values, ask ? ProgressStop : nullptr, &message);
  if (failed || readCancelled) {
    std::free(values);
    return Refuse(m, slot, saved, failed ? message : nullptr);
  }
  std::fclose(m.f);
  DisposeProgressWindow();
  // Only now does the old grid (if any) give way.
  if (saved.values) std::free(saved.values);
  slot = described;
  slot.values = values;
  slot.ownerLayer = controlLayer;
  slot.sigma = kind == '4' ? m.ccp4.rms : MapSigma(slotIndex);
  if (kind == '4' && controlLayer >= 0 && controlLayer < kLayerSlots && layerTable[controlLayer].spaceGroup == 0)
    layerTable[controlLayer].spaceGroup = m.ccp4.spaceGroup;
  return 0;
}

}  // namespace

short ReadDN6Map(const char *path, long length) { return ReadMap('d', path, length, currentMapSlot, true); }
short ReadCCP4Map(const char *path) { return ReadMap('4', path, -1, currentMapSlot, true); }
short ReadXplorMap(const char *path) { return ReadMap('M', path, -1, currentMapSlot, true); }

short LoadMapIntoSlot(char kind, const char *path, unsigned short slot) {
  if (kind != 'd' && kind != '4' && kind != 'M') return 1;
  return ReadMap(kind, path, -1, slot, false);
}
