// The measuring and label pick tools (modes 0 to 3) and the user-label table
// they fill.
#include "shell/measure.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "OSUtils.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "windows/messages.h"

namespace {

constexpr int kLabelTextMax = 15;
constexpr double kMinTorsionAtomDistance2 = 0.1 * 0.1;  // angstroms squared
const char kPromptOneAtom[] = "Pick one atom (or hit 'esc')";
const char kPromptFirstAtom[] = "Pick 1st atom (or hit 'esc')";
const char kPromptCentreAtom[] = "Pick center atom (or hit 'esc')";

void SetPrompt(const char *text) {
  strcpy(promptText, text);
  redrawFlags |= kRedrawPrompt;
}


void AppendSign(char *buf, char sign) {
  size_t n = strlen(buf);
  buf[n] = ' ';
  buf[n + 1] = sign;
  buf[n + 2] = 0;
}

// The common start of the four tools: the pick state, the first prompt, the mode.
void StartTool(uint16_t mode, const char *prompt) {
  BeginPickMode();
  SetPrompt(prompt);
  pickMode = mode;
}

// The atom of a slot as it is now: its group's coordinates, or the picked
// position for a hydrogen of the table (or a group that has gone).
Point3D CurrentPosition(const PickSlot &s) {
  if (s.atom < 0 || s.layer < 0 || s.layer > lastLayerIndex) return s.position;
  const Layer &L = layerTable[s.layer];
  if (s.group >= L.groupCount || !L.groups[s.group] || s.atom >= L.groups[s.group]->atomCount) return s.position;
  return GroupAtoms(L.groups[s.group])[s.atom];
}

// A torsion atom is taken when it is in the first atom's layer and at least
// 0.1 A away from the first atom.
bool TorsionAtomAccepted(const PickSlot &first, const PickSlot &next) {
  if (next.layer != first.layer) return false;
  Point3D d = Sub(next.position, first.position);
  return Dot(d, d) >= kMinTorsionAtomDistance2;
}

LabelAtom LabelAtomOf(const PickSlot &s) { return LabelAtomAt(s.layer, s.group, s.atom, s.position); }

// What the message line shows of a measure: the torsion of four atoms, or
// the name of a labelled atom, with the atoms, so that the line goes with
// them.
struct ShownMeasure {
  char line[sizeof messageLine];
  int count;  // 4 a torsion, 1 an atom's name, 0 nothing
  LabelAtom atoms[4];
  double torsion;
};
ShownMeasure shownMeasure;

void NoteShownMeasure(int count, const PickSlot *slots, double torsion) {
  snprintf(shownMeasure.line, sizeof shownMeasure.line, "%s", messageLine);
  shownMeasure.count = count;
  for (int i = 0; i < count; i++) shownMeasure.atoms[i] = LabelAtomOf(slots[i]);
  shownMeasure.torsion = torsion;
}

// An atom's name holds while the atom is there in a residue of the same
// name; a torsion while its four atoms still make the same angle (turning
// and moving the whole layer keeps it).
bool ShownMeasureHolds() {
  Point3D p[4];
  for (int i = 0; i < shownMeasure.count; i++)
    if (!LabelAtomPosition(shownMeasure.atoms[i], &p[i])) return false;
  if (shownMeasure.count == 1) {
    const LabelAtom &a = shownMeasure.atoms[0];
    return strncmp(layerTable[a.layer].groups[a.group]->name, a.groupName, 3) == 0;
  }
  constexpr double kSameTorsion = 1e-4;  // degrees
  // -180 and 180 are the same torsion.
  const double d = std::fmod(std::fabs(MeasuredTorsion(p[0], p[1], p[2], p[3]) - shownMeasure.torsion), 360.0);
  return std::fmin(d, 360.0 - d) < kSameTorsion;
}

}  // namespace

double MeasuredDistance(Point3D a, Point3D b) {
  Point3D d = Sub(b, a);
  return std::sqrt(Dot(d, d));
}

double MeasuredAngle(Point3D vertex, Point3D p2, Point3D p3) {
  Point3D a = Sub(p2, vertex), b = Sub(p3, vertex);
  double la = std::sqrt(Dot(a, a)), lb = std::sqrt(Dot(b, b));
  if (la == 0 || lb == 0) return -1;
  double c = Dot(a, b) / (la * lb);
  c = c > 1 ? 1 : (c < -1 ? -1 : c);  // rounding must not leave the arc cosine's domain
  return RadToDeg(std::acos(c));
}

// An atom that has gone missing since it was picked gives no torsion (999.999).
double MeasuredTorsion(Point3D p1, Point3D p2, Point3D p3, Point3D p4) { return TorsionOfAtoms(p1, p2, p3, p4); }

short AddMeasureLabel(short layer, const char *text, Point3D first, Point3D second, const PickSlot *measured,
                      int count) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  Layer &L = layerTable[layer];
  if (!L.labels) {
    L.labels = static_cast<MeasureLabel *>(calloc(kLabelStep, sizeof(MeasureLabel)));
    L.labelCount = 0;
  } else if (NeedsGrowth(L.labelCount, kLabelStep)) {
    void *grown = realloc(L.labels, (size_t(L.labelCount) + kLabelStep) * sizeof(MeasureLabel));
    if (!grown) {
      ShowMessage("Out of memory: Cannot add label", false);
      return 1;
    }
    L.labels = static_cast<MeasureLabel *>(grown);
  }
  if (!L.labels) {
    ShowMessage("Out of memory: Cannot add label", false);
    return 1;
  }
  MeasureLabel &m = L.labels[L.labelCount];
  m.first = first;
  m.second = second;
  const char *colon = strchr(text, ':');
  const char *shown = colon ? colon + 1 : text;
  size_t n = strlen(shown);
  if (n > kLabelTextMax) n = kLabelTextMax;
  memcpy(m.text, shown, n);
  m.text[n] = 0;
  m.atomCount = uint8_t(measured && count > 0 && count <= 3 ? count : 0);
  for (int i = 0; i < m.atomCount; i++) m.atoms[i] = LabelAtomOf(measured[i]);
  L.labelCount++;
  return 0;
}

void DropStaleMeasures() {
  if (DropStaleLabels()) redrawFlags |= 0x1;
  if (!shownMeasure.count) return;
  // The line may have been written over since; then it no longer shows the measure.
  if (strcmp(messageLine, shownMeasure.line) != 0) {
    shownMeasure.count = 0;
    return;
  }
  if (ShownMeasureHolds()) return;
  shownMeasure.count = 0;
  messageLine[0] = 0;
  redrawFlags |= kRedrawPrompt;
}

void MeasureDistanceTool() {
  if (pickStage == kNoPick) return StartTool(kPickDistance, kPromptOneAtom);
  if (pickStage == 0) {
    SetPrompt("Pick 2nd atom");
    pickStage = 1;
    return;
  }
  const PickSlot &a = pickSlots[0], &b = pickSlots[1];
  char text[64] = "Distance is : ";
  AppendReal(text, MeasuredDistance(a.position, b.position));
  AppendSign(text, kAngstromSign);
  AddMeasureLabel(a.layer, text, a.position, b.position, pickSlots, 2);
  redrawFlags |= 0x1 | kRedrawPrompt;
  SetPrompt(kPromptFirstAtom);
  pickStage = 0;
}

void MeasureAngleTool() {
  if (pickStage == kNoPick) return StartTool(kPickAngle, kPromptCentreAtom);
  const Point3D p1 = pickSlots[0].position;
  if (pickStage == 0) {
    SetPrompt("Pick 2nd atom");
    pickStage = 1;
    return;
  }
  Point3D a = Sub(pickSlots[1].position, p1);
  if (pickStage == 1) {
    if (Dot(a, a) == 0) return SysBeep(1);
    SetPrompt("Pick 3rd atom");
    pickStage = 2;
    return;
  }
  Point3D b = Sub(pickSlots[2].position, p1);
  if (Dot(b, b) == 0) return SysBeep(1);
  char text[64] = "Angle is : ";
  AppendReal(text, MeasuredAngle(p1, pickSlots[1].position, pickSlots[2].position));
  AppendSign(text, kDegreeSign);
  const double k = kAngleLabelReach;  // the label's ends lie along each arm
  AddMeasureLabel(pickSlots[0].layer, text, {p1.x + k * a.x, p1.y + k * a.y, p1.z + k * a.z},
                  {p1.x + k * b.x, p1.y + k * b.y, p1.z + k * b.z}, pickSlots, 3);
  redrawFlags |= 0x1 | kRedrawPrompt;
  SetPrompt(kPromptCentreAtom);
  pickStage = 0;
}

void MeasureTorsionTool() {
  if (pickStage == kNoPick) {
    StartTool(kPickTorsion, kPromptFirstAtom);
    pickOption = 1;
    return;
  }
  if (pickStage == 0) {
    SetPrompt("Pick 2nd atom");
    pickStage = 1;
    return;
  }
  if (!TorsionAtomAccepted(pickSlots[0], pickSlots[pickStage])) return SysBeep(1);
  if (pickStage < 3) {
    SetPrompt(pickStage == 1 ? "Pick 3rd atom" : "Pick 4rd atom");
    pickStage++;
    return;
  }
  double t = MeasuredTorsion(CurrentPosition(pickSlots[0]), CurrentPosition(pickSlots[1]),
                             CurrentPosition(pickSlots[2]), CurrentPosition(pickSlots[3]));
  messageLine[0] = 0;
  // Rounded, the "cannot be measured" value would read as a real 1000.
  if (t == kNoTorsion)
    strcpy(messageLine, "999.999");
  else
    AppendReal(messageLine, t);
  AppendSign(messageLine, kDegreeSign);
  NoteShownMeasure(t == kNoTorsion ? 0 : 4, pickSlots, t);
  SetPrompt(kPromptFirstAtom);
  pickStage = 0;
}

void LabelAtomTool() {
  if (pickStage == kNoPick) return StartTool(kPickLabel, kPromptOneAtom);
  const PickSlot &s = pickSlots[0];
  if (s.layer < 0 || s.layer > lastLayerIndex || s.group >= layerTable[s.layer].groupCount) return SysBeep(1);
  const Layer &L = layerTable[s.layer];
  const Group *g = L.groups[s.group];
  char text[sizeof messageLine];
  snprintf(text, sizeof text, "%.31s", L.name);
  if (g->chain != ' ') snprintf(text + strlen(text), sizeof text - strlen(text), "(%c)", g->chain);
  const char *atom = s.atom < 0 ? "H" : L.atomRecords[s.group][s.atom].atomName;
  snprintf(text + strlen(text), sizeof text - strlen(text), ": %.4s%.8s %.4s", g->name, g->number, atom);
  strcpy(messageLine, text);
  NoteShownMeasure(1, &s, 0);
  AddMeasureLabel(s.layer, text, s.position, s.position, &s, 1);
  redrawFlags |= 0x1 | kRedrawPrompt;
  SetPrompt(kPromptOneAtom);
}
