// The modelling files: a Cordal alignment loaded between a raw sequence and
// the peptide as its template; the mean-force potential "default.PP" then
// the threading energy of the peptide; the potential-experiment files merged;
// and the modelling service's template form filled in.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "HeadlessTest.h"
#include "building/cordal.h"
#include "building/potentialexperiments.h"
#include "building/threading.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/modelling.h"
#include "support/loading.h"

namespace {

// The peptide as layer 0 (the reference) and, when raw, a raw sequence of
// its letters and two more as layer 1.
bool LoadLayers(bool raw) {
  if (!FuzzLoadPeptide()) return false;
  if (!raw) return true;
  static const char kSequence[] = ">model\nMQIFVKT\n";
  std::string path = FuzzWriteInput("model.seq", reinterpret_cast<const uint8_t *>(kSequence), strlen(kSequence));
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  drawingBusy = 0;
  controlLayer = referenceLayer = 0;
  return lastLayerIndex == 1;
}

}  // namespace

int FuzzCordal(const uint8_t *data, size_t size) {
  FuzzBegin();
  if (LoadLayers(true)) {
    const std::string path = FuzzWriteInput("alignment.cordal", data, size);
    HeadlessAnswerFile(path.c_str());
    LoadCordalAlignment();
  }
  FuzzEnd();
  return 0;
}

int FuzzMeanForce(const uint8_t *data, size_t size) {
  FuzzBegin();
  FuzzReplaceDataFile("default.PP", data, size);
  FreeMeanForceTables();
  if (LoadLayers(false)) {
    char name[32] = "";
    if (LoadMeanForceTable(name, 0) == 0) {
      ComputeThreadingEnergy(0, 0, 0, 1);
      char file[kPathSize];
      MakePotentialFileName(file, sizeof file);
    }
  }
  FreeMeanForceTables();
  FuzzRestoreDataFile("default.PP");
  FuzzEnd();
  return 0;
}

int FuzzPotentialExperiment(const uint8_t *data, size_t size) {
  FuzzBegin();
  const std::string path = FuzzWriteInput("potential.PP", data, size);
  // The merge files are written in the working folder: the private one here.
  char saved[kPathSize];
  const bool back = getcwd(saved, sizeof saved) != nullptr;
  const std::string here = FuzzFolder() + "/usr";
  if (chdir(here.c_str()) == 0) {
    MergePotentialFile(path.c_str());
    MergeConePotentialFile(path.c_str());
    if (back && chdir(saved) != 0) perror(saved);
  }
  FuzzEnd();
  return 0;
}

int FuzzTemplateForm(const uint8_t *data, size_t size) {
  FuzzBegin();
  if (LoadLayers(true)) {
    const std::string path = FuzzWriteInput("DK_templ.htm", data, size);
    if (FILE *form = fopen(path.c_str(), "rb")) {
      FillTemplateForm((FuzzFolder() + "/usr/temp-000.htm").c_str(), form);
      fclose(form);
    }
  }
  FuzzEnd();
  return 0;
}
