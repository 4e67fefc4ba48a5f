// Stand-ins until this work lands: the commands say "not yet implemented",
// the readers and writers fail after saying so, the helpers do nothing.
#include "shell/pendingservices.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

static short NotYet() {
  ShowMessage("not yet implemented", false);
  return 1;
}

void CheckY2KCompliance() { NotYet(); }
void ImportDialog() { NotYet(); }
void LeaveHardwareStereo() {}
void CloseTextWindow(short slot) {
  if (slot >= 0 && slot < kTextWindowCount) DisposeWindowRef(&textWindows[slot]);
}
short WriteFastaSequence(short, const char *) { return NotYet(); }
short WriteSequenceAlignment(const char *, uint16_t) { return NotYet(); }
short ReadMsmsSurface(short, const char *) { return NotYet(); }
short ReadGraspSurface(short, const char *) { return NotYet(); }
short ReadPhimap(const char *) { return NotYet(); }
void AssignSurfaceToAtoms(short) {}
void LabelSurfacePatches(short) {}
void ComputeCavityAreaVolume(short) {}
void OpenCavitiesWindow(short) {}
void ComputeElectrostaticPotential(short, short) { NotYet(); }
void MapPotentialToSurface(short, short) {}
