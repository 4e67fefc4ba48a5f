// The program's own extension block after the atoms of a layer it wrote:
// per-group display bits and colours, the background colour, the
// orientation, alignment columns and the layer name.
#pragma once
#include <cstdint>
#include <cstdio>
#include "model/types.h"

// Reads the block from the line in buf (a "QORTAf" line) to its end; the block
// ends the layer.  When a "QORTAE" record says another layer follows, the
// reader is told its start.
void ReadExtensionBlock(short layer, FILE *f, char *buf, bool firstLoad);

// Set while reading a block that carried alignment columns ("QORTAa").
extern bool fileHadAlignColumns;

// The reader's record of file groups it did not build (solvent it was told to
// skip), so the per-group values of the block go to the groups that exist.
// Called when the reader starts a layer; clears fileHadAlignColumns too.
void ResetSkippedGroups();
// A skipped atom line of the residue (chain, name, number) met while built
// groups stood at builtSoFar; lines of one residue count once.
void NoteSkippedGroup(uint16_t builtSoFar, char chain, const char *residue, const char *number);

// Writers; "written groups" are the groups of layer (with allLayers, of every
// layer from it to the last) that are not "HHT" pseudo-groups, all of them or
// only the selected ones; an "OXT" pseudo-group goes only with its residue.
bool IsWrittenGroup(short layer, uint32_t group, bool allGroups);
void WriteFlagRecords(short layer, FILE *f, bool allGroups, bool allLayers);
// target 0 side chain, 1 backbone, 2 ribbon, 3 label.  True when written.
bool WriteColourRecords(short layer, FILE *f, short target, bool allGroups, bool allLayers);
void WriteBackgroundRecord(FILE *f);
void WriteMatrixRecords(FILE *f, Point3D translation, const FrameTransform *m);
void WriteAlignRecords(short layer, FILE *f);
