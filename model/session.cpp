// The program-wide session state and its start-up values.
#include <cstdlib>
#include <cstring>
#include "model/session.h"

// Holds the session's shared state as plain globals, with one function that returns them to their
// start-up values. Globals written without an initialiser begin at zero. The prompt line, the file
// name and the 999.99 omega marker are not set by these definitions, so InitSessionState has to
// run before code that relies on them. It can run again later, because it releases the one heap
// table here before clearing its pointer.
int16_t undoKind, redoKind;
int32_t undoLayer;
int16_t previousCentreLayer;
uint16_t previousCentreGroup, previousCentreAtom;
double scaleFactorX = 1, scaleFactorY = 1, scaleFactorZ = 1;
TorsionUndoState torsionUndoState;
uint32_t undoDisplayBits;
Point3D undoFrame[7];
int16_t toolMode;
int16_t textWindowCount;
uint8_t moveSelectionOnly;
uint16_t pickMode = kNoPick, pickStage = kNoPick;
char promptText[256];
char messageLine[256];
uint32_t redrawFlags;
uint8_t drawingBusy;
double viewZoom = 1;
double eyeDistance = 10;
double rotationAngleX, rotationAngleY, rotationAngleZ;
double lastTranslationX, lastTranslationY, lastTranslationZ;
double lastEnlargementX = 100, lastEnlargementY = 100, lastEnlargementZ = 100;
int16_t centreLayer;
uint16_t centreGroup, centreAtom;
uint8_t centreChosen;
uint8_t mutationActive;
int16_t mutationLayer;
uint16_t mutationGroup;
uint8_t torsionToolActive;
int16_t torsionLayer;
uint16_t torsionGroup;
int16_t loopLayer = -1;
uint32_t loopsFoundCount;
RamaZone *ramaZones;
char currentFileName[256];
uint8_t sequenceLoadMode;
uint16_t motifSearchStart;
uint16_t loopSortKey;
uint8_t alignHoverActive, alignMutatePending;
int16_t alignHoverRow = -1;
int16_t dotColumnMode;
uint32_t loadLogCounter, energyReportCounter, errorListCounter, loopResultCounter,
    alignPreviewCounter;

void InitSessionState() {
  undoKind = redoKind = 0;
  undoLayer = 0;
  previousCentreLayer = 0;
  previousCentreGroup = previousCentreAtom = 0;
  scaleFactorX = scaleFactorY = scaleFactorZ = 1;
  torsionUndoState = TorsionUndoState{0, 0, 999.99, 0, 0};
  undoDisplayBits = 0;
  // The reference is what makes this loop reset the seven points themselves; a plain Point3D p
  // would clear copies.
  for (Point3D &p : undoFrame) p = Point3D{};
  toolMode = 0;
  moveSelectionOnly = 0;
  pickMode = pickStage = kNoPick;
  strcpy(promptText, "        Move All");
  messageLine[0] = 0;
  redrawFlags = 0;
  drawingBusy = 0;
  viewZoom = 1;
  eyeDistance = 10;
  rotationAngleX = rotationAngleY = rotationAngleZ = 0;
  lastTranslationX = lastTranslationY = lastTranslationZ = 0;
  lastEnlargementX = lastEnlargementY = lastEnlargementZ = 100;
  centreLayer = 0;
  centreGroup = centreAtom = 0;
  centreChosen = 0;
  mutationActive = 0;
  torsionToolActive = 0;
  loopLayer = -1;  // no loop search has run
  loopsFoundCount = 0;
  // On the first run the pointer is still null and free does nothing. Later runs release the old
  // table, so it has to come from malloc or a relative. Clearing the pointer afterwards keeps the
  // next reset from freeing the same block twice and marks the table as not built.
  free(ramaZones);  // a session reset must not lose the table
  ramaZones = nullptr;
  strcpy(currentFileName, "untitled");
  sequenceLoadMode = 0;
  motifSearchStart = 0;
  loopSortKey = 0;
  alignHoverActive = alignMutatePending = 0;
  alignHoverRow = -1;
  dotColumnMode = 0;
  loadLogCounter = energyReportCounter = errorListCounter = loopResultCounter =
      alignPreviewCounter = 0;
}
