// File > Save Remote Job: an energy-minimisation job for CHARMM, AMBER or
// GROMOS written into the folder "QORTA_MINIMIZE_PATH" names, and, for
// Minimize, the job command of that program started on it.
#include <cstdio>
#include <cstring>

#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/textutil.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "windows/jobdialogs.h"

namespace {

struct JobProgram {
  const char *command;   // the job command setting
  const char *variable;  // the environment variable it comes from
};

JobProgram ProgramOf(short item) {
  switch (item) {
    case kCharmmJob: return {charmmJobPath, "QORTA_MINIMIZE_CHARMM"};
    case kAmberJob: return {amberJobPath, "QORTA_MINIMIZE_AMBER"};
    default: return {gromosJobPath, "QORTA_MINIMIZE_GROMOS"};
  }
}

}  // namespace

void HandleRemoteJobMenu(short item) {
  if (item < kCharmmJob || item > kGromosJob) return;
  if (!minimizeJobPath[0]) {
    ShowMessage("Cannot save job: Directory 'QORTA_MINIMIZE_PATH' not defined", false);
    return;
  }
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  if (item == kCharmmJob && EditCharmmParams() != 0) return;
  if (item == kAmberJob && EditAmberParams() != 0) return;
  char name[sizeof layerTable[0].name + 8];
  snprintf(name, sizeof name, "%s", layerTable[controlLayer].name);
  ReplaceExtension(name, ".pdb");
  short answer = AskMinimizeJob(name);
  if (answer != 1 && answer != 4) return;
  char path[kPathSize];
  snprintf(path, sizeof path, "%s", pathBuffer);
  if (SaveMinimizeJob(item, controlLayer, path) != 0) return;
  if (answer == 1) {
    JobProgram p = ProgramOf(item);
    LaunchJobCommand(p.command, p.variable, path);
  }
}
