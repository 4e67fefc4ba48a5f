// The shared frame of the reader fuzz targets.
#include "fuzz/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Dialogs.h"
#include "HeadlessTest.h"
#include "Memory.h"
#include "Resources.h"
#include "building/matrix.h"
#include "building/rotamers.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

std::string folder;      // the private folder: base/ and usr/ inside
std::string shipped;     // the source tree
bool shippedLibrary = false;
bool fresh = false;       // nothing has run since the last reset
bool keepNonBonded = false;      // this input takes the kept non-bonded tables

// The non-bonded tables read from the shipped files, kept from one input of
// the force-field targets to the next as they stay between a user's energy
// computations: reading them again was a fifth of a topology input's time.
// The reset between inputs forgets them (as a start-up does), so they are
// held here and handed back.
struct KeptNonBonded {
  NonBondParam *params = nullptr;
  uint32_t count = 0;
  int16_t *selection = nullptr;
};
KeptNonBonded kept;

// At the end of an input that took them: the tables read from the shipped
// files are kept; an input that read its own frees them.
void KeepNonBondedTables() {
  if (keepNonBonded && nonBondParams) {
    if (kept.params != nonBondParams) free(kept.params);
    if (kept.selection != nonBondSelection) free(kept.selection);
    kept = {nonBondParams, nonBondParamCount, nonBondSelection};
    nonBondParams = nullptr;
    nonBondSelection = nullptr;
    nonBondParamCount = 0;
  }
  keepNonBonded = false;
  FreeForceField();
}
std::string fewRotamers;  // the shipped library cut to a rotamer a residue

// Alerts an input may raise before they are drawn again: a bad file says a
// few hundred things at most, and queueing the answers costs next to nothing.
constexpr int kAnsweredAlerts = 2048;

// Every stage of every alert of the program takes item 1 as its default, so
// answering 1 is what a user pressing Return does -- checked once here, as a
// changed resource would make the answered alerts take another path.
void CheckAlertDefaults() {
  for (short i = 1; i <= CountResources('ALRT'); i++) {
    Handle h = GetIndResource('ALRT', i);
    if (!h || GetHandleSize(h) < Size(sizeof(AlertTemplate))) continue;
    const AlertTemplate *t = reinterpret_cast<const AlertTemplate *>(*h);
    for (int stage = 0; stage < 4; stage++)
      if ((t->stages >> (4 * stage)) & 8) {
        fprintf(stderr, "an alert's stage %d defaults to item 2: the fuzz harness answers 1\n", stage);
        abort();
      }
  }
}

// What only a user would see costs no time: the alerts an input raises are
// answered as Return would answer them, without building and drawing the
// dialog (which cost most of an input's time; ShowMessage and the questions
// still log their text in shownMessages), and the windows the program opens
// are neither painted nor copied to the host's screen.
void QuietHost() {
  for (int i = 0; i < kAnsweredAlerts; i++) HeadlessAnswerAlert(1);
  HeadlessSetPresenting(false);
  HeadlessSetDrawingWindows(false);
}

// Settings a user may choose that keep a load to its reading: no load log,
// and the Control Panel, alignment and Layers Infos windows left closed (the
// defaults reopen the Control Panel after every load, and building and
// drawing it and the log was a third of a structure's time).
void QuietLoads() {
  loadLogFlags &= ~1u;
  controlPanelWasOpen = 0;
  alignWindowWasOpen = 0;
  layersInfoWasOpen = 0;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  return 0;
}

void RemoveFolder() {
  if (!folder.empty()) nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Every file directly in dir goes; folders stay.
void EmptyFolder(const std::string &dir) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    if (e->d_type == DT_DIR) continue;
    std::string p = dir + "/" + e->d_name;
    struct stat st;
    if (e->d_type != DT_UNKNOWN || (lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))) unlink(p.c_str());
  }
  closedir(d);
}

// base/_stuff_/<sub>/<file> links to the shipped file, for every file of sub.
void LinkDataFolder(const char *sub) {
  std::string from = shipped + "/_stuff_" + (sub[0] ? "/" : "") + sub;
  std::string to = folder + "/base/_stuff_" + (sub[0] ? "/" : "") + sub;
  mkdir(to.c_str(), 0755);
  DIR *d = opendir(from.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    std::string p = from + "/" + e->d_name;
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) symlink(p.c_str(), (to + "/" + e->d_name).c_str());
  }
  closedir(d);
}

void WriteFile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) {
    perror(path.c_str());
    abort();
  }
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

// The shipped rotamer library with only the first rotamer of each residue:
// a load that rebuilds side chains (every sequence, every PDB entry missing
// atoms) scores each rotamer against the neighbours, and with the eighteen
// of an arginine that was most of an input's time.  Every step of the
// rebuild still runs.
void WriteFewRotamers(const char *from, const char *to) {
  FILE *in = fopen(from, "r");
  if (!in) {
    perror(from);
    abort();
  }
  std::string body;
  char line[256];
  long points = 0, rotamers = 0, lines = 0;
  bool keep = false;
  char previous = 0;
  while (fgets(line, sizeof line, in)) {
    if (lines++ == 0) continue;  // the head line, written anew below
    if (line[0] >= 'A' && line[0] <= 'Z') {
      keep = line[0] != previous;
      previous = line[0];
      if (keep) rotamers++;
    } else if (line[0] == ' ' && (lines <= 4 || keep)) {
      points++;  // the three frame points, then the kept rotamers' atoms
    } else {
      continue;
    }
    if (lines <= 4 || keep) body += line;
  }
  fclose(in);
  FILE *out = fopen(to, "w");
  if (!out) {
    perror(to);
    abort();
  }
  fprintf(out, "%6ld atoms. Rotolib qorta 350 %6ld rotamers\n%s", points, rotamers, body.c_str());
  fclose(out);
}

}  // namespace

const FuzzTarget *FindFuzzTarget(const char *name) {
  for (int i = 0; i < fuzzTargetCount; i++)
    if (strcmp(fuzzTargets[i].name, name) == 0) return &fuzzTargets[i];
  return nullptr;
}

const std::string &FuzzFolder() { return folder; }

void FuzzSetUp() {
  if (!folder.empty()) return;
  const char *top = getenv("TMPDIR");
  std::string tmp = std::string(top && *top ? top : "/tmp") + "/celvane-fuzz-XXXXXX";
  if (!mkdtemp(&tmp[0])) {
    perror("mkdtemp");
    abort();
  }
  folder = tmp;
  atexit(RemoveFolder);
  shipped = CELVANE_SOURCE_DIR;
  mkdir((folder + "/base").c_str(), 0755);
  mkdir((folder + "/base/_stuff_").c_str(), 0755);
  for (const char *sub : {"", "grmparam", "grmtopol", "topology"}) LinkDataFolder(sub);
  mkdir((folder + "/usr").c_str(), 0755);
  mkdir((folder + "/usr/matrix").c_str(), 0755);
  mkdir((folder + "/in").c_str(), 0755);
  // The File Manager's table of folder numbers stays in the private folder too.
  setenv("LATITUDE_FOLDER_IDS", (folder + "/folder-ids").c_str(), 1);
  // A folder number nobody knows is searched for below home (and the working
  // folder, which the fuzz script makes a small one): home is the private folder.
  setenv("HOME", folder.c_str(), 1);
  ResetForLoading();
  fresh = true;
  CheckAlertDefaults();
  fewRotamers = folder + "/Rotolib-few.aa";
  WriteFewRotamers((shipped + "/_stuff_/Rotolib.aa").c_str(), fewRotamers.c_str());
  FuzzUseShippedLibrary();
  if (!shippedLibrary) {
    fprintf(stderr, "%s does not load: %s\n", fewRotamers.c_str(), rotamerLibraryProblem);
    abort();
  }
}

void FuzzUseShippedLibrary() {
  if (shippedLibrary) return;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", fewRotamers.c_str());
  shippedLibrary = LoadRotamerLibrary() == 0;
}

void FuzzBegin() {
  // The previous input's end (or the set-up) left the program fresh.
  if (!fresh) ResetForLoading();
  fresh = false;
  QuietHost();
  QuietLoads();
  controlLayer = 0;
  referenceLayer = 0;
  snprintf(baseFolder, sizeof baseFolder, "%s/base", folder.c_str());
  snprintf(userFolder, sizeof userFolder, "%s/usr", folder.c_str());
}

void FuzzEnd() {
  CloseAllLayers();
  // The host's reset before the next input disposes every window.
  DisposeWindowRef(&toolbarSlot);
  KeepNonBondedTables();
  ResetSubstitutionMatrix();
  mapSlotCount = 0;
  currentMapSlot = 0;
  sequenceLoadMode = 0;
  ResetHeadlessDialogs();
  // Windows and dialogs go now, so that what an input allocates is freed
  // within it and the fuzzer's leak check has nothing to chase.
  ResetForLoading();
  EmptyFolder(folder + "/usr");
  EmptyFolder(folder + "/usr/matrix");
  EmptyFolder(folder + "/in");
  fresh = true;
}

std::string FuzzWriteInput(const char *name, const uint8_t *data, size_t size) {
  std::string path = folder + "/in/" + name;
  WriteFile(path, data, size);
  return path;
}

// One packer serves every input: setting one up and freeing it again for
// each input cost more than the packing.
std::vector<uint8_t> FuzzGzipped(const uint8_t *data, size_t size) {
  struct Packer {
    z_stream z = {};
    bool ready = deflateInit2(&z, Z_NO_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~Packer() {
      if (ready) deflateEnd(&z);
    }
  };
  static Packer packer;
  std::vector<uint8_t> packed(compressBound(uLong(size)) + 64);
  z_stream &z = packer.z;
  size_t n = 0;
  if (packer.ready && deflateReset(&z) == Z_OK) {
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = uInt(size);
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    n = packed.size() - z.avail_out;
  }
  packed.resize(n);
  return packed;
}

void FuzzReplaceDataFile(const char *relative, const uint8_t *data, size_t size) {
  std::string path = folder + "/base/_stuff_/" + relative;
  unlink(path.c_str());
  WriteFile(path, data, size);
  // Each input's file has a modification time of its own, as any later edit
  // would: the program keeps a data file parsed while its identity stays the
  // same, and a new file of the same size may take the freed inode within
  // one tick of a coarse clock.
  static long replaced = 0;
  const timespec stamp = {1000000000 + replaced / 1000000000, replaced % 1000000000};
  replaced++;
  const timespec times[2] = {stamp, stamp};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  if (strcmp(relative, "Rotolib.aa") == 0) shippedLibrary = false;
  // The input's tables are read, not the ones kept from the shipped files,
  // and freed at its end; the kept ones wait for the next input (reading
  // them again there would leave it more allocations than frees, which
  // libFuzzer answers by running the input again with a leak check).
  if (strcmp(relative, "grmparam/nonbonds.prm") == 0 || strcmp(relative, "grmparam/nbondsel.prm") == 0) {
    if (nonBondParams == kept.params) nonBondParams = nullptr, nonBondParamCount = 0;
    if (nonBondSelection == kept.selection) nonBondSelection = nullptr;
    keepNonBonded = false;
  }
}

void FuzzUseKeptNonBondedTables() {
  keepNonBonded = true;
  nonBondParams = kept.params;
  nonBondParamCount = kept.count;
  nonBondSelection = kept.selection;
}

void FuzzRestoreDataFile(const char *relative) {
  std::string path = folder + "/base/_stuff_/" + relative;
  unlink(path.c_str());
  symlink((shipped + "/_stuff_/" + relative).c_str(), path.c_str());
}
