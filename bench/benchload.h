// What the benchmarks share: a wall-clock interval, the BENCH_SIZES choice, and a structure loaded
// fresh into layer 0 as the program loads it, with the shipped data folder,
// a private user folder and the shipped rotamer library.
#pragma once
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "building/rotamers.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// True when BENCH_SIZES (e.g. "1tii,tiled") is unset or names this structure.
inline bool Wanted(const char *size) {
  const char *sizes = getenv("BENCH_SIZES");
  return !sizes || strstr(sizes, size);
}

// The last line a shell command prints, without its newline ("" when it
// could not be started).
inline std::string LastLineOf(const std::string &command) {
  FILE *p = popen(command.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out = buf;
  pclose(p);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// False, after saying why, when the library or the file cannot be read.
inline bool Load(const std::string &pdb) {
  CloseLoadedLayers();
  ResetForLoading();
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  static std::string user;
  if (user.empty()) {
    char tmp[] = "/tmp/bench-XXXXXX";
    const char *made = mkdtemp(tmp);
    user = made ? made : "/tmp";
  }
  snprintf(userFolder, sizeof userFolder, "%s", user.c_str());
  MakeDataPath("_stuff_", "", "Rotolib.aa");
  if (!rotamerPoints && LoadRotamerLibrary() != 0) {
    printf("  cannot read the rotamer library\n");
    return false;
  }
  if (LoadAllModelsQuietly(pdb.c_str()) < 1) {
    printf("  cannot load %s\n", pdb.c_str());
    return false;
  }
  controlLayer = 0;
  return true;
}
