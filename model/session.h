// Program-wide state that is not a preference but gets its first value from
// InitDefaults: undo, tools and picking, redraw requests, view state, the
// building tools' current groups, and the numbered-output counters.
#pragma once
#include <cstdint>
#include "model/heldvalue.h"  // drawingBusy is switched for a scope with HeldValue
#include "model/types.h"

struct RamaZone;

extern int16_t undoKind, redoKind;       // 0: nothing to undo or redo
extern int32_t undoLayer;                // layer of a display or colour change; 999 all layers
// What Edit > Undo needs to reverse the last operation, by kind (see UndoLastAction).
extern int16_t previousCentreLayer;      // centre atom before the last centre pick (kind 7)
extern uint16_t previousCentreGroup, previousCentreAtom;
extern double scaleFactorX, scaleFactorY, scaleFactorZ;  // zoom step set by undo and redo (kind 3)
struct TorsionUndoState {                // group and torsions before a Ramachandran drag (kind 5)
  int16_t layer;
  uint16_t group;
  double omega;                          // 999.99: keep omega
  double phi, psi;
};
extern TorsionUndoState torsionUndoState;
extern uint32_t undoDisplayBits;         // display bits changed by a Control Panel change (kind 6)
extern Point3D undoFrame[7];             // current layer's frame before the last drag (kinds 2, 10)
extern int16_t toolMode;                 // 0: no tool chosen in the tool window
extern uint8_t moveSelectionOnly;        // drags move whole movable layers while 0
extern uint16_t pickMode, pickStage;     // 999: no pick pending
constexpr uint16_t kNoPick = 999;
extern char promptText[256];             // prompt line of the tool window
extern char messageLine[256];            // message line of the tool window
extern uint32_t redrawFlags;             // redraw-request word, served by the idle tasks
extern uint8_t drawingBusy;              // while set the redraw word waits
extern int16_t textWindowCount;          // text windows open (the load log opens one)

// View state.
extern double viewZoom;
extern double eyeDistance;               // until the 3D window sets it from its size
extern double rotationAngleX, rotationAngleY, rotationAngleZ;
extern double lastTranslationX, lastTranslationY, lastTranslationZ;
extern double lastEnlargementX, lastEnlargementY, lastEnlargementZ;  // percent
extern int16_t centreLayer;              // the atom the view is centred on
extern uint16_t centreGroup, centreAtom;
extern uint8_t centreChosen;             // 0 until a centre is chosen: the above then is only a default

// Building tools.
extern uint8_t mutationActive;           // a mutation is open
extern int16_t mutationLayer;
extern uint16_t mutationGroup;
extern uint8_t torsionToolActive;        // a torsion edit is open
extern int16_t torsionLayer;
extern uint16_t torsionGroup;
extern int16_t loopLayer;                // layer of the last loop search
extern uint32_t loopsFoundCount;

extern RamaZone *ramaZones;              // null until built
extern char currentFileName[256];        // offered by the save choosers
extern uint8_t sequenceLoadMode;         // a raw-sequence load is under way
extern uint16_t motifSearchStart;        // first group of the next motif search
extern uint16_t loopSortKey;             // 0: loop results not sorted
extern uint8_t alignHoverActive, alignMutatePending;
extern int16_t alignHoverRow;           // layer of the Align row the pointer last rested on; -1 none
extern int16_t dotColumnMode;            // Control Panel dot column: 0 'v', 1 'a', 2 'm'

// Numbers of the last numbered output files of the run.
extern uint32_t loadLogCounter, energyReportCounter, errorListCounter, loopResultCounter,
    alignPreviewCounter;

// Puts every value above to its start-up value.
void InitSessionState();
