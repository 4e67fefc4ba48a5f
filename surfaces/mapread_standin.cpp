// Stand-ins until the map readers exist: no grid is read.
#include "surfaces/mapread.h"
#include "surfaces/mapread_standin.h"

std::vector<std::string> mapReadCalls;
short mapReadResult = 1;

short ReadDN6Map(const char *path, long) {
  mapReadCalls.push_back(std::string("DN6 ") + path);
  return mapReadResult;
}
short ReadCCP4Map(const char *path) {
  mapReadCalls.push_back(std::string("CCP4 ") + path);
  return mapReadResult;
}
short ReadXplorMap(const char *path) {
  mapReadCalls.push_back(std::string("XPLOR ") + path);
  return mapReadResult;
}
