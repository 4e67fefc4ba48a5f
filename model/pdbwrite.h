// The PDB writer: a layer, its selected groups, a merged selection of several
// layers or one layer of a project as PDB text with the program's own block,
// and the bare coordinate files of the minimisation jobs; and the saves that
// replace a file the user chose only once it is written whole.
#pragma once
#include <string>

enum { kJobNone = 0, kJobCharmm = 1, kJobAmber = 2 };

// Appends the layer to path (the selected groups only unless allGroups; with
// mergeLayers the selected groups of every layer from layer to the last, as
// one layer).  0 written; 1 failed after a message ("Cannot create file: ...",
// or the first atom whose coordinates or residue number the PDB columns
// cannot hold: then nothing is appended).  Residue numbers from 10000 and
// atom serials from 100000 are written hybrid-36; occupancy and B-factor are
// held to their columns.
// Messages name shownName when given (the file a temporary one will replace).
short WritePDBLayer(short layer, const char *path, bool allGroups, bool mergeLayers, short jobFormat, bool project,
                    const char *shownName = nullptr);

// The program's own PDB file in the user folder (a chain export, the merge
// file): the selected groups of layer (with mergeLayers, of every layer from
// it on) written whole aside and put at path itself, replacing whatever was
// there, a planted link or pipe included, never written through it.  0
// written; 1 failed after a message, the old file intact.
short WriteProgramPDBFile(short layer, const char *path, bool mergeLayers);

// Writes one layer (all or the selected groups) to path, or every layer as a
// project, into a temporary file beside path that then replaces it.  On any
// failure the old file stays, a message is shown and 1 is returned; on
// success 0 and the file is added to the recent files.
short SaveLayerToFile(short layer, const char *path, bool allGroups);
short SaveProjectToFile(const char *path);
// The two halves of those saves, for a caller that looks at the text before
// it replaces the file: the layer (every layer as a project when layer is -1)
// written whole into a new temporary file beside path, its name to *temp (0
// written; 1 failed after a message, nothing left behind); then that file put
// in place of path (0 done; 1 failed after a message, the old file intact).
short WriteSaveText(short layer, const char *path, bool allGroups, std::string *temp);
short PutSaveText(short layer, const std::string &temp, const char *path, bool allGroups);

// Whether the layer stands where it was read (its frame points canonical).
bool InFileFrame(short layer);
// Moves the whole layer into the frame of its file, and back to the view.
void MoveToFileFrame(short layer);
void MoveBackFromFileFrame(short layer);
