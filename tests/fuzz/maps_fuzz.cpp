// Density maps (DN6, CCP4, X-PLOR) through the readers the Open Map menu
// uses, the map dialog answered with OK.
#include <cstdio>

#include "HeadlessTest.h"
#include "fuzz/harness.h"
#include "model/records.h"
#include "surfaces/mapread.h"

namespace {

int ReadMapInput(char kind, const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("map", data, size);
  currentMapSlot = 0;
  HeadlessAnswerDialog(1);
  short failed = kind == 'd' ? ReadDN6Map(path.c_str(), long(size))
                 : kind == '4' ? ReadCCP4Map(path.c_str())
                               : ReadXplorMap(path.c_str());
  if (!failed) mapSlotCount = 1;
  FuzzEnd();
  return 0;
}

}  // namespace

int FuzzDN6(const uint8_t *data, size_t size) { return ReadMapInput('d', data, size); }
int FuzzCCP4(const uint8_t *data, size_t size) { return ReadMapInput('4', data, size); }
int FuzzXplor(const uint8_t *data, size_t size) { return ReadMapInput('M', data, size); }
