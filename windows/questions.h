// The question dialogs of the commands: radius, RMS options, a real value, a
// sequence motif, a matrix, a symmetry operator, an entry to import, the
// model count, backbone angles, and the renaming and renumbering of the
// current layer's components.  Results: 0 OK, 1 Cancel unless said.
#pragma once
#include <cstddef>

// An empty field keeps the value it would set.
short AskNeighborRadius(bool cone);
short AskRmsOptions();
// title and label: at most 127 characters each.
short AskReal(const char *title, const char *label, double *value);
short AskFindSequence();
short AskTransformMatrix();
// The operator typed, into text (size bytes).
short AskSymmetryOperator(char *text, size_t size);
// The name typed into name (size bytes) and how to fetch it: 1 PDB file from
// the server, 5 from the local PDB folder, 6 Tembra file, 8 and 9 VORLIDEX
// entries; 0 Cancel.
short AskImportName(char *name, size_t size, short dialogID);
short AskModelCount();
// The fields start empty; an empty field leaves its value as the caller set
// it (callers set 999.99 to keep the present angle).
short AskPhiPsi(double *phi, double *psi, double *omega);
void RenameLayerComponents();
// 0 the selected hetero groups can be renamed together, 1 not (with a message).
short CheckSelectedHetatms(short layer);
void RenameSelectedHetatms();
// Numbers the first run of selected groups from first on.  0 done; 1
// refused (with a message) when the run would pass kHighestGroupNumber.
constexpr unsigned kHighestGroupNumber = 9999;
short RenumberSelectedGroups(short layer, unsigned short first);

constexpr int kHetNameFields = 6;
constexpr int kHetNamesPerField = 8;
constexpr int kHetNamesMax = kHetNameFields * kHetNamesPerField;  // the dialog's room
