// The four required Apple events: the splash at open, documents opened as
// layers or read as preferences, print ignored, quit.
#include "shell/appleevents.h"

#include <cstdio>

#include "Files.h"
#include "display/splash.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "windows/choosers.h"
#include "windows/messages.h"

// Each document's specification is read in at most this many bytes.
constexpr Size kSpecBytes = 72;
static_assert(sizeof(FSSpec) <= kSpecBytes, "a document's FSSpec must fit the bytes read");

OSErr HandleOpenApplication(const AppleEvent *, AppleEvent *, long) {
  if (showSplash) ShowSplash();
  return noErr;
}

OSErr HandleOpenDocuments(const AppleEvent *event, AppleEvent *, long) {
  AEDescList openDocumentList;
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &openDocumentList) != noErr) return noErr;
  long count = 0;
  AECountItems(&openDocumentList, &count);
  long i = 1;
  for (; i <= count && lastLayerIndex <= kLastLayerForAdd; i++) {
    AEKeyword keyword;
    DescType type;
    Size size;
    if (AEGetNthPtr(&openDocumentList, i, typeFSS, &keyword, &type, &chosenFileSpec, kSpecBytes, &size) != noErr) continue;
    char path[kPathSize];
    if (FSSpecToUnixPath(&chosenFileSpec, path, sizeof path) != noErr) continue;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
    FInfo info = {};
    if (FSpGetFInfo(&chosenFileSpec, &info) == noErr && info.fdType == FOUR_CHAR("PREF"))
      ReadPreferences(pathBuffer);
    else
      LoadStructureFiles(kLoadStructure, false, true);
  }
  if (i <= count)
    ShowMessage("Not all molecules could be opened: the maximum number of layers has been reached.", false);
  AEDisposeDesc(&openDocumentList);
  return noErr;
}

OSErr HandlePrintDocuments(const AppleEvent *, AppleEvent *, long) { return noErr; }

OSErr HandleQuitApplication(const AppleEvent *, AppleEvent *, long) {
  QuitProgram();
  return noErr;
}
