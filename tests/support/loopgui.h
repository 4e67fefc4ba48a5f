// The loop builders driven in the real program on the X display: a strand
// of ubiquitin (residues 36 to 43) loaded from the command line, Build Loop
// or Scan Loop Database chosen from the Build menu, the strand's two ends
// picked in the 3D view, and the list of loops that opens.
#pragma once
#include <map>
#include <set>
#include <string>

#include "support/celvanerun.h"

struct LoopListOnX {
  ProgramRun run;
  std::string folder;          // strand.pdb and the files saved
  std::string list;            // the list window
  std::set<std::string> before;  // the windows before the list opened
  int from = 0, to = 0;        // residue numbers of the two anchors
};

// Starts the program on the strand, chooses item of the Build menu, picks the
// anchors and waits for the list.  Fails the running test (fatally) when a
// step does not come about.
void OpenLoopListOnStrand(short buildItem, const std::string &tag, LoopListOnX *out);
// Clicks result line index (0-based) of the list, answering the notes the
// rating raises.
void ClickLoopLine(LoopListOnX &x, int index);
// The same, then saves the layer as folder/name with Save > Layer….
void BuildLoopLineAndSave(LoopListOnX &x, int index, const std::string &name);
// Of the saved file against strand.pdb, as gemmi reads them:
// worst_peptide (largest |C-N - 1.33| over 36..43), anchor_moved, loop_moved,
// junction_cn, junction_cacn, junction_cnca (the closing bond at the second
// anchor: C-N in A, CA-C-N and C-N-CA in degrees).
std::map<std::string, double> MeasureRebuiltStrand(const LoopListOnX &x, const std::string &name);
