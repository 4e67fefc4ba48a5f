// The File Manager's table of folder numbers (a folder moved or renamed since
// a former run is found again through it): the input is the table, then the
// folder numbers of its first row are looked up and the private folder registered.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Files.h"
#include "fuzz/harness.h"

int FuzzFolderIds(const uint8_t *data, size_t size) {
  FuzzBegin();
  const std::string table = FuzzFolder() + "/folder-ids";
  FILE *f = fopen(table.c_str(), "wb");
  if (f) {
    if (size) fwrite(data, 1, size, f);
    fclose(f);
  }
  short volume = 0;
  long directory = 0;
  UnixFolderToIDs((FuzzFolder() + "/in").c_str(), &volume, &directory);
  // The folder numbers of the table's first row are looked up (none: a number
  // no folder has), so the row is followed.
  int listedVolume = volume;
  long listedDirectory = 0x7FFF0001;
  std::string first(reinterpret_cast<const char *>(data), size < 64 ? size : 64);
  sscanf(first.c_str(), "%d %ld", &listedVolume, &listedDirectory);
  FSSpec spec = {};
  spec.vRefNum = short(listedVolume);
  spec.parID = int32_t(listedDirectory);
  spec.name[0] = 1;
  spec.name[1] = 'x';
  // The search for an unknown number goes below home and the working folder:
  // both the private folder while it runs.
  char saved[1024];
  bool back = getcwd(saved, sizeof saved) != nullptr;
  if (chdir(FuzzFolder().c_str()) != 0) back = false;
  char path[1024];
  FSSpecToUnixPath(&spec, path, sizeof path);
  if (back && chdir(saved) != 0) perror(saved);
  remove(table.c_str());
  FuzzEnd();
  return 0;
}
