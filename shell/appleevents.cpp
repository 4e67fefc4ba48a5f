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

// A document's FSSpec is 72 bytes; an item of another size is no FSSpec of
// ours and is skipped.
static_assert(sizeof(FSSpec) == 72, "FSSpec as the Apple events carry it");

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
    FSSpec spec;
    if (AEGetNthPtr(&openDocumentList, i, typeFSS, &keyword, &type, &spec, sizeof spec, &size) != noErr ||
        size != Size(sizeof spec))
      continue;
    chosenFileSpec = spec;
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
