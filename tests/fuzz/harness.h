// The frame the reader fuzz targets share: one private data and user folder
// per process, the fuzz input written there as a file, the program state put
// back after each input.  The fuzz programs and the replay test both use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One target: feeds data to one reader through the program's entry point.
// Returns 0 (libFuzzer's convention); faults show as sanitizer reports.
typedef int (*FuzzEntry)(const uint8_t *data, size_t size);
struct FuzzTarget {
  const char *name;  // also the folder tests/fuzz/<name>/ of its seeds and regressions
  FuzzEntry run;
};
extern const FuzzTarget fuzzTargets[];
extern const int fuzzTargetCount;
const FuzzTarget *FindFuzzTarget(const char *name);

// Once per process: the headless host with the program's resources, the
// settings defaults, a private folder (removed at exit) holding the user
// folder and a data folder whose files link to the shipped ones.
void FuzzSetUp();
// Before each input: settings, session, dialogs and messages reset.
void FuzzBegin();
// After each input: layers, maps and force field freed, the user folder emptied.
void FuzzEnd();

// Writes data to name in the private folder; returns its path.
std::string FuzzWriteInput(const char *name, const uint8_t *data, size_t size);
// Data packed with gzip, stored rather than compressed: the unpacking gives
// the same text either way, and compressing every input cost the harness
// more than the unpacking.
std::vector<uint8_t> FuzzGzipped(const uint8_t *data, size_t size);
// Puts data in place of the shipped data file _stuff_/<relative> for one
// read; FuzzRestoreDataFile links the shipped one back.
void FuzzReplaceDataFile(const char *relative, const uint8_t *data, size_t size);
void FuzzRestoreDataFile(const char *relative);
// The non-bonded force-field tables an earlier input read from the shipped
// files handed back to the program (kept at this input's end when it read
// them anew); replacing a non-bonded file drops them.  Only for inputs that
// free no force field themselves.
void FuzzUseKeptNonBondedTables();
// The shipped rotamer library loaded, cut to the first rotamer of each
// residue (a target may have replaced it).
void FuzzUseShippedLibrary();
// The private folder and the user folder inside it.
const std::string &FuzzFolder();
