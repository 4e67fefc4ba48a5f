#include "shell/startup.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "Files.h"
#include "Memory.h"
#include "OSUtils.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Processes.h"
#include "QDOffscreen.h"
#include "Quickdraw.h"
#include "TextEdit.h"
#include "TextUtils.h"
#include "Windows.h"
#include "building/fitrms.h"
#include "building/matrix.h"
#include "building/rotamers.h"
#include "display/colours.h"
#include "display/glwindow.h"
#include "display/ribbons.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "prefs/preffile.h"
#include "prefs/recentfiles.h"
#include "shell/appleevents.h"
#include "shell/commands/align.h"
#include "shell/eventloop.h"
#include "shell/hooks.h"
#include "shell/idle.h"
#include "shell/menus.h"
#include "windows/chooserfolder.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

uint8_t quitRequested = 0;
int runExitStatus = 0;
char browserCommand[100];
char povCommand[100];
char charmmJobPath[100];
char amberJobPath[100];
char gromosJobPath[100];
char *workBuffer = nullptr;
CursHandle watchCursor = nullptr;
CCrsrHandle toolCursors[9];
CursHandle busyCursors[8];

namespace {

GDHandle mainDevice = nullptr;
short startDepth = 0, startColourFlag = 0, currentDepth = 0, currentColourFlag = 0;
CTabHandle startColourTable = nullptr;

// Copies an environment variable into a fixed buffer; a value that does not
// fit is refused rather than cut, since a cut path names another file.
void ReadVariable(const char *name, char *dest, size_t size) {
  dest[0] = 0;
  const char *v = getenv(name);
  if (!v) return;
  if (strlen(v) >= size) {
    fprintf(stderr, "environment variable '%s' is too long and is ignored.\n", name);
    return;
  }
  strcpy(dest, v);
}

// A stop alert the run cannot go on from; the process ends with status 1.
[[noreturn]] void FatalStop(const char *text) {
  fprintf(stderr, "%s\n", text);
  Str255 p;
  CopyCStringToPascal(text, p);
  ParamText(p, PSTR(""), PSTR(""), PSTR(""));
  InitCursor();
  StopAlert(kMessageAlert, nullptr);
  fflush(nullptr);
  exit(1);
}

void InstallAppleEventHandlers() {
  const struct {
    AEEventID id;
    AEEventHandlerProcPtr handler;
  } handlers[] = {{kAEOpenApplication, HandleOpenApplication},
                  {kAEOpenDocuments, HandleOpenDocuments},
                  {kAEPrintDocuments, HandlePrintDocuments},
                  {kAEQuitApplication, HandleQuitApplication}};
  for (const auto &h : handlers)
    if (AEInstallEventHandler(kCoreEventClass, h.id, NewAEEventHandlerUPP(h.handler), 0, false) != noErr) return;
}

void LoadMatrixAndRotamers() {
  if (strncmp(matrixFileName, "default.txt", 11) != 0) {
    switch (LoadSubstitutionMatrix(matrixFileName)) {
      case 1:
        ShowMessage("Can't open alignment matrix; will use default.", false);
        break;
      case 2:
        ShowMessage("Wrong Matrix Format. Check that your matrix is similar to 'default.txt' matrix from "
                    "'usrstuff' directory.",
                    false);
        break;
      default:
        break;
    }
  }
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", baseFolder);
  const char *failure = nullptr;
  char missing[kPathSize + 160];
  switch (LoadRotamerLibrary()) {
    case 0:
      break;
    case 1:
      failure = "Not enough memory to load rotamers";
      break;
    case 2:
      // Where it was looked for, and what chooses that folder.
      if (baseFolder[0])
        snprintf(missing, sizeof missing,
                 "Cannot Open Rotolib.aa in the data folder _stuff_ of the folder QORTA_BASE names: "
                 "%s/_stuff_/Rotolib.aa",
                 baseFolder);
      else
        snprintf(missing, sizeof missing,
                 "Cannot Open Rotolib.aa: QORTA_BASE, the folder that holds the data folder _stuff_, is not set "
                 "(looked for /_stuff_/Rotolib.aa)");
      failure = missing;
      break;
    case 3:
      failure = "Wrong Rotolib.aa version.";
      break;
    default:
      failure = rotamerLibraryProblem[0] ? rotamerLibraryProblem : "Rotolib.aa is damaged.";
      break;
  }
  if (failure) {
    ShowMessage(failure, false);
    quitRequested = 1;
    runExitStatus = 1;  // a start that could not read its data failed, whoever answered the note
    return;
  }
  quitRequested = uint8_t(AllocWorkBuffer());
  AdjustMenus();
  typeAheadLength = 0;
  lastTypeAheadTick = TickCount();
}

void ReadRecentFilesList() {
  MakeDataPath("usrstuff", nullptr, "recfiles.ini");
  ReadRecentFiles();
  RebuildRecentFilesMenu();
  const RecentFile &last = recentFiles[kRecentFileCount - 1];
  HSetVol(nullptr, last.volume, last.directory);
  SetChooserVolume(last.volume);
  SetChooserDirectory(last.directory);
  // Until a file is chosen in this run, the folder remembered stays the one
  // the list is written with: a run without the chooser must not lose it.
  lastChosenDirectory = last.directory;
  lastChosenVolume = last.volume;
}

// Removes a file of the user folder; a missing one is no error.
void RemoveUserFile(const char *name) {
  MakeDataPath("usrstuff", nullptr, name);
  remove(pathBuffer);
}

// The files stem 1 suffix to stem count suffix whose numbers no other
// program on the user folder holds.
void RemoveNumberedFiles(const char *stem, const char *suffix, uint32_t count) {
  for (uint32_t n = 1; n <= count; n++) {
    if (!ClaimNumber(stem, n)) continue;
    char name[64];
    snprintf(name, sizeof name, "%s", stem);
    AppendInt(name, int(n));
    strncat(name, suffix, sizeof name - strlen(name) - 1);
    RemoveUserFile(name);
  }
}

// The windows opened so far drawn before a step of the start-up that may ask
// the user something (a note, how many of a file's models to load): the
// question comes up over them, as the splash does later, not over blank
// windows.  The 3D view is drawn once X shows it: while a load holds the
// drawing, its expose would draw nothing.
void DrawStartUpWindows() {
  AwaitGLWindowShown();
  DrawWindowsNow(true);
}

}  // namespace

short ReadEnvironment() {
  ReadVariable("QORTA_BASE", baseFolder, sizeof baseFolder);
  ReadVariable("QORTA_USRSTUFF", userFolder, sizeof userFolder);
  if (!userFolder[0]) return 1;
  ReadVariable("QORTA_PDB_PATH", localPdbPath, sizeof localPdbPath);
  ReadVariable("QORTA_WWW", browserCommand, sizeof browserCommand);
  ReadVariable("QORTA_POV", povCommand, sizeof povCommand);
  ReadVariable("QORTA_POV_PATH", povPath, sizeof povPath);
  ReadVariable("QORTA_MINIMIZE_PATH", minimizeJobPath, sizeof minimizeJobPath);
  ReadVariable("QORTA_MINIMIZE_AMBER", amberJobPath, sizeof amberJobPath);
  ReadVariable("QORTA_MINIMIZE_GROMOS", gromosJobPath, sizeof gromosJobPath);
  ReadVariable("QORTA_MINIMIZE_CHARMM", charmmJobPath, sizeof charmmJobPath);
  return 0;
}

void InitApplication() {
  selectionRMSShown = ShowRMSInMessageLine;
  watchCursor = GetCursor(4);
  const short toolCursorIDs[9] = {128, 129, 130, 131, 134, 135, 136, 137, 133};
  for (int i = 0; i < 9; i++) {
    toolCursors[i] = GetCCursor(toolCursorIDs[i]);
    if (toolCursors[i]) HLock(reinterpret_cast<Handle>(toolCursors[i]));
  }
  for (int i = 0; i < 8; i++) {
    busyCursors[i] = GetCursor(short(330 + i));
    if (busyCursors[i]) HLock(reinterpret_cast<Handle>(busyCursors[i]));
  }
  for (WindowSlot *s : {&graphicWindowSlot, &toolbarSlot, &controlPanelSlot, &ramaWindowSlot, &alignWindowSlot,
                        &layersInfoSlot, &edmInfoSlot, &cavitiesSlot}) {
    s->hScroll = nullptr;
    s->vScroll = nullptr;
  }
  for (WindowSlot &t : textWindows) {
    t.hScroll = nullptr;
    t.vScroll = nullptr;
  }

  MakeDataPath("usrstuff", nullptr, "Default.prf");
  if (ReadPreferences(pathBuffer) != 0) {
    FSSpec spec;
    Str255 name;
    CopyCStringToPascal(pathBuffer, name);
    FSMakeFSSpec(0, 0, name, &spec);
    FSpCreate(&spec, 'Kw7n', 'PREF', 0);
    MakeDataPath("usrstuff", nullptr, "Default.prf");
    WritePreferences(pathBuffer);
  }
  viewWidth = graphicWindowSlot.rect.right;
  viewHeight = graphicWindowSlot.rect.bottom;
  FitGraphicWindowToScreen();

  mainDevice = GetMainDevice();
  if (mainDevice) {
    startDepth = currentDepth = (*(*mainDevice)->gdPMap)->pixelSize;
    startColourFlag = currentColourFlag = short((*mainDevice)->gdFlags & 1);
    // Only a screen that can be put into 8 bits is; a TrueColor screen stays.
    if (startDepth != 8 && HasDepth(mainDevice, 8, 0, 0)) {
      if (alertDepthChange) {
        char text[kLongestMessage + 1];
        GetMessageText(text, 13);
        ShowMessage(text, false);
      }
      if (SetDepth(mainDevice, 8, 1, currentColourFlag) == noErr) currentDepth = 8;
    }
  }
  UpdateColorIndices();
  startColourTable = GetCTable(8);
  progressWindow = nullptr;
  eventsBlocked = 0;
}

short AllocWorkBuffer() {
  workBuffer = static_cast<char *>(malloc(size_t(kWorkBufferSize)));
  if (workBuffer) return 0;
  ShowMessage("Not enough memory to allocate working buffer", false);
  return 1;
}

void LoadCommandLineFiles(int count, char **args) {
  if (count <= 0) return;
  // Only the first file is tested: without it the run ends after the clean-up.
  if (strlen(args[0]) >= sizeof pathBuffer || CanOpenFile(args[0]) == 1) {
    // No window is up yet to say it in: the shell that started us hears it.
    fprintf(stderr, "Cannot open %s\n", args[0]);
    quitRequested = 1;
    runExitStatus = 1;
    return;
  }
  // No window is drawn yet: what is not read, and every message of the loads
  // themselves, is said once the windows are, in the order it arose.
  HoldMessages(true);
  std::string left;
  for (int i = 0; i < count; i++) {
    const char *slash = strrchr(args[i], '/');
    const std::string name = slash ? slash + 1 : args[i];
    if (i >= kMaxCommandLineFiles) {
      left += std::string(left.empty() ? "" : ", ") + name;
    } else if (strlen(args[i]) >= sizeof pathBuffer) {
      ShowMessageWhenIdle(("Path too long, file not loaded: " + name).c_str());
    } else if (CanOpenFile(args[i]) == 1) {
      ShowMessageWhenIdle((std::string("Cannot open file: ") + args[i]).c_str());
    } else {
      DrawStartUpWindows();
      snprintf(pathBuffer, sizeof pathBuffer, "%s", args[i]);
      LoadStructureFiles(kLoadStructure, false, true);
      pathBuffer[0] = 0;
    }
  }
  if (count > kMaxCommandLineFiles) {
    char text[256];
    const int more = count - kMaxCommandLineFiles;
    snprintf(text, sizeof text, "Only the first %d files named on the command line are loaded; %d more %s not: %s",
             kMaxCommandLineFiles, more, more == 1 ? "was" : "were", left.c_str());
    if (strlen(text) == sizeof text - 1) memcpy(text + sizeof text - 4, "...", 3);
    ShowMessageWhenIdle(text);
  }
  HoldMessages(false);
}

void StartUp(int argc, char **argv) {
  quitRequested = 0;
  // The 3D window and the map readers call back into the shell.
  InstallShellHooks();
  // The files named on the command line are relative to the folder we were
  // started in; start-up moves to the choosers' folder before reading them.
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    char path[kPathSize];
    files.push_back(AbsolutePath(argv[i], nullptr, path, sizeof path) == 0 ? path : argv[i]);
  }
  std::vector<char *> fileArgs;
  for (std::string &f : files) fileArgs.push_back(f.data());
  MaxApplZone();
  for (int i = 0; i < 32; i++) MoreMasters();
  InitGraf(&qd.thePort);
  InitFonts();
  FlushEvents(everyEvent, 0);
  InitWindows();
  InitMenus();
  TEInit();
  InitDialogs(nullptr);
  InitCursor();
  BuildMenuBar();
  SysEnvRec world;
  SysEnvirons(2, &world);

  if (InitDefaults() == 0)
    FatalStop("Fatal Error: Cannot allocate memory for preferences, color table, and ribbons shapes");
  if (ReadEnvironment() != 0)
    FatalStop("FATAL: you must set an environment variable named 'QORTA_USRSTUFF' pointing on your "
              "'usrstuff' directory (usually /usr/people/yourname/.qorta/usrstuff).");
  InitApplication();
  OpenToolWindow();
  DrawStartUpWindows();
  InstallAppleEventHandlers();
  LoadMatrixAndRotamers();
  ReadRecentFilesList();
  drawDirectlyOnScreen = 0;
  // The kit has taken its own options out: what remains are structure files.
  LoadCommandLineFiles(int(fileArgs.size()), fileArgs.data());
}

int RemoveEnergyReports(const char *folder) {
  DIR *dir = opendir(folder);
  if (!dir) return 0;
  int removed = 0;
  while (dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    size_t n = strlen(name);
    // As the shell's "*.E" would: no hidden files, and the name must end so.
    if (name[0] == '.' || n < 3 || strcmp(name + n - 2, ".E") != 0) continue;
    char path[kPathSize];
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= int(sizeof path)) continue;
    struct stat st;
    if (lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (unlink(path) == 0) removed++;
  }
  closedir(dir);
  return removed;
}

// Why the file name of the user folder was not written, when the file
// itself refuses it (another user's file, or one whose mode lets no one
// write): its owner and mode, and the reason the system gives; "" when the
// file is not the cause (a full disk, a folder that takes no file).
static std::string WhyFileRefused(const char *name) {
  MakeDataPath("usrstuff", nullptr, name);
  struct stat st;
  if (lstat(pathBuffer, &st) != 0 || !S_ISREG(st.st_mode)) return "";
  const bool denied = access(pathBuffer, W_OK) != 0;
  const int err = errno;
  if (!denied && (st.st_mode & 0222) != 0) return "";
  const struct passwd *owner = getpwuid(st.st_uid);
  char text[200];
  snprintf(text, sizeof text, "%s cannot be written (owner %s, mode %04o)%s%s", name,
           owner ? owner->pw_name : std::to_string(st.st_uid).c_str(), unsigned(st.st_mode & 07777),
           denied ? ": " : "", denied ? strerror(err) : "");
  return text;
}

void QuitCleanup() {
  MakeDataPath("usrstuff", nullptr, "recfiles.ini");
  const bool listSaved = WriteRecentFiles() == 0;
  MakeDataPath("usrstuff", nullptr, "Default.prf");
  const bool prefsSaved = WritePreferences(pathBuffer) == 0;
  // The files there keep what they held, but this session's changes are
  // lost: said before the program ends, with the reason where the file
  // itself refused (its owner or mode), else the likely ones (a full disk,
  // a read-only folder).
  if (!listSaved || !prefsSaved) {
    const char *what = prefsSaved ? "the recent-files list (recfiles.ini)"
                       : listSaved ? "the preferences (Default.prf)"
                                   : "the preferences (Default.prf) and the recent-files list (recfiles.ini)";
    std::string text = std::string("Could not save ") + what + " in " + userFolder +
                       ": this session's changes to them are lost";
    bool unexplained = false;
    int explained = 0;
    for (const char *name : {"Default.prf", "recfiles.ini"}) {
      if (strcmp(name, "Default.prf") == 0 ? prefsSaved : listSaved) continue;
      const std::string why = WhyFileRefused(name);
      if (why.empty()) unexplained = true;
      else text += (explained++ ? "; " : ": ") + why;
    }
    if (unexplained) text += " (is the disk full or the folder read-only?)";
    ShowMessage(text.c_str(), false);
  }

  free(workBuffer);
  workBuffer = nullptr;
  FreeForceField();
  FreeRotamerLibrary();
  FreeRibbonBuffers();
  FreeSettingsBlocks();
  free(ramaZones);
  ramaZones = nullptr;
  for (WindowSlot &t : textWindows)
    if (t.window) DisposeWindowRef(&t);

  RemoveUserFile("temp-000.htm");
  RemoveNumberedFiles("AlignPrv", ".txt", alignPreviewCounter);
  RemoveNumberedFiles("error_list", ".txt", errorListCounter);
  RemoveNumberedFiles("_loops_", "", loopResultCounter);
  RemoveNumberedFiles("inputlog", ".txt", loadLogCounter);
  RemoveEnergyReports(userFolder);
}

void CloseAllAndQuit() {
  CloseAllLayers();
  DisposeWindowRef(&toolbarSlot);
  quitRequested = 1;
}

void EndRun() {
  // A run that ends without its event loop (a start-up failure) may still
  // hold the command line's layers: the 3D window goes quietly, rather than
  // asking as its own close does whether the layers should go too.
  CloseGLWindow();
  QuitCleanup();
  for (CursHandle c : busyCursors)
    if (c) HUnlock(reinterpret_cast<Handle>(c));
  if (startColourTable) DisposeCTable(startColourTable);
  startColourTable = nullptr;
  if (mainDevice && (currentDepth != startDepth || currentColourFlag != startColourFlag))
    SetDepth(mainDevice, startDepth, 1, startColourFlag);
}
