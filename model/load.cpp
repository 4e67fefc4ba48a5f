// Loading structure files into layers, and ending layers.
#include "model/load.h"
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/transform.h"
#include "model/extension.h"
#include "model/frames.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/pdbread.h"
#include "model/progressgate.h"
#include "model/records.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "model/notices.h"

// ---- gzip ---------------------------------------------------------------------

static bool IsGzip(const char *path) {
  FILE *f = OpenRegularFile(path);
  if (!f) return false;
  unsigned char b[2] = {0, 0};
  size_t n = fread(b, 1, 2, f);
  fclose(f);
  return n == 2 && b[0] == 0x1F && b[1] == 0x8B;
}

// Unpacks gzPath into f (closed here): 0 done, 1 unreadable or not written,
// 2 beyond the unpack limit, 3 cancelled, 4 it would leave less than
// diskMarginMB free on f's disk.
static short GunzipInto(const char *gzPath, FILE *f) {
  FILE *packed = OpenRegularFile(gzPath);
  if (!packed) {
    fclose(f);
    return 1;
  }
  fseek(packed, 0, SEEK_END);
  double packedSize = (double)ftell(packed);
  fclose(packed);
  gzFile in = gzopen(gzPath, "rb");
  if (!in) {
    fclose(f);
    return 1;
  }
  // A small file may unpack to a huge one: stop at the limit the user folder can take.
  const uint64_t limit = uint64_t(unpackLimitMB) << 20;
  uint64_t written = 0;
  DiskRoom room;
  room.fd = fileno(f);
  ProgressGate gate = {0, false};
  char block[1024];
  short result = 0;
  for (;;) {
    int n = gzread(in, block, sizeof block);
    if (n < 0) {
      result = 1;
      break;
    }
    if (n == 0) break;
    if (written + uint64_t(n) > limit) {
      result = 2;
      break;
    }
    if (!TakeDiskRoom(&room, uint64_t(n))) {
      result = 4;
      break;
    }
    if (fwrite(block, 1, size_t(n), f) != size_t(n)) {
      result = 1;
      break;
    }
    written += uint64_t(n);
    // The bar goes on from the 2 of 10 the load front end showed.
    double done = packedSize > 0 ? (double)gzoffset(in) / packedSize : 0;
    if (ProgressCancelled(&gate, 5, 10, 2 + 8 * (done < 1 ? done : 1))) {
      result = 3;
      break;
    }
  }
  // A stream cut short reads as a clean end; gzclose reports it.
  if (gzclose(in) != Z_OK && result == 0) result = 1;
  if (fclose(f) != 0 && result == 0) result = 1;
  return result;
}

short GunzipToFolder(const char *gzPath, const char *name, bool) {
  char out[kPathSize];
  snprintf(out, sizeof out, "%s", MakeDataPath("usrstuff", "", name));
  if (!out[0] || !IsRegularFile(gzPath)) return 1;
  // A new file put in place whole: an older one of that name keeps nothing
  // of it, its mode least of all (an unpacked program update is not to be
  // run before the user has looked at it).
  std::string temp;
  FILE *f = OpenReplacement(out, &temp, nullptr, kReceivedFile);
  if (!f) return 1;
  short result = GunzipInto(gzPath, f);
  if (result != 0) {
    unlink(temp.c_str());
    return result;
  }
  return PutReplacement(temp, out, kReceivedFile);
}

// Unpacks gzPath into a new file of this process alone, its name into out:
// two programs sharing a user folder never read each other's, and a full or
// read-only user folder does not stop the load.  The system's temporary
// folder is tried first, then the user folder.  Codes as GunzipInto.
static short GunzipToPrivateFile(const char *gzPath, char *out, size_t size) {
  const char *tmp = getenv("TMPDIR");
  const std::string folders[2] = {tmp && *tmp ? tmp : "/tmp", userFolder};
  short result = 1;
  for (const std::string &folder : folders) {
    std::string name = folder + "/celvane-unpacked-XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0) continue;
    FILE *f = fdopen(fd, "wb+");
    if (!f) {
      close(fd);
      unlink(buf.data());
      continue;
    }
    result = GunzipInto(gzPath, f);
    if (result == 0) {
      snprintf(out, size, "%s", buf.data());
      return 0;
    }
    unlink(buf.data());
    if (result == 2 || result == 3) break;  // too large or cancelled: so it would be in the other folder
  }
  return result;
}

// ---- The load log -------------------------------------------------------------

// The log is written into a temporary file of its own and put in place,
// whole, under its number: a link planted at that name is replaced, never
// followed, and the number is one no other program on the user folder holds.
static std::string loadLogTemp;

static FILE *StartLoadLog(const char *chosen, char *logPath) {
  ClaimNextNumber("inputlog", &loadLogCounter);
  char name[64];
  snprintf(name, sizeof name, "inputlog%u.txt", loadLogCounter);
  snprintf(logPath, kPathSize, "%s", MakeDataPath("usrstuff", "", name));
  FILE *log = OpenReplacement(logPath, &loadLogTemp, nullptr, kProgramFile);
  if (!log) return nullptr;
  fputs("By default this log will appear each time a molecule\n", log);
  fputs("is loaded. This option can be disabled in\nthe General Preferences dialog.\n \n", log);
  fprintf(log, "/LOAD PDB log file for %s\n", chosen);
  fputs("/=====================================================\n", log);
  return log;
}

// True when there was a log and all of it was written and put in place.
static bool CloseLog(FILE **log, const char *logPath) {
  const bool written = *log && FinishReplacement(*log, loadLogTemp, logPath, kProgramFile) == 0;
  *log = nullptr;
  return written;
}

// ---- Loading ------------------------------------------------------------------

// The layer name: the file name without folder, ".gz" and a three-letter
// extension.  A newline in the file name would reach the job files as a line
// of its own: control characters are shown and written as '?'.
static void LayerNameFromPath(const char *path, char *name, size_t size) {
  char file[kPathSize];
  SplitPath(path, file, nullptr);
  size_t n = strlen(file);
  if (n > 3 && (strcmp(file + n - 3, ".gz") == 0 || strcmp(file + n - 3, ".GZ") == 0)) file[n - 3] = 0;
  ReplaceExtension(file, "");
  snprintf(name, size, "%s", file);
  MakeControlsVisible(name);
}

// The loading preferences that colour and show a new layer.
static void ApplyLoadingDefaults(short layer) {
  if (fileFromThisProgram && loadDefaultsOnlyForeign) return;
  ColourByLoadingPreference(layer);
  Layer &L = layerTable[layer];
  L.flags = loadShowHydrogens ? L.flags | kLayerShowHydrogens : L.flags & ~uint32_t(kLayerShowHydrogens);
  L.flags = loadShowSolvent ? L.flags | kLayerShowSolvent : L.flags & ~uint32_t(kLayerShowSolvent);
}

// Moves every layer back to the view when the frame was saved; the saved
// points themselves stay for a later call.
static void RestoreSavedFrame(bool saved, const Point3D frame[7]) {
  if (!saved) return;
  Point3D copy[7];
  memcpy(copy, frame, sizeof copy);
  RestoreFrame(copy, referenceLayer, 1);
}

void LoadStructureFiles(short kind, bool ask, bool complete) {
  long size = 0;
  Point3D savedFrame[7];
  bool framesSaved = false;
  // The view is held only once a file is chosen: while the chooser is up,
  // what the menu or the chooser uncovers is drawn again at once.
  if (kind != kLoadMerge && ChooseFileToOpen(ask, kind, &size)) {
    DisposeProgressWindow();
    return;
  }
  // The chooser's place in the view is drawn again before the load's
  // messages come, which a busy flag would hold back.
  if (kind != kLoadMerge && ask) {
    HeldValue<uint8_t> released(drawingBusy, 0);
    RedrawGraphicWindow();
  }
  HeldValue<uint8_t> busy(drawingBusy, 1);
  if (kind != kLoadMerge) {
    if (lastLayerIndex >= 0 && referenceLayer >= 0 && referenceLayer <= lastLayerIndex) {
      memcpy(savedFrame, layerTable[referenceLayer].framePoints, sizeof savedFrame);
      framesSaved = true;
      ResetOrientation(referenceLayer, true);
    }
  } else {
    FILE *f = OpenRegularFile(pathBuffer);
    if (f) {
      fseek(f, 0, SEEK_END);
      size = ftell(f);
      fclose(f);
    }
  }
  char chosen[kPathSize];
  snprintf(chosen, sizeof chosen, "%s", pathBuffer);
  bool firstLoad = lastLayerIndex < 0;
  modelCounter = 0;

  // A FIFO or a device would block the reader for ever.
  struct stat st;
  if (stat(chosen, &st) == 0 && !S_ISREG(st.st_mode)) {
    char text[kPathSize + 64];
    snprintf(text, sizeof text, "Cannot open file: %s (it is not a regular file)", chosen);
    ShowMessage(text, false);
    RestoreSavedFrame(framesSaved, savedFrame);
    return;
  }

  char readPath[kPathSize];
  snprintf(readPath, sizeof readPath, "%s", chosen);
  bool unpacked = false;
  if (IsGzip(chosen)) {
    ShowProgress(5, 10, 2);
    short failed = GunzipToPrivateFile(chosen, readPath, sizeof readPath);
    if (failed) {
      // Nothing half unpacked, and no earlier unpacked file, may be read instead.
      char text[kPathSize + 160];
      if (failed == 2)
        snprintf(text, sizeof text,
                 "The compressed file unpacks to more than %u MB, more than the user folder may take: %s",
                 unpackLimitMB, chosen);
      else if (failed == 4)
        snprintf(text, sizeof text,
                 "The compressed file would leave less than %u MB free on the disk it is unpacked to: %s",
                 unsigned(diskMarginMB), chosen);
      else
        snprintf(text, sizeof text, "Cannot unpack the compressed file: %s", chosen);
      if (failed != 3) ShowMessage(text, false);
      RestoreSavedFrame(framesSaved, savedFrame);
      snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
      DisposeProgressWindow();
      return;
    }
    unpacked = true;
  }

  char logPath[kPathSize];
  FILE *log = StartLoadLog(chosen, logPath);

  long offset = 0;
  uint16_t block = 0;  // the model (or a project's layer) of the file read next
  do {
    if (lastLayerIndex + 1 >= kLayerSlots) {
      ShowMessage("All layers are in use: the remaining models of the file are not loaded.", false);
      break;
    }
    short layer = ++lastLayerIndex;
    Layer &L = layerTable[layer];
    // A free slot owns nothing, but may still hold the name, CRYST1 text or
    // orientation of the layer that had it before.
    memset(&L, 0, sizeof L);
    InitLayerRecord(layer);
    snprintf(L.path, sizeof L.path, "%s", chosen);
    LayerNameFromPath(chosen, L.name, sizeof L.name);
    snprintf(currentFileName, sizeof currentFileName, "%s", L.name);
    if (log) fprintf(log, "/loading layer %d\n", layer);
    fileFromThisProgram = false;
    if (LoadPDBLayer(layer, log, readPath, size, &offset, true, firstLoad)) {
      // The layer never took an Align row; freeing it must not move the others' rows.
      L.alignRow = 0xFFFF;
      FreeLayerData(layer);
      lastLayerIndex--;
      InitLayerRecord(layer);
      if (lastLayerIndex < 0) DisposeOffscreenAndGLWindow();
      RestoreSavedFrame(framesSaved, savedFrame);
      redrawFlags = 0;
      CloseLog(&log, logPath);
      if (unpacked) unlink(readPath);
      snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
      DisposeProgressWindow();
      return;
    }
    struct stat source;
    if (stat(chosen, &source) == 0) {
      L.sourceDevice = uint64_t(source.st_dev);
      L.sourceInode = uint64_t(source.st_ino);
      L.sourceBlock = block;
    }
    block++;
    if (log) {
      fprintf(log, "/done loading layer %d:%s\n", layer, L.name);
      fputs("/-------------------------------------------------------\n", log);
    }
    // The layers above place it in the alignment and fit it (building/).
    RunLayerLoadedSteps(layer);
    ApplyLoadingDefaults(layer);
    UpdateLayerRibbonFlag(layer);
    L.modified = false;  // what the load itself added is what was read
    if (!complete) {
      RestoreSavedFrame(framesSaved, savedFrame);
      CloseLog(&log, logPath);
      if (unpacked) unlink(readPath);
      snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
      return;
    }
  } while (offset != 0);
  // The unpacked copy was only for reading.
  if (unpacked) unlink(readPath);

  RestoreSavedFrame(framesSaved, savedFrame);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
  NoteRecentFile(sequenceLoadMode ? 'r' : 'P');
  snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);

  OpenViewWindows();
  CentreViewAfterLoad(firstLoad);
  if (lastLayerIndex >= 0) ReopenLayerWindows();
  // The tool window too, drawn before the load: the rotation tool the load
  // turns on is shown lit, and the superposition a second layer allows.
  redrawFlags |= 0x81 | 0x400;
  RefitLayerWindows();
  redrawFlags |= 0x4;

  // Said once the load is over and the view drawn, not while it is busy; the
  // loads of one command (many files at once) say it once, naming the first
  // and the last log.
  const bool logWritten = CloseLog(&log, logPath);
  if ((loadLogFlags & 1) && !logWritten) {
    // Nothing to show nor point to (an older log of that name would mislead).
    ShowSeriesNoteWhenIdle("The loading details could not be written to your 'usrstuff' directory: ",
                           "The loading details could not be written to your 'usrstuff' directory: ", logPath);
  } else if (loadLogFlags & 1) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s", logPath);
    textWindowCount++;
    if (OpenLoadLogWindow(uint16_t(textWindowCount))) {
      textWindowCount--;
      char name[kPathSize];
      SplitPath(logPath, name, nullptr);
      ShowSeriesNoteWhenIdle("Loading details can be found in your 'usrstuff' directory in the file: ",
                             "Loading details can be found in your 'usrstuff' directory in the files: ", name);
    }
    snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
  }
  DisposeProgressWindow();
}

// ---- Ending layers ------------------------------------------------------------

void CloseAllLayers() {
  // With no layer the windows are closed because nothing is loaded, not by
  // the user: what was open before stays the record for the next load.
  if (lastLayerIndex >= 0) RememberOpenLayerWindows();
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    FreeLayerData(l);
    InitLayerRecord(l);
  }
  CloseLayerWindows();
  lastLayerIndex = -1;
  undoKind = 0;
  redoKind = 0;
  controlLayer = 0;
  mutationActive = 0;
  loopsFoundCount = 0;
  for (int s = 0; s < kMapSlotCount; s++) {
    free(mapSlots[s].values);
    mapSlots[s].values = nullptr;
    mapSlots[s].ownerLayer = 0;
    mapSlots[s].cell[3] = mapSlots[s].cell[4] = mapSlots[s].cell[5] = 0;
  }
  mapSlotCount = 0;
  centreLayer = 0;
  centreGroup = 0;
  centreAtom = 0;
  centreChosen = 0;
  // A torsion edit and the threading tables end with the layers (building/).
  RunLayersClosedSteps();
  torsionToolActive = 0;
}

// index after removing removed: the same below it, one less above it, and
// gone for the removed one itself.
static int16_t Shifted(int16_t index, short removed, int16_t gone) {
  if (index == removed) return gone;
  return index > removed ? int16_t(index - 1) : index;
}

void RemoveLayer(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  if (lastLayerIndex == 0) {
    CloseAllLayers();
    return;
  }
  // FreeLayerData ends what belongs to the layer: picks, its maps, its
  // surface, a mutation or torsion edit on it, the centre atom on it.
  FreeLayerData(layer);
  memmove(&layerTable[layer], &layerTable[layer + 1], size_t(lastLayerIndex - layer) * sizeof(Layer));
  // The freed last slot still holds copies of the pointers that moved down.
  memset(&layerTable[lastLayerIndex], 0, sizeof(Layer));
  InitLayerRecord(lastLayerIndex);
  lastLayerIndex--;
  // Measures between layers name them by index too.
  ShiftLabelLayers(layer);

  controlLayer = Shifted(controlLayer, layer, -1);
  referenceLayer = Shifted(referenceLayer, layer, 0);
  centreLayer = Shifted(centreLayer, layer, 0);
  mutationLayer = Shifted(mutationLayer, layer, 0);
  torsionLayer = Shifted(torsionLayer, layer, 0);
  loopLayer = Shifted(loopLayer, layer, -1);
  rmsLayerA = Shifted(rmsLayerA, layer, 0);
  rmsLayerB = Shifted(rmsLayerB, layer, 0);
  for (int s = 0; s < kMapSlotCount; s++)
    if (mapSlots[s].values) mapSlots[s].ownerLayer = Shifted(mapSlots[s].ownerLayer, layer, 0);
  uint32_t below = movableLayerMask & ((1u << layer) - 1);
  uint32_t above = layer + 1 < 32 ? movableLayerMask >> (layer + 1) : 0;
  movableLayerMask = below | (above << layer);
  // Undo and redo records name layers by index.
  undoKind = 0;
  redoKind = 0;
  redrawFlags |= 0x1;
}

short RedrawIfLoaded() {
  if (GraphicWindowOpen() && lastLayerIndex >= 0 && layerTable[lastLayerIndex].groupCount > 0) {
    RedrawGL();
    return 0;
  }
  return 1;
}

void UpdateLayerRibbonFlag(short layer) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer &L = layerTable[layer];
  bool ribbon = false;
  for (uint32_t i = 0; L.groups && i < L.groupCount && !ribbon; i++) ribbon = L.groups[i]->flags & kGroupRibbon;
  L.flags = ribbon ? L.flags | kLayerHasRibbon : L.flags & ~uint32_t(kLayerHasRibbon);
}
