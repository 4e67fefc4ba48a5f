// Symmetry copies of the current layer from an operator text.
#include "shell/commands/symmetrycopy.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include "building/frames.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "model/symmetry.h"
#include "model/textutil.h"
#include "windows/controlpanel.h"
#include "windows/windowslots.h"

namespace {

// Makes a symmetry copy of the current layer from a line of text holding an operator such as
// "-X,Y+1/2,-Z". ExtractSymmetryOperator cuts the operator out around the first two commas, and
// ApplySymmetryLine checks cell, layer slots and reference, loads the layer's file again and
// applies the operator to the new layer. The reference layer's frame is saved before the
// orientation is reset and restored at the end.
bool OperatorChar(char c) {
  return c == ' ' || c == '+' || c == '-' || c == '/' || (c >= '1' && c <= '9') || (c >= 'X' && c <= 'Z') ||
         (c >= 'x' && c <= 'z');
}

bool NamesAxis(const char *from, const char *to) {
  for (const char *p = from; p < to; p++)
    if (std::strchr("xyzXYZ", *p)) return true;
  return false;
}

bool IsIdentity(const char *op) {
  const char *p = op[0] == ' ' ? op + 1 : op;
  return std::strncmp(p, "X,Y,Z", 5) == 0 || std::strncmp(p, "x,y,z", 5) == 0;
}

}  // namespace

bool ExtractSymmetryOperator(const char *line, char *op, size_t size) {
  const char *c1 = std::strchr(line, ',');
  const char *c2 = c1 ? std::strchr(c1 + 1, ',') : nullptr;
  if (!c2 || size == 0) return false;
  // The start moves left from the first comma and stops at two spaces in a row or a foreign
  // character: in "3555  -X,Y+1/2,-Z" it ends at "-X", leaving the number out.
  const char *start = c1;
  while (start > line && OperatorChar(start[-1]) && !(start[-1] == ' ' && start < c1 && start[0] == ' ')) start--;
  const char *end = c2 + 1;
  while (*end && OperatorChar(*end) && !(*end == ' ' && end > c2 + 1 && end[-1] == ' ')) end++;
  while (start < c1 && *start == ' ') start++;
  while (end > c2 + 1 && end[-1] == ' ') end--;
  // Each of the three parts must name an axis, so a plain list such as "1, 2, 3" is refused.
  if (!NamesAxis(start, c1) || !NamesAxis(c1 + 1, c2) || !NamesAxis(c2 + 1, end)) return false;
  size_t n = size_t(end - start);
  // An operator too long for the buffer is cut to leave room for the closing zero.
  if (n >= size) n = size - 1;
  std::memcpy(op, start, n);
  op[n] = 0;
  return true;
}

short ApplySymmetryLine(const char *line, short, long, bool) {
  char op[80];
  // 1 means the line holds no operator; 0 means it was dealt with, even if only by a message.
  if (!line || !ExtractSymmetryOperator(line, op, sizeof op)) return 1;
  if (currentMapSlot >= kMapSlotCount || mapSlots[currentMapSlot].cell[0] == 0) {
    ShowMessage("No cell size infos were available. Click on a CRYST1 line of the PDB file to load them.", false);
    return 0;
  }
  if (lastLayerIndex + 1 >= kLayerSlots) {
    ShowMessage("Cannot open a new copy of the current layer: max number of layers has been reached. Delete one "
                "layer, and use the create merged layer item of the edit menu.",
                false);
    return 0;
  }
  if (IsIdentity(op)) {
    ShowMessage("This is the identity transformation. Nothing will be done.", false);
    return 0;
  }
  if (controlLayer < 0 || controlLayer > lastLayerIndex || referenceLayer < 0) return 0;
  const short source = controlLayer;
  Point3D kept[7];
  memcpy(kept, layerTable[referenceLayer].framePoints, sizeof kept);
  ResetOrientation(source, true);
  // The copy is read again from the current layer's own file.
  const short before = lastLayerIndex;
  const uint8_t adding = addToRecentFiles;
  // The reload should not count as a file the user opened, so the setting is off during it and
  // then put back.
  addToRecentFiles = 0;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", layerTable[source].path);
  LoadStructureFiles(kLoadStructure, false, false);
  addToRecentFiles = adding;
  // Only a higher lastLayerIndex shows that the load added a layer; otherwise there is nothing to
  // name or move.
  if (lastLayerIndex > before) {
    const short copy = lastLayerIndex;
    snprintf(layerTable[copy].name, sizeof layerTable[copy].name, "%.31s", op);
    ApplySymOpToLayer(source, copy, op);
  }
  RestoreFrame(kept, referenceLayer, 1);
  drawingBusy = 0;
  redrawFlags |= 0x1 | 0x80 | 0x4;
  if (controlPanelSlot.window) OpenControlPanel(controlLayer);
  RefitLayerWindows();
  SetAlignScrollRange();
  return 0;
}
