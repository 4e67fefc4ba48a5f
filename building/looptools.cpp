// The loop-database maintenance tools (the text database, its conversion to
// the big-endian database, the index and resolution tools), the phi/psi dump
// for loop tables, and the unattended loop ligation (see loopdatabase.h).
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Events.h"
#include "building/backbone.h"
#include "building/loopdatabase.h"
#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "building/threading.h"
#include "forcefield/energydriver.h"
#include "model/replacefile.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/torsions.h"

namespace {

// Loop-database entries move through a chain of data-folder files, each step reading what the step
// before wrote: layers are appended as text, the text becomes a big-endian file of doubles, and
// that becomes the float file from which the code index and the copy with new resolutions are
// made. Damaged input stops a conversion, and its unfinished result is discarded. Apart from that
// chain, one tool appends phi/psi angles to a table. The ligation builds candidate loops into a
// layer one after another, rates each in place and leaves the best one standing.
enum { kN = 0, kCA = 1, kC = 2, kO = 3, kCB = 4 };
constexpr short kProgressLoops = 28;
constexpr const char *kDamaged = "The loop DB seems to be damaged.";

std::string DataFile(const char *name) { return MakeDataPath("_stuff_", nullptr, name); }

// The constant 1 lets callers refuse in one statement: "return Refuse(...)" passes the failure on,
// and "ok = Refuse(...) == 0" shows the message and sets ok to false.
short Refuse(const char *text) {
  ShowMessage(text, false);
  return 1;
}

// Squared distance, so limits compared with it must be squared too; no root is needed.
double Dist2(Point3D a, Point3D b) {
  double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

Point3D *Atoms(short layer, uint16_t g) { return GroupAtoms(layerTable[layer].groups[g]); }

// The text database header: "#loop_DB %9lu. %5d. qorta 260".  The
// database's lines end in CR, LF or CR LF.
bool ReadTextHeader(FILE *f, long *count, int *longest) {
  char line[kLineSize];
  if (ReadTextLine(f, line) != 0 || std::strncmp(line, "#loop_DB ", 9) != 0 || std::strlen(line) < 25) return false;
  // Both numbers are found by column. The tag with its blank takes columns 0 to 8, the count 9 to
  // 17, its dot 18, a blank 19 and the longest entry 20 to 24, so scanning from 8 and from 19
  // meets a blank first. The 25 characters demanded above reach just to the end of the second
  // number.
  return sscanf(line + 8, "%ld", count) == 1 && sscanf(line + 19, "%d", longest) == 1 && *count >= 0 &&
         *longest >= 0;
}

void WriteTextHeader(FILE *f, long count, int longest) {
  // The fixed field widths keep the header the same length while the count has at most 9 digits
  // and the length at most 5, which is what lets AppendToLoopDatabase overwrite it in place
  // without touching the first entry.
  fprintf(f, "#loop_DB %9lu. %5d. qorta %d\n", (unsigned long)count, longest, kLoopFileVersion);
}

// The run of leading amino acids linked to the next group.
int LeadingPeptide(const Layer &L) {
  // The run stops before the first group without the link flag, so a chain's last residue is not
  // counted: five residues with the last one unlinked give 4. Requiring more than kC atoms ensures
  // that N, CA and C can be read.
  int n = 0;
  while (n < L.groupCount && L.groups[n]->code <= 'Y' && L.groups[n]->code >= 'A' &&
         (L.groups[n]->flags & kGroupLinkedNext) && L.groups[n]->atomCount > kC)
    n++;
  return n;
}

// The intermediate database holds doubles where the final one holds floats;
// both are big-endian, as the scan reads them.
bool ReadBE(FILE *f, void *out, size_t bytes) {
  unsigned char b[8];
  if (fread(b, 1, bytes, f) != bytes) return false;
  unsigned char r[8];
  // The bytes are reversed unconditionally, which suits a little-endian host: 26 is stored as 00
  // 00 00 1A and becomes 1A 00 00 00 in memory. The local buffers hold 8 bytes, so bytes must
  // never exceed 8.
  for (size_t i = 0; i < bytes; i++) r[i] = b[bytes - 1 - i];
  std::memcpy(out, r, bytes);
  return true;
}

bool WriteBE(FILE *f, const void *in, size_t bytes) {
  unsigned char b[8], r[8];
  std::memcpy(b, in, bytes);
  for (size_t i = 0; i < bytes; i++) r[i] = b[bytes - 1 - i];
  return fwrite(r, 1, bytes, f) == bytes;
}

// Reads one entry of the intermediate (double) database.
short ReadDoubleEntry(FILE *f, int32_t longest, LoopDatabaseEntry *e) {
  int32_t n = 0, mark = 0;
  double resolution = 0;
  char name[8];
  // The length is checked against the header's longest entry before anything is allocated from it,
  // so a damaged count cannot ask for a huge buffer.
  if (fread(name, 1, 8, f) != 8 || !ReadBE(f, &n, 4) || !ReadBE(f, &resolution, 8) || n < 1 || n > longest ||
      !std::isfinite(resolution))
    return Refuse(kDamaged);
  std::memcpy(e->name, name, 8);
  e->count = n;
  e->resolution = float(resolution);
  // The padding has to be read along with the letters or the coordinates would start at the wrong
  // byte: 5 residues take 8 bytes, 8 residues take 16. Only the first n bytes are kept as the
  // sequence.
  std::vector<char> bytes(size_t(LoopSequenceBytes(n)));
  if (fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return Refuse(kDamaged);
  e->sequence.assign(bytes.begin(), bytes.begin() + n);
  e->points.resize(size_t(n) * 4);
  for (Point3D &p : e->points)
    if (!ReadBE(f, &p.x, 8) || !ReadBE(f, &p.y, 8) || !ReadBE(f, &p.z, 8)) return Refuse(kDamaged);
  // The end mark shows that reader and file are still in step; a wrong length or lost bytes would
  // normally put something else here.
  if (!ReadBE(f, &mark, 4) || mark != kLoopDatabaseEndMark) return Refuse(kDamaged);
  return 0;
}

short WriteDoubleEntry(FILE *f, const LoopDatabaseEntry &e) {
  double resolution = e.resolution;
  bool ok = fwrite(e.name, 1, 8, f) == 8 && WriteBE(f, &e.count, 4) && WriteBE(f, &resolution, 8);
  // The buffer starts out as zeros, so copying the letters in leaves the padding the reader
  // expects behind them.
  std::vector<char> bytes(size_t(LoopSequenceBytes(e.count)), 0);
  std::copy(e.sequence.begin(), e.sequence.end(), bytes.begin());
  ok = ok && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  for (const Point3D &p : e.points) ok = ok && WriteBE(f, &p.x, 8) && WriteBE(f, &p.y, 8) && WriteBE(f, &p.z, 8);
  const int32_t mark = kLoopDatabaseEndMark;
  return ok && WriteBE(f, &mark, 4) ? 0 : 1;
}

// Results are written aside and renamed over the old file only when whole:
// a full disk keeps the old file.  Closes f; 0, or 1 when !ok or the write failed.
short CloseResult(FILE *f, const std::string &temp, const std::string &path, bool ok) {
  // When ok is false the temporary file is removed and the answer is 1 as well. Callers therefore
  // test their own state too before showing a write error, so that a failure already reported is
  // not reported twice.
  if (ok) return FinishReplacement(f, temp, path.c_str());
  fclose(f);
  unlink(temp.c_str());
  return 1;
}

// Copies the database source entry by entry into target, each entry passed
// through edit first (which may stop the copy with 1).  0, or 1 refused.
template <typename Edit>
short CopyLoopDatabase(const char *source, const char *target, Edit edit) {
  LoopDatabase db;
  if (OpenLoopDatabase(DataFile(source).c_str(), &db, false) != 0) return 1;
  const std::string targetPath = DataFile(target);
  std::string temp;
  FILE *out = OpenReplacement(targetPath.c_str(), &temp);
  if (!out) {
    CloseLoopDatabase(&db);
    return Refuse("Can't open result file");
  }
  // The source's count can be written up front because no entry can be skipped: each one is copied
  // or the whole copy fails.
  short failed = WriteLoopDatabaseHeader(out, db.count, db.longest);
  LoopDatabaseEntry e;
  for (int32_t j = 0; j < db.count && !failed; j++) {
    // No message is needed here, since the reader shows its own and edit is expected to do the
    // same before it answers 1.
    if (ReadLoopDatabaseEntry(&db, &e) != 0 || edit(e) != 0) {
      failed = 1;
      break;
    }
    if (WriteLoopDatabaseEntry(out, e) != 0) failed = Refuse("Can't write DB");
  }
  CloseLoopDatabase(&db);
  if (CloseResult(out, temp, targetPath, !failed) && !failed) failed = Refuse("Can't write DB");
  return failed;
}

}  // namespace

short AppendToLoopDatabase(short layer) {
  if (layer < 0 || layer >= kLayerSlots || !layerTable[layer].groups) return 1;
  const Layer &L = layerTable[layer];
  const std::string path = DataFile("_loopDB_");
  long count = 0;
  int longest = 0;
  FILE *f = fopen(path.c_str(), "r+");
  if (f && !ReadTextHeader(f, &count, &longest)) {
    // The big-endian database has the same name: never overwritten here.
    fclose(f);
    return Refuse("The '_loopDB_' of the '_stuff_' directory is not a text loop DB");
  }
  // The peptide is measured before a missing database is created, so a refused layer leaves no
  // empty file behind.
  const int n = LeadingPeptide(L);
  if (n < 4) {
    if (f) fclose(f);
    std::string text = std::string(L.name) + " cannot be added to loop DB because it does not start with a peptidic "
                                             "chain of at least 4 aa";
    return Refuse(text.c_str());
  }
  if (!f) {
    f = fopen(path.c_str(), "w+");
    if (!f) return Refuse("Can't open result file");
    WriteTextHeader(f, 0, 0);
  }
  // Besides moving to the end, this seek is required by C between reading the header and writing
  // to the same stream.
  fseek(f, 0, SEEK_END);
  fprintf(f, "%s\n", L.name);
  for (int g = 0; g < n; g++) fputc(L.groups[g]->code, f);
  fprintf(f, "\n%6d\n", n);
  for (int g = 0; g < n; g++) {
    const Group *G = L.groups[g];
    const Point3D *a = GroupAtoms(G);
    // Glycine, a residue without a CB and one whose CB is missing all get 99.999 three times, so
    // each residue line still has twelve numbers.
    Point3D cb = (G->code != 'G' && G->atomCount > kCB && !IsMissing(a[kCB])) ? a[kCB] : Point3D{99.999, 99.999, 99.999};
    const Point3D order[4] = {a[kN], a[kCA], cb, a[kC]};
    for (int k = 0; k < 4; k++)
      fprintf(f, "%7.3f %7.3f %7.3f%c", order[k].x, order[k].y, order[k].z, k == 3 ? '\n' : ' ');
  }
  // The header is replaced after the entry has been added. With 12 entries of at most 40 residues,
  // appending one of 55 turns the header into 13 and 55.
  fseek(f, 0, SEEK_SET);
  WriteTextHeader(f, count + 1, n > longest ? n : longest);
  return fclose(f) == 0 ? 0 : Refuse("Can't write DB");
}

short ConvertLoopDatabaseText() {
  FILE *in = OpenRegularFile(DataFile("_loopDB_").c_str());
  if (!in) return Refuse("Can't find '_loopDB_' in the '_stuff_' directory");
  long count = 0;
  int longest = 0;
  // The count must fit the int32 of the binary header. The cap on the longest entry is the same as
  // in ConvertLoopDatabaseToFloat, so a file written here is not refused there for its length.
  if (!ReadTextHeader(in, &count, &longest) || count > 0x7FFFFFFF || longest > 100000) {
    fclose(in);
    return Refuse(kDamaged);
  }
  const std::string outPath = DataFile("_loopDB_.bin");
  std::string temp;
  FILE *out = OpenReplacement(outPath.c_str(), &temp);
  if (!out) {
    fclose(in);
    return Refuse("Can't open result file");
  }
  const int32_t header[4] = {1, kLoopDatabaseVersion, int32_t(count), int32_t(longest)};
  bool ok = true;
  for (int32_t w : header) ok = ok && WriteBE(out, &w, 4);
  // A tick is a sixtieth of a second, so progress is shown about once a second, not for each
  // entry.
  unsigned long nextProgress = TickCount() + 60;
  char line[kLineSize];
  long written = 0;
  for (long j = 0; j < count && ok; j++) {
    if (TickCount() >= nextProgress) {
      ShowProgress(kProgressLoops, double(count), double(j));
      nextProgress = TickCount() + 60;
    }
    LoopDatabaseEntry e;
    char layerName[kLineSize] = "", sequence[kLineSize] = "";
    int n = 0;
    if (ReadTextLine(in, layerName) != 0 || ReadTextLine(in, sequence) != 0 || ReadTextLine(in, line) != 0 ||
        sscanf(line, "%d", &n) != 1 || n < 1 || n > longest) {
      ok = false;
      Refuse(kDamaged);
      break;
    }
    // The sequence and the residue count are stored separately in the text and must agree, because
    // n letters are copied from the sequence below.
    if (int(std::strlen(sequence)) != n) {
      ok = false;
      Refuse(kDamaged);
      break;
    }
    // Code upper case, a chain that is not a letter or digit written '_'.
    for (int i = 0; i < 4; i++) e.name[i] = char(std::toupper((unsigned char)(layerName[i] ? layerName[i] : '_')));
    // A name shorter than the 4-character code counts as damage. Clearing ok skips the residue
    // loop, and the check after it shows the message.
    if (std::strlen(layerName) < 4) ok = false;
    // The fifth character of the layer name is the chain: "1abcA" gives "1ABCA", while "1abc" and
    // "1abc-" both give "1ABC_". The three bytes after it stay zero from the entry's initialiser.
    const char chain = std::strlen(layerName) > 4 ? layerName[4] : ' ';
    e.name[4] = std::isalnum((unsigned char)chain) ? chain : '_';
    e.count = n;
    e.sequence.assign(sequence, sequence + n);
    e.points.resize(size_t(n) * 4);
    for (int r = 0; r < n && ok; r++) {
      double v[12];
      if (ReadTextLine(in, line) != 0 ||
          sscanf(line, "%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                 &v[8], &v[9], &v[10], &v[11]) != 12) {
        ok = false;
        break;
      }
      // The text holds N, CA, CB, C; the database N, CA, C, CB.
      e.points[size_t(r) * 4 + 0] = {v[0], v[1], v[2]};
      e.points[size_t(r) * 4 + 1] = {v[3], v[4], v[5]};
      e.points[size_t(r) * 4 + 3] = {v[6], v[7], v[8]};
      e.points[size_t(r) * 4 + 2] = {v[9], v[10], v[11]};
    }
    if (!ok) {
      Refuse(kDamaged);
      break;
    }
    // The question comes after the whole entry has been read, so cancelling it leaves the input at
    // the start of the next entry.
    double resolution = 0;
    char title[32];
    snprintf(title, sizeof title, "%.5s", e.name);
    if (AskReal("Resolution for", title, &resolution) != 0) continue;  // cancelled: the entry is left out
    e.resolution = float(resolution);
    ok = WriteDoubleEntry(out, e) == 0;
    if (!ok) Refuse("Can't write DB");
    written++;
  }
  fclose(in);
  // Entries left out: the header counts the ones written.
  if (ok && written != count) {
    // Byte 8 is the third header word, after the leading 1 and the version. With 10 entries read
    // and 2 cancelled, 8 is written there. The longest length is left alone: it may then be larger
    // than needed, but it remains a valid upper limit.
    fseek(out, 8, SEEK_SET);
    int32_t w = int32_t(written);
    ok = WriteBE(out, &w, 4);
  }
  if (CloseResult(out, temp, outPath, ok) && ok) ok = Refuse("Can't write DB") == 0;
  DisposeProgressWindow();
  return ok ? 0 : 1;
}

short ConvertLoopDatabaseToFloat() {
  FILE *in = OpenRegularFile(DataFile("_loopDB_.bin").c_str());
  if (!in) return Refuse("Can't find '_loopDB_' in the '_stuff_' directory");
  int32_t header[4] = {};
  bool ok = true;
  for (int32_t &w : header) ok = ok && ReadBE(in, &w, 4);
  // These limits are checked before the lengths are used: ReadDoubleEntry accepts no entry longer
  // than header[3], so one entry never needs more than 400000 points.
  if (!ok || header[2] < 0 || header[3] < 1 || header[3] > 100000) {
    fclose(in);
    return Refuse(kDamaged);
  }
  if (header[1] != kLoopDatabaseVersion) {
    fclose(in);
    ShowMessageNumber("Bad version of loop DB: ", header[1], false);
    return 1;
  }
  const std::string outPath = DataFile("_loopDB_.flt");
  std::string temp;
  FILE *out = OpenReplacement(outPath.c_str(), &temp);
  if (!out) {
    fclose(in);
    return Refuse("Can't open result file");
  }
  ok = WriteLoopDatabaseHeader(out, header[2], header[3]) == 0;
  LoopDatabaseEntry e;
  for (int32_t j = 0; j < header[2] && ok; j++) {
    // The same entry object serves every round; ReadDoubleEntry sets its name, count, resolution,
    // letters and points anew each time.
    ok = ReadDoubleEntry(in, header[3], &e) == 0;
    if (ok && WriteLoopDatabaseEntry(out, e) != 0) ok = Refuse("Can't write DB") == 0;
  }
  fclose(in);
  if (CloseResult(out, temp, outPath, ok) && ok) ok = Refuse("Can't write DB") == 0;
  return ok ? 0 : 1;
}

short WriteLoopDatabaseIndex() {
  LoopDatabase db;
  if (OpenLoopDatabase(DataFile("_loopDB_.flt").c_str(), &db, false) != 0) return 1;
  const std::string path = DataFile("loopDBindex.txt");
  std::string temp;
  FILE *out = OpenReplacement(path.c_str(), &temp);
  if (!out) {
    CloseLoopDatabase(&db);
    return Refuse("Can't write index");
  }
  LoopDatabaseEntry e;
  short failed = 0;
  for (int32_t j = 0; j < db.count && !failed; j++) {
    failed = ReadLoopDatabaseEntry(&db, &e);
    // One line per entry in file order, without the chain letter and with repeated codes kept, so
    // that line j belongs to entry j. SetLoopDatabaseResolutions depends on the same order.
    if (!failed && fprintf(out, "%c%c%c%c\n", e.name[0], e.name[1], e.name[2], e.name[3]) < 0)
      failed = Refuse("Can't write index");
  }
  CloseLoopDatabase(&db);
  if (CloseResult(out, temp, path, !failed) && !failed) failed = Refuse("Can't write index");
  return failed;
}

short SetLoopDatabaseResolutions() {
  FILE *resolutions = OpenRegularFile(DataFile("loopDBindex.resol").c_str());
  if (!resolutions) return Refuse("Can't read resolutions");
  short failed = CopyLoopDatabase("_loopDB_.flt", "_loopDB_.xxx", [&](LoopDatabaseEntry &e) -> short {
    float r = 0;
    // One number is taken per entry, in database order, and line breaks count as any other white
    // space. The file must hold numbers only: a code such as "1ABC" would be read as 1 and stop
    // the next read at "ABC". Too few numbers, or one outside 0 to below 100, abandons the copy.
    // The finite test is needed because the scan also accepts "nan" and "inf".
    if (fscanf(resolutions, "%f", &r) != 1 || !std::isfinite(r) || r < 0 || r >= 100) return Refuse("Can't read resolutions");
    e.resolution = r;
    return 0;
  });
  fclose(resolutions);
  return failed;
}

short AppendSelectedPhiPsi() {
  const short layer = controlLayer;
  if (layer < 0 || layer >= kLayerSlots || !layerTable[layer].groups) return 1;
  const Layer &L = layerTable[layer];
  std::vector<uint16_t> chosen;
  // Group 0 is left out because the first residue has no phi. The upper limit of 16 also keeps the
  // line within the kLoopTableEntries pairs a table row can have.
  for (uint16_t g = 1; g <= 16 && g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) chosen.push_back(g);
  FILE *f = fopen(DataFile("_angles_").c_str(), "a");
  if (!f) return Refuse("Can't open result file");
  // Letter, blank, four-digit count and blank fill columns 0 to 6, so the angle pairs begin at
  // column 7, where ReadLoopTableRows expects them. The letter is always 'A', whatever the groups
  // are.
  fprintf(f, "%c %4d ", 'A', int(chosen.size()));
  for (uint16_t g : chosen) {
    double phi = 0, psi = 0;
    GetPhiPsi(layer, g, &phi, &psi);
    fprintf(f, "%6.1f%6.1f", phi, psi);
  }
  fputc('\n', f);
  return fclose(f) == 0 ? 0 : 1;
}

int16_t CountLoopClashes(short layer) {
  const Layer &L = layerTable[layer];
  int count = 0;
  // The sum is formed in 32 bits so that it cannot wrap round. loopFirstGroup and loopGroupSpan
  // must already describe the loop being counted.
  const uint32_t end = uint32_t(loopFirstGroup) + loopGroupSpan;
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (G->code > 'Y' || G->atomCount <= kCA) continue;
    const bool gly = G->code == 'G';
    if (!gly && G->atomCount <= kCB) continue;
    const Point3D mine = GroupAtoms(G)[gly ? kCA : kCB];
    if (IsMissing(mine)) continue;
    for (uint32_t u = loopFirstGroup; u < end && u < L.groupCount; u++) {
      if (u == g || L.groups[u]->atomCount <= kCA) continue;
      const Point3D ca = GroupAtoms(L.groups[u])[kCA];
      // The limits are squares: 8.41 is 2.9 squared and 11.56 is 3.4 squared. A CB 3.3 A from a
      // loop CA gives 10.89 and counts, while a glycine CA at that distance does not. Two loop
      // groups can count twice, once from each one's side.
      if (!IsMissing(ca) && Dist2(ca, mine) < (gly ? 8.41 : 11.56)) count++;
    }
  }
  return int16_t(count > 32767 ? 32767 : count);
}

void FitLoopSidechain(short layer, uint16_t group, bool closestToSaved) {
  Layer &L = layerTable[layer];
  if (group >= L.groupCount) return;
  Group *G = L.groups[group];
  const char letter = char(G->code);
  if (letter < 'A' || letter > 'Z' || G->atomCount <= kCB) return;
  const int rotamers = rotamerIndex[letter - 'A'].count;
  Point3D *a = GroupAtoms(G);
  // Each trial writes its rotamer straight into the group, so the atoms from CB onwards are kept
  // first. They are the reference for the closest mode and also what is put back when no rotamer
  // can be placed.
  const std::vector<Point3D> saved(a + kCB, a + G->atomCount);
  if (closestToSaved) G->flags &= ~uint32_t(kGroupRebuiltSideChain);
  std::vector<Point3D> best = saved;
  double bestDistance = 1e300;
  long bestScore = 0;
  bool have = false;
  for (int k = 0; k < rotamers; k++) {
    if (PlaceRotamer(G, letter, k) != 0) continue;
    if (closestToSaved) {
      double sum = 0;
      // Atoms missing on either side add nothing to the sum. If all the saved ones are missing,
      // every sum is 0 and the first rotamer that can be placed wins, because a later equal sum
      // does not replace it.
      for (size_t i = 0; i < saved.size(); i++)
        if (!IsMissing(saved[i]) && !IsMissing(a[kCB + i])) sum += Dist2(saved[i], a[kCB + i]);
      if (sum < bestDistance) {
        bestDistance = sum;
        best.assign(a + kCB, a + G->atomCount);
      }
      continue;
    }
    long contacts = 0, hbonds = 0, stored = 0;
    FindBadContacts(layer, group, 0, L.groupCount, nullptr, &stored, &contacts);
    ComputeGroupHBonds(layer, group, 0, L.groupCount, nullptr, &stored, &hbonds);
    // A bad contact weighs as much as two H-bonds: 3 contacts with 1 H-bond score 5 and lose to 2
    // contacts without any, which score 4. Both counts run over the whole layer as it stands, so
    // the outcome depends on which neighbours have been placed already.
    const long score = 2 * contacts - hbonds;
    // The have flag is needed because the initial 0 is not a real score; without it, a group whose
    // rotamers all score above 0 would keep its old side chain.
    if (!have || score <= bestScore) {
      have = true;
      bestScore = score;
      best.assign(a + kCB, a + G->atomCount);
    }
  }
  // The group still holds the last rotamer tried, so the winner has to be copied back.
  std::copy(best.begin(), best.end(), a + kCB);
}

void ApplyLoopHit(const LoopHit &hit) {
  const short layer = loopLayer;
  const uint16_t first = loopFirstGroup, span = loopGroupSpan, end = uint16_t(first + span);
  Layer &L = layerTable[layer];
  if (!L.groups || end >= L.groupCount) return;
  if (BuildLoopFromEntries(layer, first, span, hit.positions) != 0) return;
  // The anchor at first is included, since its psi turns with the loop and its O must follow. Side
  // chains are left to the caller.
  for (uint16_t g = first; g < end; g++) RebuildCarbonylO(layer, g);
}

namespace {

// Builds candidate j: its loop and, from both ends inwards, its side chains.
void BuildCandidate(short layer, uint16_t first, uint16_t last, const LoopHit &hit) {
  ApplyLoopHit(hit);
  // For groups 10 to 14 the order is 10, 14, 11, 13, 12. The middle group is fitted once, and
  // signed counters let hi drop below 0 when the loop starts at group 0.
  for (int lo = first, hi = last; lo <= hi; lo++, hi--) {
    FitLoopSidechain(layer, uint16_t(lo), false);
    if (hi != lo) FitLoopSidechain(layer, uint16_t(hi), false);
  }
}

}  // namespace

short QuarnelLigation(short layer, uint16_t first, uint16_t span, LoopHit *hits) {
  Layer &L = layerTable[layer];
  const uint16_t last = uint16_t(first + span - 1);
  printf("Quarnel:  Number of Ligations found: %d\n", int(loopsFoundCount));
  if (!L.groups || uint32_t(first) + span >= L.groupCount) return 1;
  // ApplyLoopHit and CountLoopClashes take the loop from these globals, so they must be set before
  // the first candidate is built.
  loopLayer = layer;
  loopFirstGroup = first;
  loopGroupSpan = span;
  const uint32_t n = loopsFoundCount < uint32_t(kLoopMaxHits) ? loopsFoundCount : uint32_t(kLoopMaxHits);
  int chosen = -1;
  for (uint32_t j = 0; j < n; j++) {
    LoopHit &h = hits[j];
    BuildCandidate(layer, first, last, h);
    h.clashes = CountLoopClashes(layer);
    h.threadingEnergy = 0;
    if (ComputeThreadingEnergy(layer, layer, 0, 1) == 0 && L.energy) h.threadingEnergy = L.energy->energyTotals[0];
    // The hydrogens still belong to the previous candidate; marking them stale makes the energy
    // set-up place them on the atoms just built.
    L.flags |= kLayerHydrogensStale;
    // The surroundings are chosen once, around the first candidate, and marked for the force
    // field. Later candidates are rated against the same groups, which keeps their energies
    // comparable. The layer's selection is replaced on the way.
    if (j == 0) {
      SelectGroupIndexRange(layer, first, last);
      SelectNeighborsWithin(layer, 15.0);
      CopyGroupFlag(layer, kGroupSelected, kGroupForceField2);
    }
    h.forceFieldEnergy = ComputeEnergy(layer, first, uint16_t(last + 1),
                                       kEnergyMarkedOnly | kEnergyRestore | kEnergyPrepare | kEnergyCoulomb |
                                           kEnergyLennardJones);
    printf("QORTA: loop %4d: clash=%4d FF=%13.1f PP=%6.2f\n", int(j), h.clashes, h.forceFieldEnergy,
           h.threadingEnergy);
    h.acceptable = h.clashes < 5;
    // For a span of 8 the energy must be below 8000. A candidate with 2 clashes and 9500 keeps its
    // acceptable mark but is not chosen; one with 4 clashes and 7200 is, and a later one with
    // exactly 7200 does not displace it. An energy that is not a number fails the comparison and
    // is never chosen.
    if (h.acceptable && h.forceFieldEnergy < span * 1000.0f &&
        (chosen < 0 || h.forceFieldEnergy < hits[chosen].forceFieldEnergy))
      chosen = int(j);
  }
  // This also covers an empty list. After a failed run the last candidate tried is still built in
  // the layer.
  if (chosen < 0) {
    printf("Quarnel: all loops are bad; continuing CSP with larger segment\n");
    loopsFoundCount = 0;
    return 1;
  }
  const LoopHit &c = hits[chosen];
  printf("Quarnel: ACCEPTING loop %4d: clash=%4d FF=%13.1f PP=%6.2f\n", chosen, c.clashes, c.forceFieldEnergy,
         c.threadingEnergy);
  printf("QORTA:    =========\n");
  // The layer holds candidate n - 1 when the loop ends, so only an earlier winner has to be built
  // again.
  if (uint32_t(chosen) + 1 != n) {
    BuildCandidate(layer, first, last, c);
    // The last rating placed the loop's hydrogens on another candidate.
    DropLoopHydrogens(layer, first, uint16_t(last + 1));
  }
  // The marked range includes the anchor at first but stops before the C-terminal anchor, matching
  // the groups that were rebuilt.
  for (uint16_t g = first; g <= last; g++) {
    const Group *G = L.groups[g];
    if (!L.atomRecords || !L.atomRecords[g]) continue;
    for (int i = 0; i < G->atomCount; i++) L.atomRecords[g][i].bFactor = kNoBFactor;
  }
  return 0;
}
