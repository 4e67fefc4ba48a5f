// Stand-ins of the state and entry points in shell/shell_standin.h: plain
// start values, and calls that do nothing yet.
#include "shell/shell_standin.h"
#include <cstdio>

std::vector<std::string> shellStandinCalls;

namespace {
void Note(const char *name, int a = 0, int b = 0) {
  char buf[80];
  snprintf(buf, sizeof buf, "%s(%d,%d)", name, a, b);
  shellStandinCalls.push_back(buf);
}
}  // namespace

int16_t controlPanelLayer = -1;
char typeAheadChain = ' ';
char typeAheadText[16];
uint16_t typeAheadLength;
uint32_t lastTypeAheadTick;
uint32_t nextRockTick;
int16_t alignHoverRow = -1;
void IdleTasks() { Note("IdleTasks"); }

uint8_t openGLRendering;

uint16_t currentRotamer, mutationRotamerCount;
int16_t mutationScore;
short ApplyRotamer() {
  Note("ApplyRotamer", currentRotamer);
  return 0;
}
uint16_t torsionChi = 999, torsionChiCount;
uint8_t torsionHetEdit;
uint16_t torsionHetFrom, torsionHetTo;
uint8_t torsionBackboneChanged;
void RotateAtomsAfter(int16_t, uint16_t, uint16_t from, uint16_t to, double) { Note("RotateAtomsAfter", from, to); }
void RotateMaskedAtoms(int16_t, uint16_t, uint16_t from, uint16_t to, double) { Note("RotateMaskedAtoms", from, to); }
void ShowPhiPsiOmega() { Note("ShowPhiPsiOmega"); }

void MarkIgnoredResidues(short layer, bool ignore) { Note("MarkIgnoredResidues", layer, ignore); }
void EditLayerGap(short layer, short delta) { Note("EditLayerGap", layer, delta); }
void EditModelGap(short delta) { Note("EditModelGap", delta); }
void EditTemplateGap(short delta) { Note("EditTemplateGap", delta); }
void EditGapColumn(short delta) { Note("EditGapColumn", delta); }
bool HideUnalignedModelResidues() {
  Note("HideUnalignedModelResidues");
  return false;
}
void ShiftSelectedResidues(short delta, short layer) { Note("ShiftSelectedResidues", delta, layer); }

void MoveTextWindowSelection(short slot, short delta) { Note("MoveTextWindowSelection", slot, delta); }
void ScrollTextWindowByKey(short slot, char key) { Note("ScrollTextWindowByKey", slot, key); }
void OpenRamaWindow() { Note("OpenRamaWindow"); }
void DrawEdmInfo() { Note("DrawEdmInfo"); }
