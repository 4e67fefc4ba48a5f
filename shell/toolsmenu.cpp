// The Tools menu (H-bonds, energies and minimisation, fitting and alignment,
// nomenclature and secondary structure) and the View From sub-menu.
#include "Events.h"
#include "building/threading.h"
#include "shell/commands/align.h"
#include "shell/commands/comparetools.h"
#include "shell/commands/electrostatics.h"
#include "shell/commands/energy.h"
#include "shell/commands/layerrange.h"
#include "shell/commands/surface.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/records.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "windows/questions.h"
#include "windows/textwindows.h"
#include "windows/messages.h"
#include "windows/toolwindow.h"

// Carries out the Tools menu and View From choices, sending each item number to a command. The
// commands written out here first ask CommandRange for a span of layers, both ends included, and
// do nothing when it returns false. They then work through that span and raise redrawFlags bits
// for what has to be drawn again, in some cases only if the result calls for it. The symmetry
// items depend on the cell of the current map slot instead of a layer range.
static void ComputeHBondsCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  long found = 0;
  for (short l = first; l <= last; l++) found += ComputeLayerHBonds(l);
  if (found) redrawFlags |= 0x1;
}

static void ComputeThreadingEnergyCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  // Only a result of 0 asks for a redraw.
  if (ComputeThreadingEnergy(first, last, 0, 1) == 0) redrawFlags |= 0x4;
}

static void FixNomenclatureCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  bool redraw = false;
  for (short l = first; l <= last; l++) {
    // Starts from 0 for each layer, so the number shown is that layer's own and not a running
    // total.
    long swaps = 0;
    // The |= on a bool still calls the function when redraw is already true; a short-circuiting ||
    // would skip the remaining layers.
    redraw |= FixLayerNomenclature(l, &swaps);
    char text[80];
    if (swaps) {
      snprintf(text, sizeof text, "%s Nb of problems fixed: ", layerTable[l].name);
      ShowMessageNumber(text, swaps, false);
    } else {
      snprintf(text, sizeof text, "%s: nomenclature was OK", layerTable[l].name);
      ShowMessage(text, false);
    }
  }
  if (redraw) redrawFlags |= 0x1;
}

static void DetectSecondaryStructureCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  for (short l = first; l <= last; l++) DetectSecondaryStructure(l);
  redrawFlags |= 0x3;
}

// Build Crystallographic Symmetry (19) and Translate Layer Along Unit Cell
// (20) need the cell of the current map slot.
static void SymmetryCommand(short item) {
  // A first cell length of 0 marks a slot without cell data, and both items stop here.
  if (mapSlots[currentMapSlot].cell[0] == 0) {
    ShowMessage("No cell size infos were available. Click on a CRYST1 line of the PDB file to load them.", false);
    return;
  }
  // With the control key, item 19 takes a typed operator and applies it directly; item 20 ignores
  // the key. A nonzero answer from the question leaves everything unchanged.
  if (item == 19 && (currentEvent.modifiers & controlKey)) {
    char op[256];
    if (AskSymmetryOperator(op, sizeof op) != 0) return;
    ApplySymmetryLine(op, 0, 0, false);
    redrawFlags |= 0x1;
    return;
  }
  // The path is handed over through the shared pathBuffer, so it must be built right before the
  // window is opened.
  MakeDataPath("_stuff_", nullptr, item == 19 ? "crystsym.txt" : "crystmov.txt");
  OpenTextWindow(pathBuffer);
}

void HandleToolsMenu(short item) {
  // The cases are menu positions: adding or removing an item shifts all those after it, and
  // SymmetryCommand also tests for 19. Numbers 4, 8, 9, 17, 21 and 25 do nothing.
  switch (item) {
    case 1: ComputeHBondsCommand(); break;
    case 2: ComputeMolecularSurfaceCommand(); break;
    case 3: ComputeElectrostaticPotentialCommand(); break;
    case 5: ComputeThreadingEnergyCommand(); break;
    case 6: ToolsComputeForceFieldEnergy(); break;
    case 7: ToolsEnergyMinimisation(); break;
    case 10: ToolsFitMolecules(); break;
    case 11: ToolsImproveFit(); break;
    case 12: ToolsMagicFit(false); break;
    case 13: ToolsMagicFit(true); break;
    case 14: ToolsGenerateStructuralAlignment(); break;
    case 15: ToolsCalculateRMS(); break;
    case 16: ToolsSetStdDevIntoBFactors(); break;
    case 18: ToolsApplyTransformation(); break;
    case 19:
    case 20: SymmetryCommand(item); break;
    case 22: FixNomenclatureCommand(); break;
    case 23: DetectSecondaryStructureCommand(); break;
    case 24: ToolsShakeSelectedGroups(); break;
    case 26: moveCTermPart = !moveCTermPart; break;
    default: break;  // separators and submenu titles
  }
}

// Display > View From: the standard views of the tool window.
void HandleViewMenu(short item) {
  // Menu items count from 1 and views from 0, so item 1 gives view 0; item 0 would give -1 and is
  // dropped.
  if (item < 1) return;
  // The tool window names the view: it changes with the scene.
  if (SetStandardView(short(item - 1)) == 0) redrawFlags |= 0x1 | 0x400;
}
