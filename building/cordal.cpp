// The Cordal alignment file.  Its letters stand for the residues of the two
// layers in order: amino acids only, so that chain-end pseudo-groups and hetero
// groups between residues neither take a letter nor shift the pairing.
#include "building/cordal.h"

#include <cstring>
#include <string>
#include <vector>

#include "building/aligncolumns.h"
#include "building/structalign.h"
#include "building/threadmodel.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"

namespace {

bool IsResidue(const Group *g) { return IsAlignAmino(g) && !IsTerminalPseudo(g); }

// The residues of a layer, in group order.
std::vector<uint16_t> Residues(short layer) {
  std::vector<uint16_t> r;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (IsResidue(L.groups[g])) r.push_back(g);
  return r;
}

// The letter of each column of a layer; blank where it has no residue.
std::string ColumnLetters(short layer, size_t columns) {
  std::string letters(columns, ' ');
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (IsResidue(G) && G->alignColumn >= 0 && size_t(G->alignColumn) < columns) letters[size_t(G->alignColumn)] = char(G->code);
  }
  return letters;
}

void TidyAlignment() {
  CompressAlignmentGaps();
  RefitLayerWindows();
  redrawFlags |= 0x4;
}

// One side of the column lines (position 1 model, 2 template) against the
// layer's residue codes: true when every letter matches and none is left over.
bool SideMatches(FILE *f, int position, short layer) {
  const std::vector<uint16_t> residues = Residues(layer);
  char line[kLineSize];
  rewind(f);
  SkipToStarLine(f, line);
  size_t j = 0;
  while (ReadPDBLine(f, line) == 0 && line[0] != '*') {
    if (strlen(line) <= size_t(position) || line[position] == ' ') continue;
    if (j >= residues.size() || layerTable[layer].groups[residues[j]]->code != uint8_t(line[position])) return false;
    j++;
  }
  return true;
}

}  // namespace

short RawSequenceLayer() {
  for (short l = 0; l <= lastLayerIndex; l++)
    if (layerTable[l].flags & kLayerRawSequence) return l;
  return -1;
}

short SkipToStarLine(FILE *f, char *line) {
  while (ReadPDBLine(f, line) == 0)
    if (line[0] == '*') return 0;
  return 1;
}

short SaveCordalAlignment(const char *path) {
  TidyAlignment();
  const short model = RawSequenceLayer(), templ = referenceLayer;
  if (model < 0 || templ < 0 || templ > lastLayerIndex) return 1;
  std::string temp, problem;
  FILE *f = OpenReplacement(path, &temp, &problem);
  if (!f) {
    ShowMessage("Cannot create file", false);
    return 1;
  }
  size_t columns = 0;
  for (short l = 0; l <= lastLayerIndex; l++) columns = std::max(columns, size_t(layerTable[l].alignLength));
  const std::string m = ColumnLetters(model, columns), t = ColumnLetters(templ, columns);
  fprintf(f, "#QORTA cordal-like alignment (sequence to model/Template)\n>%s\n>%s\n*\n", layerTable[model].name,
          layerTable[templ].name);
  for (size_t j = 0; j < columns; j++)
    if (m[j] != ' ' || t[j] != ' ') fprintf(f, " %c%c \n", m[j], t[j]);
  fprintf(f, "*\n");
  if (FinishReplacement(f, temp, path)) {
    ShowMessage("Cannot write file", false);
    return 1;
  }
  return 0;
}

short LoadCordalAlignment() {
  long size = 0;
  if (ChooseFileToOpen(true, 0, &size) != 0) return 0;
  FILE *f = fopen(pathBuffer, "rb");
  if (!f) {
    ShowMessage("Can't Open file", false);
    return 1;
  }
  const short model = RawSequenceLayer(), templ = referenceLayer;
  if (model < 0 || templ < 0 || templ > lastLayerIndex) {
    fclose(f);
    return 1;
  }
  // Without a '*' line there is no column line to read: copying would leave
  // every model residue unaligned, so the file is refused and nothing changes.
  char line[kLineSize];
  rewind(f);
  if (SkipToStarLine(f, line) != 0) {
    fclose(f);
    ShowMessage("Cannot load alignement because this file holds no Cordal alignment", false);
    return 1;
  }
  if (!SideMatches(f, 2, templ)) {
    fclose(f);
    ShowMessage("Cannot load alignement because your template looks different from the Cordal one", false);
    return 1;
  }
  if (!SideMatches(f, 1, model)) {
    fclose(f);
    ShowMessage("Cannot load alignement because your Sequence to model looks different from the Cordal one", false);
    return 1;
  }
  Layer &M = layerTable[model];
  for (uint16_t g = 0; g < M.groupCount; g++) M.groups[g]->alignColumn = -1;
  const std::vector<uint16_t> modelResidues = Residues(model), templateResidues = Residues(templ);
  rewind(f);
  SkipToStarLine(f, line);
  size_t l = 0, p = 0;
  while (l < templateResidues.size() && ReadPDBLine(f, line) == 0 && line[0] != '*') {
    const char m = strlen(line) > 1 ? line[1] : ' ', t = strlen(line) > 2 ? line[2] : ' ';
    if (m != ' ' && t != ' ') {
      if (p < modelResidues.size())
        M.groups[modelResidues[p]]->alignColumn = layerTable[templ].groups[templateResidues[l]]->alignColumn;
      l++;
      p++;
    } else if (m != ' ') {
      p++;
    } else {
      l++;
    }
  }
  fclose(f);
  FillAlignmentGaps(model);
  TidyAlignment();
  if (modelServiceSettings && modelServiceSettings->updateThreading)
    ThreadModelOnReference(referenceLayer, model);
  return 0;
}
