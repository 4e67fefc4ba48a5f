// Stand-ins of the mutation and torsion tools' state and turns until those
// tools exist: nothing turns.
#include "shell/shell_standin.h"

uint16_t currentRotamer, mutationRotamerCount;
int16_t mutationScore;
short ApplyRotamer() {
  NoteStandinCall("ApplyRotamer", currentRotamer);
  return 0;
}
uint16_t torsionChi = 999, torsionChiCount;
uint8_t torsionHetEdit;
uint16_t torsionHetFrom, torsionHetTo;
uint8_t torsionBackboneChanged;
void RotateAtomsAfter(int16_t, uint16_t, uint16_t from, uint16_t to, double) { NoteStandinCall("RotateAtomsAfter", from, to); }
void RotateMaskedAtoms(int16_t, uint16_t, uint16_t from, uint16_t to, double) { NoteStandinCall("RotateMaskedAtoms", from, to); }
void ShowPhiPsiOmega() { NoteStandinCall("ShowPhiPsiOmega"); }
