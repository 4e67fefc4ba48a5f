// Energy-minimisation jobs for outside programs: the CHARMM and AMBER inputs
// appended after a job's PDB text, the complete GROMOS job, the whole job
// file saved over a chosen path, and the GROMOS coordinate reader.
#pragma once

enum { kCharmmJob = 1, kAmberJob = 2, kGromosJob = 3 };  // the RemoteJob menu's items

// Squared SG-SG distances (angstroms squared) below this never make a bridge.
constexpr double kClosestBridgeSquared = 0.25;

// Append the CHARMM / AMBER program input for layer to the existing file at
// path.  0 written; 1 refused after a message (no selected amino acid, AMBER
// residues not numbered on from one to the next, the file cannot be opened):
// nothing is written then.  Neither changes the model.
short WriteCharmmJob(short layer, const char *path);
short WriteAmberJob(short layer, const char *path);
// Appends the whole GROMOS job of layer (per chain the coordinates, the
// restraint B-factors and the topology-building input; then display flags,
// minimisation passes and locked residues) to path, created when absent.
// 0 written; 1 refused after a message, nothing written.  Each chain is
// numbered from 1 in the job; the layer keeps its own residue numbers.
short WriteGromosJob(short layer, const char *path);
// The atom number that closes the N-terminal head dihedral of a chain whose
// first building block is name (four characters); 0 after a message for any
// other name.
int GetMDAT(const char *name);

// Writes job kind (kCharmmJob, kAmberJob, kGromosJob) for layer into a
// temporary file beside path that then replaces it; on any failure the old
// file stays and 1 is returned after the message.
short SaveMinimizeJob(short kind, short layer, const char *path);

// Reads the positions of a GROMOS coordinate file (nm) back into layer, in
// the order a GROMOS job of the layer gives them, and rebuilds the layer's
// hydrogen table.  An atom the layer does not have is named in a message and
// its line dropped; nothing happens when the file cannot be opened.
void ReadGromosCoords(short layer, const char *path);
