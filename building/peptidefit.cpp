// Best-fitting peptides: the scan of every type and rotamer along a backbone
// fragment, the placements of the raw sequence, and the sorted result file.
#include "building/peptidefit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "building/densityfit.h"
#include "model/atomchange.h"
#include "model/frames.h"
#include "building/groupedit.h"
#include "building/mutation.h"
#include "building/rotamers.h"
#include "model/replacefile.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "model/textutil.h"
#include "surfaces/densityprobe.h"

// Residue range the current result file applies to: index of the first group and number of groups.
// A successful search or ReadFragmentHeader sets it, and ApplyFragmentFit needs it set first, as a
// result line itself carries no position.
uint16_t fragmentStart, fragmentLength;

namespace {

constexpr double kScanHalfBox = 7.6;  // angstroms
constexpr int kProgressKind = 24;
constexpr int kNoType = kFitTypes;    // a sequence code none of the 20 types
constexpr int kGly = 7;
const char kDashes[] = "/----------------------------------------------";

// The index returned is also the bit number in the masks and in fits, and the slot in the arrays
// of FragmentScanRecord, so all of them depend on the order of residueTable.
int TypeIndex(char code) {
  for (int t = 0; t < kFitTypes; t++)
    if (residueTable[t].code == code) return t;
  return kNoType;
}

// One bit for the type. Codes above 'Y' count as alanine. Any other unknown code gets bit kNoType,
// which the scan never sets in fits, so that position is always a mismatch and is printed as X.
uint32_t SequenceMask(char code) {
  if (code > 'Y') code = 'A';
  return 1u << TypeIndex(code);
}

int MaskType(uint32_t mask) {
  for (int t = 0; t < kFitTypes; t++)
    if (mask == (1u << t)) return t;
  return kNoType;
}

std::string FitFile(const char *name) { return MakeDataPath("usrstuff", nullptr, name); }

// Gives the residue under mutation type code with rotamer 0; 0 done.
short Retype(char code) {
  // Works on mutationLayer and mutationGroup, which the caller sets first. Clearing mutationActive
  // below keeps the trial from staying open as a mutation waiting for Accept or Discard.
  short refused = MutateGroup(code, 0) == 9999;
  mutationActive = 0;
  return refused;
}

// A fragment residue as the user had it, put back after the scan.
struct SavedResidue {
  char code;
  std::vector<Point3D> atoms;
};

void RestoreResidues(short layer, uint16_t start, const std::vector<SavedResidue> &saved) {
  for (size_t i = 0; i < saved.size(); i++) {
    mutationLayer = layer;
    mutationGroup = uint16_t(start + i);
    Retype(saved[i].code);
    // The group is looked up after Retype, not before, because a change of type resizes the atom
    // records.
    Group *g = layerTable[layer].groups[start + i];
    // Saved coordinates go back only when the atom counts agree, which keeps the copy inside the
    // group's records. Otherwise the residue stays as Retype left it.
    if (g->atomCount == saved[i].atoms.size())
      std::memcpy(GroupAtoms(g), saved[i].atoms.data(), saved[i].atoms.size() * sizeof(Point3D));
  }
}

}  // namespace

// Tries each type on one residue and records its best rotamer. The residue is left as the last
// type tried, so the caller must save it beforehand and restore it afterwards. The search hands
// back its counts and score through the bestFit globals.
void ScanGroupTypesInDensity(short layer, uint16_t group, FILE *report, FragmentScanRecord *out) {
  mutationLayer = layer;
  mutationGroup = group;
  UpdateLayerMatrix(layer);
  std::memset(out, 0, sizeof *out);
  for (int t = 0; t < kFitTypes; t++) {
    const char code = residueTable[t].code;
    // Glycine has no side chain to place in the density, so it fits without a search and its
    // rotamer, counts and score stay zero.
    if (t == kGly) {
      out->fits |= 1u << t;
      continue;
    }
    uint16_t best = 0;
    bool fits = false;
    // Reset for each type: when Retype is refused the search is skipped, and the previous type's
    // numbers would otherwise be recorded for this one.
    bestFitInCount = bestFitOutCount = 0;
    bestFitScore = 0;
    // Either test is enough: 5 in and 3 out fits whatever the score, and 2 in and 4 out still fits
    // with a score of 0.5.
    if (Retype(code) == 0 && SearchRotamersInDensity(layer, group, &best) == 0)
      fits = bestFitOutCount < bestFitInCount || bestFitScore > 0;
    if (fits) out->fits |= 1u << t;
    out->bestRotamer[t] = int16_t(best);
    out->inCount[t] = int16_t(bestFitInCount);
    out->outCount[t] = int16_t(bestFitOutCount);
    out->score[t] = bestFitScore;
    // The leading slash marks a report line, which SortFitResults skips when it reads the file
    // back.
    fprintf(report, "/%c: bestRot=%4d  nbIn=%4d nbOut=%4d  avdDist=%6.2f  %c\n", code, best, bestFitInCount,
            bestFitOutCount, bestFitScore, fits ? '*' : ' ');
  }
}

// Slides the fragment along the raw sequence and writes one line per acceptable placement,
// returning how many. A sequence of 10 and a fragment of 4 give starts 0 to 6; a sequence shorter
// than the fragment gives none.
int PrintFragmentMatch(uint16_t sequenceLength, uint16_t n, const uint32_t *masks, const FragmentScanRecord *records,
                       FILE *report) {
  int lines = 0;
  // Every placement, the one ending on the last sequence residue included.
  for (int i = 0; i + n <= sequenceLength; i++) {
    int matches = 0;
    for (int k = 0; k < n; k++)
      if (masks[i + k] & records[k].fits) matches++;
    // One mismatch is allowed whatever the length: 4 of 5 residues must fit, or 1 of 2.
    if (matches < n - 1) continue;
    long in = 0, outside = 0;
    double score = 0;
    for (int k = 0; k < n; k++) {
      int t = MaskType(masks[i + k]);
      fputc(t < kFitTypes ? residueTable[t].code : 'X', report);
    }
    for (int k = 0; k < n; k++) {
      int t = MaskType(masks[i + k]);
      // Each rotamer field is six characters wide, and SortFitResults cuts the line by that width.
      // An unknown type prints 0 and adds nothing to the totals, while a known type that does not
      // fit still adds its numbers.
      fprintf(report, "  %4d", t < kFitTypes ? records[k].bestRotamer[t] : 0);
      if (t < kFitTypes) {
        in += records[k].inCount[t];
        outside += records[k].outCount[t];
        score += records[k].score[t];
      }
    }
    fprintf(report, "  mismatch:%2d In:%5ld Out:%5ld Score:%8.2f\n", n - matches, in, outside, score);
    lines++;
  }
  return lines;
}

// Reads the scan back from its start, sorts the placements and writes bestfit.txt; 0 means done.
// The stream stays open for the caller to close, and count only sizes the reservation.
short SortFitResults(FILE *in, int count, uint16_t n) {
  if (!in || fflush(in) != 0 || fseek(in, 0, SEEK_SET) != 0) {
    ShowMessage("Sorry, can't open result file.", false);
    return 1;
  }
  struct Result {
    std::string line;
    double score;
  };
  std::vector<Result> results;
  results.reserve(size_t(count));
  std::string header;
  char buffer[1024];
  bool first = true;
  while (fgets(buffer, sizeof buffer, in)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (first) {
      header = line;
      first = false;
      continue;
    }
    if (line.empty() || line[0] == '/') continue;
    size_t at = line.find("Score:");
    // The mismatch text starts after n letters, 6n rotamer characters and two spaces, at column 30
    // for n = 4. A shorter line is dropped, since substr throws when its start lies past the end.
    if (at == std::string::npos || line.size() < size_t(7) * n + 2) continue;
    results.push_back({line, atof(line.c_str() + at + 6)});
  }
  // Highest first; equal scores keep the scan's order.
  std::stable_sort(results.begin(), results.end(), [](const Result &a, const Result &b) { return a.score > b.score; });
  std::string path = FitFile("bestfit.txt");
  std::string temp;
  FILE *out = OpenReplacementOrSay(path.c_str(), &temp, kProgramFile);
  if (!out) return 1;
  fprintf(out, "%s\n", header.c_str());
  for (const Result &r : results) {
    const std::string &l = r.line;
    // Letters, the mismatch/In/Out/Score text, then the rotamer fields.
    fprintf(out, "%s %s%s\n", l.substr(0, n).c_str(), l.substr(size_t(7) * n + 2).c_str(),
            l.substr(n, size_t(6) * n).c_str());
  }
  return FinishReplacementOrSay(out, temp, path.c_str(), kProgramFile);
}

// Returns the number of placements written to the result file, or 0 after a failure, a cancel or
// no match. The residues are changed in place during the scan and put back before the matches are
// printed.
int16_t FindBestFittingPeptides(short layer) {
  short raw = -1;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (layerTable[l].groups && (layerTable[l].flags & kLayerRawSequence)) {
      raw = l;
      break;
    }
  if (raw < 0) {
    ShowMessage("Please, load the sequence of the protein you are solving with the 'load raw sequence' item of the "
                "'Dravek' menu.",
                false);
    return 0;
  }
  if (raw == layer) {
    ShowMessage("The current layer contains the raw sequence. Select the layer that contains the poly-Alanine", false);
    return 0;
  }
  const Layer &L = layerTable[layer];
  int start = -1;
  // Only the first unbroken run of selected groups is used: with 10 to 13 and 20 to 22 selected,
  // start is 10 and n is 4.
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) {
      start = g;
      break;
    }
  if (start < 0) {
    ShowMessage("Please Select a backbone fragment first.", false);
    return 0;
  }
  int n = 0;
  while (start + n < L.groupCount && (L.groups[start + n]->flags & kGroupSelected)) n++;
  if (n < 2) {
    ShowMessage("Please Select at least two consecutive residues. (4 or 5 are good numbers)", false);
    return 0;
  }
  for (int k = 0; k < n; k++) {
    const Group *g = L.groups[start + k];
    if (g->code < 'A' || g->code > 'Y' || g->atomCount < 4) {
      ShowMessage("Please Select a backbone fragment first.", false);
      return 0;
    }
  }
  const Layer &S = layerTable[raw];
  std::vector<uint32_t> masks(S.groupCount);
  for (int i = 0; i < S.groupCount; i++) masks[size_t(i)] = SequenceMask(char(S.groups[i]->code));
  std::vector<FragmentScanRecord> records(static_cast<size_t>(n));
  // The scan is read back by the sort: a file of this process alone, which
  // no name in a shared folder reaches.
  FILE *scan = tmpfile();
  if (!scan) {
    ShowMessage("Sorry, can't create temp. file", false);
    return 0;
  }
  fprintf(scan, "#FRAGMENTS %d %d \n", start, n);
  std::vector<SavedResidue> saved(static_cast<size_t>(n));
  for (int k = 0; k < n; k++) {
    const Group *g = L.groups[start + k];
    // Copied before the scan starts, because the scan overwrites these residues.
    saved[size_t(k)] = {char(g->code), std::vector<Point3D>(GroupAtoms(g), GroupAtoms(g) + g->atomCount)};
  }
  DensityFitSave pass;
  // No residue has changed yet, so on failure only the scan file needs closing.
  if (BeginDensityFitPass(kScanHalfBox, &pass)) {
    fclose(scan);
    ShowMessage("You must load an electron density map before trying to fit peptides onto a backbone.", false);
    return 0;
  }
  bool cancelled = false;
  for (int k = 0; k < n && !cancelled; k++) {
    ScanGroupTypesInDensity(layer, uint16_t(start + k), scan, &records[size_t(k)]);
    fputc('/', scan);
    for (int t = 0; t < kFitTypes; t++)
      if (records[size_t(k)].fits & (1u << t)) fputc(residueTable[t].code, scan);
    fprintf(scan, "\n%s\n", kDashes);
    if (ShowProgress(kProgressKind, n, k + 1)) cancelled = true;
  }
  EndDensityFitPass(pass);
  DisposeProgressWindow();
  // Runs after a cancel too, since the residues already scanned hold trial types.
  RestoreResidues(layer, uint16_t(start), saved);
  // A cancelled scan has no records for the positions it did not reach.
  int lines = cancelled ? 0 : PrintFragmentMatch(S.groupCount, uint16_t(n), masks.data(), records.data(), scan);
  if (lines == 0) {
    fclose(scan);
    if (!cancelled) ShowMessage("Sorry, no fragment fits well.", false);
    return 0;
  }
  const short sorted = SortFitResults(scan, lines, uint16_t(n));
  fclose(scan);
  if (sorted) return 0;
  // Set only once the sorted file is written, so a failed search leaves the earlier range in
  // force.
  fragmentStart = uint16_t(start);
  fragmentLength = uint16_t(n);
  return int16_t(lines);
}

// Returns 0 when the range was taken. The upper limits keep the 16-bit casts from truncating, and
// a rejected line leaves the old range untouched.
short ReadFragmentHeader(const char *line) {
  int start, n;
  if (sscanf(line, "#FRAGMENTS %d %d", &start, &n) != 2 || start < 0 || n < 1 || start > 65535 || n > 65535) return 1;
  fragmentStart = uint16_t(start);
  fragmentLength = uint16_t(n);
  return 0;
}

// Builds the peptide of one sorted result line onto the fragment. The header line is accepted and
// changes nothing.
short ApplyFragmentFit(short layer, const char *line) {
  if (strncmp(line, "#FRAGMENTS", 10) == 0) return 0;
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 1;
  const int start = fragmentStart, n = fragmentLength;
  if (n < 1 || start + n > layerTable[layer].groupCount) {
    ShowMessage("This file does not correpond to the current layer: would have to fit a fragment beyond the end of "
                "the peptide",
                false);
    return 1;
  }
  // Letters and rotamers are checked before anything changes.
  std::vector<char> codes(static_cast<size_t>(n));
  std::vector<uint16_t> rotamers(static_cast<size_t>(n));
  const size_t length = strlen(line);
  for (int i = 0; i < n; i++) {
    // In a sorted line the rotamers follow n letters, one space and 45 characters of mismatch, In,
    // Out and Score text. For n = 4 they start at columns 50, 56, 62 and 68, so the print widths
    // must stay in step with this.
    const size_t at = size_t(n) + 46 + size_t(6) * i;
    unsigned short r = 0;
    const char c = i < int(length) ? line[i] : 0;
    const int t = TypeIndex(c);
    // Glycine accepts only rotamer 0. Without a loaded library the count is 0 for the other types,
    // so their lines are refused.
    const uint16_t count = c == 'G' ? 1 : (t < kFitTypes && rotamerPoints ? rotamerIndex[c - 'A'].count : 0);
    if (t >= kFitTypes || at >= length || sscanf(line + at, "%hu", &r) != 1 || r >= count) {
      ShowMessage("This line is not a fragment of this result file.", false);
      return 1;
    }
    codes[size_t(i)] = c;
    rotamers[size_t(i)] = r;
  }
  Layer &L = layerTable[layer];
  // The table is dropped before the side chains change, so no entry is left naming atoms that are
  // replaced.
  free(L.hbonds);
  L.hbonds = nullptr;
  L.hbondCount = 0;
  for (int i = 0; i < n; i++) {
    mutationLayer = layer;
    mutationGroup = uint16_t(start + i);
    mutationOldLetter = char(L.groups[start + i]->code);
    // A refused residue is skipped and the rest still go on. The old letter is stored above
    // because MutateGroup changes the code.
    if (MutateGroup(codes[size_t(i)], int16_t(rotamers[size_t(i)])) != 9999) AcceptMutation();
    mutationActive = 0;
  }
  // Announced once for the whole range, after the last residue is in place.
  EndAtomChange(layer, uint16_t(start), uint16_t(start + n - 1), kAtomsMoved | kAtomSetChanged);
  return 0;
}
