// A minimisation job saved over the file the user named: the whole job is
// written into a temporary file beside it that replaces it only when every
// part was written.
#include <unistd.h>
#include <string>

#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/replacefile.h"

short SaveMinimizeJob(short kind, short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex || !path || kind < kCharmmJob || kind > kGromosJob) return 1;
  std::string temp, problem;
  FILE *f = OpenReplacement(path, &temp, &problem);
  if (!f) {
    ShowMessage(problem.c_str(), false);
    return 1;
  }
  fclose(f);
  // Each writer puts the layer in its file frame itself when asked to, after
  // its refusals, so that no message shows the model moved.
  short failed;
  if (kind == kGromosJob) {
    failed = WriteGromosJob(layer, temp.c_str());
  } else {
    failed = WritePDBLayer(layer, temp.c_str(), true, false, kind == kCharmmJob ? kJobCharmm : kJobAmber, false, path);
    if (!failed) failed = kind == kCharmmJob ? WriteCharmmJob(layer, temp.c_str()) : WriteAmberJob(layer, temp.c_str());
  }
  if (failed) {
    unlink(temp.c_str());
    return 1;
  }
  if (PutReplacement(temp, path)) {
    ShowMessage((std::string("Cannot replace file: ") + path).c_str(), false);
    return 1;
  }
  return 0;
}
