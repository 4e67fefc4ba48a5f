// State and entry points of the idle tasks, the OpenGL renderer, the
// mutation and torsion tools, Align-window editing and the text,
// Ramachandran and EDM Infos windows that the picks, drags and keys use.
// Each group is defined by a stand-in file of its own (named below) until its
// owner lands; the owner's definitions replace that file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Idle tasks (shell/idle_standin.cpp) ------------------------------------------
extern int16_t controlPanelLayer;   // the layer commands ask to become current
extern char typeAheadChain;         // chain letter of the Control Panel type-ahead
extern char typeAheadText[16];      // the digits typed so far
extern uint16_t typeAheadLength;    // 0: no search pending
extern uint32_t lastTypeAheadTick;  // tick of the last digit (0 after Return)
extern uint32_t nextRockTick;       // tick of the next Rock and Roll step
// Layer of the Align row the pointer last rested on; -1 none.
extern int16_t alignHoverRow;
void IdleTasks();

// ---- OpenGL renderer (shell/glrender_standin.cpp) -----------------------------------
extern uint8_t openGLRendering;     // set by every OpenGL redraw; the drags' step sizes

// ---- Mutation and torsion tools (shell/torsiontool_standin.cpp) ----------------------
extern uint16_t currentRotamer;      // rotamer placed by ApplyRotamer (0-based)
extern uint16_t mutationRotamerCount;
extern int16_t mutationScore;
short ApplyRotamer();
extern uint16_t torsionChi;          // 1..5 chi, 100 phi, 101 psi, 999 none
extern uint16_t torsionChiCount;     // chi angles the group under edit offers
extern uint8_t torsionHetEdit;       // a hetero group turned about a bond
extern uint16_t torsionHetFrom, torsionHetTo;
extern uint8_t torsionBackboneChanged;
void RotateAtomsAfter(int16_t layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle);
void RotateMaskedAtoms(int16_t layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle);
// Pick mode 2 without the torsion option: phi, psi and omega of the picked group.
void ShowPhiPsiOmega();

// ---- Align-window editing (shell/alignedit_stubs.cpp) --------------------------------
void MarkIgnoredResidues(short layer, bool ignore);
void EditLayerGap(short layer, short delta);
void EditModelGap(short delta);
void EditTemplateGap(short delta);
void EditGapColumn(short delta);
bool HideUnalignedModelResidues();
void ShiftSelectedResidues(short delta, short layer);

// ---- Text, Ramachandran and EDM Infos windows (shell/auxwindows_stubs.cpp) ------------
// Up/down arrow in a text window showing a loop or fragment list.
void MoveTextWindowSelection(short slot, short delta);
// Home, End, Page Up, Page Down in a text window.
void ScrollTextWindowByKey(short slot, char key);
void OpenRamaWindow();
void DrawEdmInfo();

// Headless record: the stand-in calls made, as "Name(a,b)" (shell/shell_standin.cpp).
extern std::vector<std::string> shellStandinCalls;
void NoteStandinCall(const char *name, int a = 0, int b = 0);
