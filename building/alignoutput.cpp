// Alignment and sequence files.
#include "building/alignoutput.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "building/aligncolumns.h"
#include "building/alignedit.h"
#include "building/chains.h"
#include "model/frames.h"
#include "building/matrix.h"
#include "building/sequence.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/replacefile.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/settings.h"
#include "model/textutil.h"

namespace {

// Writes the alignment as text blocks, sequences as FASTA, one set of files per chain, and the
// modelling request. The alignment writer orders the rows, cuts the columns into blocks and folds
// the rows into a consensus line, reading characters through the shared column look-up. Files it
// opens itself go through CreateOrSay and FinishOrSay, while WriteModelFasta and
// WriteAlignmentRequest write to a file the caller has opened. Several writers change shared state
// on the way, such as the reference layer, the selection or the columns.
constexpr int kLongestLine = 1024;
// Above 'Y', so IsAlignAmino is false for these groups.
constexpr uint8_t kHetero = 127;

// Every file here is written aside and renamed over the old one when whole:
// a full disk leaves the old file, never a cut one.
struct Output {
  FILE *f;
  std::string temp, path;
  ReplaceKind kind;
};

bool CreateOrSay(const char *path, Output *out, ReplaceKind kind = kSavedFile) {
  // A copy of the path is kept because FinishOrSay needs it after the caller's buffer may have
  // been reused.
  out->path = path;
  out->kind = kind;
  out->f = OpenReplacementOrSay(path, &out->temp, kind);
  return out->f != nullptr;
}

// Must follow each successful CreateOrSay, as it puts the finished file in place; a nonzero result
// means failure.
short FinishOrSay(Output &out) { return FinishReplacementOrSay(out.f, out.temp, out.path.c_str(), out.kind); }

int LongestAlignment() {
  int longest = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (layerTable[l].alignLength > longest) longest = layerTable[l].alignLength;
  return longest;
}

int FirstAlignedColumn(short layer) {
  const Layer &L = layerTable[layer];
  for (uint16_t i = 0; i < L.groupCount; i++)
    if (IsAlignAmino(L.groups[i]) && L.groups[i]->alignColumn != -1) return L.groups[i]->alignColumn;
  return -1;
}

// Layers in the order the file lists them: the model, the reference, then
// the others by Align row.
std::vector<short> RowOrder() {
  std::vector<short> rows;
  const short model = ModelLayer();
  if (model >= 0) rows.push_back(model);
  if (referenceLayer >= 0 && referenceLayer <= lastLayerIndex && referenceLayer != model) rows.push_back(referenceLayer);
  int structures = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (!(layerTable[l].flags & kLayerRawSequence)) structures++;
  // RebuildAlignRows fills at most one entry per structure layer, so entries beyond that count may
  // be stale and are not read.
  for (int r = 0; r < structures; r++) {
    const short l = alignRows[r];
    if (l < 0 || l > lastLayerIndex || l == model || l == referenceLayer) continue;
    rows.push_back(l);
  }
  // Picks up what the steps above left out, such as further raw sequences.
  for (short l = 0; l <= lastLayerIndex; l++) {
    bool listed = false;
    for (short k : rows) listed |= k == l;
    if (!listed) rows.push_back(l);
  }
  return rows;
}

// Blanks are set only when the width is a multiple of ten, as then each block starts on a multiple
// of ten and the chunks line up from block to block.
bool ChunkBlankBefore(int column, uint16_t width) { return alignChunksOfTen && width % 10 == 0 && column % 10 == 0; }

void WriteRowHeader(short layer, int first, uint16_t width, FILE *f) {
  const int aligned = FirstAlignedColumn(layer);
  // A layer that starts to the right of this block gets no name, as its row is all blanks.
  // Starting at column 75 with width 60, it is unnamed in block 0 to 59 and named in the next.
  if (aligned < 0 || first + width <= aligned) return;
  fprintf(f, "%-8.8s  ", layerTable[layer].name);
  if (!alignWriteNumbers) return;
  if (!alignSecondaryMode) {
    const Layer &L = layerTable[layer];
    for (uint16_t i = 0; i < L.groupCount; i++) {
      const Group *g = L.groups[i];
      if (IsAlignAmino(g) && g->alignColumn >= first && g->alignColumn < first + width) {
        fprintf(f, "%3d  ", atoi(g->number));
        return;
      }
    }
  }
  // Five blanks take the place of the number, so that the row stays level with numbered ones.
  fputs("     ", f);
}

char CharAt(short layer, int column) {
  int16_t cursor = 0;
  const char c = AlignmentCharAt(layer, short(column), &cursor);
  return c == '<' || c == '>' ? ' ' : c;
}

// Folds one more residue into a column's mark. A blank is final, '.' never returns to '*', and '?'
// means nothing has been compared yet. For reference L, a row with L gives '*', a row with a
// similar enough residue then lowers it to '.', and another L leaves it there.
char Consensus(char now, char ref, char c) {
  if (now == ' ' || ref == ' ') return ' ';
  if (c == ref) return now == '.' ? '.' : '*';
  int16_t score = 0;
  if (!PairScore(ref, c, &score)) return ' ';
  return score >= similarityMinScore ? '.' : ' ';
}

void WriteBlock(int first, uint16_t width, int columns, FILE *f) {
  const std::vector<short> rows = RowOrder();
  const short model = ModelLayer();
  const int end = first + width < columns ? first + width : columns;
  // Indexed by column within the block, so the width must not exceed kLongestLine;
  // WriteSequenceAlignment sees to that.
  char consensus[kLongestLine];
  memset(consensus, '?', sizeof consensus);
  bool afterReference = false;
  for (short layer : rows) {
    WriteRowHeader(layer, first, width, f);
    for (int c = first; c < end; c++) {
      if (ChunkBlankBefore(c, width)) fputc(' ', f);
      char ch = CharAt(layer, c);
      const char ref = referenceLayer >= 0 ? CharAt(referenceLayer, c) : ' ';
      // Must come before identical residues are replaced by dots, or the comparison would see '.'
      // instead of the letter.
      if (afterReference && layer != model) consensus[c - first] = Consensus(consensus[c - first], ref, ch);
      if (alignDotIdentical && afterReference && ch == ref && ch != ' ' && ch != '-') ch = '.';
      fputc(ch, f);
    }
    fputc('\n', f);
    // Set after the row is written, so the reference is not compared with itself.
    if (layer == referenceLayer) afterReference = true;
  }
  if (alignConsensusLine && lastLayerIndex >= 1 && !alignSecondaryMode) {
    // The indent equals the row header: 8 characters of name and 2 blanks, plus 5 for the number
    // when shown.
    fputs(alignWriteNumbers ? "\n               " : "\n          ", f);
    for (int c = first; c < end; c++) {
      if (ChunkBlankBefore(c, width)) fputc(' ', f);
      char now = consensus[c - first];
      // The model's row comes before the reference, so it was not folded in above and is added
      // here.
      if (model >= 0 && model != referenceLayer)
        now = Consensus(now, referenceLayer >= 0 ? CharAt(referenceLayer, c) : ' ', CharAt(model, c));
      fputc(now, f);
    }
    fputc('\n', f);
  }
  fputc('\n', f);
}

// Chain-end pseudo-groups can pass IsAlignAmino, so they are ruled out separately.
bool FastaLetter(const Group *g) { return IsAlignAmino(g) && g->alignColumn != -1 && !IsTerminalPseudo(g); }

// perLine must not be 0, as it divides. A full last line already has its break: 120 letters at 60
// per line give two lines and no empty third.
void WriteLayerLetters(short layer, int perLine, FILE *f) {
  const Layer &L = layerTable[layer];
  int written = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    if (!FastaLetter(L.groups[i])) continue;
    fputc(char(L.groups[i]->code), f);
    if (++written % perLine == 0) fputc('\n', f);
  }
  if (written % perLine != 0) fputc('\n', f);
}

// A file name made of the layer name: only letters, digits, '.', '-' and '_'.
void SanitiseName(char *name) {
  for (char *p = name; *p; p++)
    if (!isalnum(static_cast<unsigned char>(*p)) && *p != '.' && *p != '-' && *p != '_') *p = '_';
}

}  // namespace

short WriteSequenceAlignment(const char *path, uint16_t width, ReplaceKind kind) {
  Output out;
  if (!CreateOrSay(path, &out, kind)) return 1;
  FILE *f = out.f;
  // A width of 0 would keep the block loop from ever advancing.
  if (width < 1) width = 1;
  if (width > kLongestLine) width = kLongestLine;
  // The secondary-structure rows are read from the helix and strand flags, so these are brought up
  // to date first.
  if (alignIncludeSS)
    for (short l = 0; l <= lastLayerIndex; l++) DetectSecondaryStructure(l);
  // This also makes the layer of row 0 the reference layer, which the blocks below compare
  // against.
  RebuildAlignRows();
  const int columns = LongestAlignment();
  fputc('\n', f);
  for (int s = 0; s < columns; s += width) {
    WriteBlock(s, width, columns, f);
    if (!alignIncludeSS) continue;
    // The mode is global and changes what AlignmentCharAt answers, so it has to be back at 0
    // before the next block of letters.
    alignSecondaryMode = 1;
    WriteBlock(s, width, columns, f);
    alignSecondaryMode = 0;
  }
  return FinishOrSay(out);
}

short WriteFastaSequence(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  Output out;
  if (!CreateOrSay(path, &out)) return 1;
  fprintf(out.f, ">%s\n", layerTable[layer].name);
  WriteLayerLetters(layer, alignLineLength > 0 ? alignLineLength : 60, out.f);
  return FinishOrSay(out);
}

void WriteModelFasta(FILE *file) {
  const short model = ModelLayer();
  if (model < 0) return;
  fprintf(file, ">%s\n", layerTable[model].name);
  WriteLayerLetters(model, 50, file);
}

short ExportChains(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  DetectChains(layer);
  Layer &L = layerTable[layer];
  for (uint16_t c = 0; c < L.chainCount; c++) {
    // For the last chain this reads the entry at index chainCount, so the chain table must hold an
    // end mark there.
    uint16_t first = L.chains[c].firstGroup, last = uint16_t(L.chains[c + 1].firstGroup - 1);
    // Letters are used from index 1, hence one extra place: groups 10 to 29 need 20 letters and 21
    // bytes.
    std::vector<char> letters(size_t(last - first) + 2);
    // Both bounds are passed by address, so the steps below work with whatever values the call
    // leaves in them.
    const uint16_t length = ExtractSequence(layer, letters.data(), &first, &last);
    if (length <= 15) continue;
    const char chain = L.groups[first]->chain == ' ' ? '_' : L.groups[first]->chain;
    char shown[sizeof L.name + 2], file[sizeof L.name + 8];
    snprintf(shown, sizeof shown, "%s%c", L.name, chain);
    snprintf(file, sizeof file, "%s", shown);
    SanitiseName(file);
    Output out;
    if (!CreateOrSay(MakeDataPath("usrstuff", nullptr, file), &out, kProgramFile)) return 1;
    FILE *f = out.f;
    fprintf(f, ">%s\n", shown);
    for (uint16_t i = 1; i <= length; i++) {
      fputc(letters[i], f);
      if (i % 50 == 0) fputc('\n', f);
    }
    if (length % 50 != 0) fputc('\n', f);
    if (FinishOrSay(out)) return 1;
    // The layer's selection is overwritten from here on. The chain is parked in kGroupSavedFlag
    // while the hetero groups near it are worked out through kGroupScratch2, and is then added
    // back, so the PDB file gets the chain with its close hetero groups.
    SelectGroupIndexRange(layer, first, last);
    CopyGroupFlag(layer, kGroupSelected, kGroupSavedFlag);
    SelectNeighborsWithin(layer, 3);
    CopyGroupFlag(layer, kGroupSelected, kGroupScratch2);
    SelectGroupKind(layer, layer, kHetero, false);
    CopyGroupFlagIfBoth(layer, kGroupSelected, kGroupSelected, kGroupScratch2);
    SetGroupFlagWhere(layer, kGroupSavedFlag, kGroupSelected);
    // Hetero groups that come before the chain's last group are dropped again, so only those
    // placed after it go into the file.
    for (uint16_t g = 0; g < last; g++) {
      Group *G = L.groups[g];
      if (G->code != kHetero || !(G->flags & kGroupSelected)) continue;
      G->flags &= ~uint32_t(kGroupSelected);
      printf("HET_IN_FRONT_WARNING: %d DESELECTED\n", g);
    }
    char pdb[sizeof file + 4];
    snprintf(pdb, sizeof pdb, "%s.pdb", file);
    if (WriteProgramPDBFile(layer, MakeDataPath("usrstuff", nullptr, pdb), false) != 0) return 1;
  }
  int hetero = 0, nucleotides = 0, amino = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    // The test for a nonzero code is needed because strchr also finds the terminating zero, which
    // would count a group with code 0 as a nucleotide.
    const bool het = G->code == kHetero, nuc = G->code && strchr("gatcu", G->code);
    hetero += het;
    nucleotides += nuc;
    amino += !het && !nuc;
    // On leaving, the selection is the groups counted as amino acids, whatever the user had
    // selected before.
    if (!het && !nuc) G->flags |= kGroupSelected;
    else G->flags &= ~uint32_t(kGroupSelected);
  }
  char counts[sizeof L.name + 8];
  snprintf(counts, sizeof counts, "%s.ncf", L.name);
  SanitiseName(counts);
  Output out;
  if (!CreateOrSay(MakeDataPath("usrstuff", nullptr, counts), &out, kProgramFile)) return 1;
  fprintf(out.f, "%d Groups: %d aars  %d HET %d Nuc\n", int(L.groupCount), amino, hetero, nucleotides);
  return FinishOrSay(out);
}

char ModelAlignmentCharAt(short layer, short column) {
  const Layer &L = layerTable[layer];
  // The lower bound matters: column -1 would match the first group that has no column.
  if (column < 0 || column >= L.alignLength) return '-';
  const uint16_t g = FindGroupByColumn(layer, column, 0);
  if (g == 0xFFFF) return '-';
  const Group *G = L.groups[g];
  // Tested before the ignored mark, so a template residue with a negative number is a gap even
  // when marked.
  if ((L.flags & kLayerTemplateLib) && atoi(G->number) < 0) return '-';
  if (G->flags & kGroupIgnored) return '*';
  return char(G->code);
}

// Covers groups whose residue number is above 0. The count starts at -1, so it ends one below the
// number of such groups: codes A, C and D numbered 1 to 3 give count 2 and sum 0 + 2 + 3 = 5.
void ComputeSequenceChecksum(short layer, int32_t *count, int32_t *sum) {
  *count = -1;
  *sum = 0;
  const Layer &L = layerTable[layer];
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (atoi(g->number) <= 0) continue;
    (*count)++;
    *sum += g->code - 'A';
  }
}

void WriteAlignmentRequest(FILE *file) {
  // Changes the loaded alignment itself, and must precede LongestAlignment so that the rows have
  // no column empty in all layers.
  CompressAlignmentGaps();
  const short model = ModelLayer();
  for (short l = 0; l <= lastLayerIndex; l++)
    if (l != model && !(layerTable[l].flags & kLayerTemplateLib)) {
      ShowMessage("Some of your additionnal templates are not Tembra files. Therefore, they won't be submitted to Dravek",
                  false);
      // One message is enough, however many layers it applies to.
      break;
    }
  fprintf(file, "#ALIGNMODE\n#QORTA%4d\n", int(programVersion));
  // The placements are given with the reference in its file frame.
  Point3D saved[7];
  const bool haveReference = referenceLayer >= 0 && referenceLayer <= lastLayerIndex;
  if (haveReference) {
    memcpy(saved, layerTable[referenceLayer].framePoints, sizeof saved);
    ResetOrientation(referenceLayer, true);
  }
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (!(layerTable[l].flags & kLayerTemplateLib)) continue;
    char name[sizeof layerTable[l].name];
    snprintf(name, sizeof name, "%s", layerTable[l].name);
    // Only the local copy is put in capitals; the layer keeps its name.
    for (char *p = name; *p; p++) *p = char(toupper(static_cast<unsigned char>(*p)));
    int32_t count, sum;
    ComputeSequenceChecksum(l, &count, &sum);
    fprintf(file, "@%s.pdb CHECKSUM %8d %8d\n", name, int(count), int(sum));
    // Refreshed before the orientation is read, while the reference is still in its file frame.
    UpdateLayerMatrix(l);
    const Layer &L = layerTable[l];
    for (int r = 0; r < 3; r++)
      fprintf(file, "  %10.6f  %10.6f  %10.6f\n", L.orientation.m[r][0], L.orientation.m[r][1], L.orientation.m[r][2]);
    fprintf(file, "  %10.6f  %10.6f  %10.6f\n", L.orientationShift.x, L.orientationShift.y, L.orientationShift.z);
    fprintf(file, "  %10.6f  %10.6f  %10.6f\n", 0.0, 0.0, 0.0);
  }
  // The reference goes back to where the user had it once the placements are written.
  if (haveReference) RestoreFrame(saved, referenceLayer, 1);
  WriteModelFasta(file);
  fputs(".\n", file);
  const int columns = LongestAlignment();
  for (short l = 0; l <= lastLayerIndex; l++) {
    // The same choice of templates as in the placement list, plus the model. Gaps pad each row to
    // the same number of columns.
    if (l != model && !(layerTable[l].flags & kLayerTemplateLib)) continue;
    for (int c = 0; c < columns; c++) fputc(ModelAlignmentCharAt(l, short(c)), file);
    fputc('\n', file);
  }
}
