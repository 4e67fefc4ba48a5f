// The comparison a save over a layer's own file makes before its question:
// the input is split at its first NUL into the file's text and the text the
// save wrote; its first byte picks the blocks compared (the file's block in
// the low four bits, the written one in the high four).  A second NUL ends
// the written text and asks for the file packed with gzip, as a .pdb.gz the
// layer was read from: the byte after it is the share (of 256) of the
// packed stream kept, 0 all of it.  A whole packed file compares as its
// text does, unless that text itself begins with gzip's magic bytes: read
// plain, it is taken for a packed file (and a damaged one).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "fuzz/harness.h"
#include "model/filelosses.h"

namespace {

bool SameLosses(const FileLosses &a, const FileLosses &b) {
  return a.waters == b.waters && a.hydrogens == b.hydrogens && a.models == b.models &&
         a.alternateAtoms == b.alternateAtoms && a.skippedAtoms == b.skippedAtoms &&
         a.skippedResidues == b.skippedResidues && a.unselectedAtoms == b.unselectedAtoms &&
         a.unselectedResidues == b.unselectedResidues && a.incompleteAtoms == b.incompleteAtoms &&
         a.incompleteResidues == b.incompleteResidues && a.partAtoms == b.partAtoms && a.records == b.records;
}

}  // namespace

int FuzzSaveLosses(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  const SavedBlock blocks{data[0] & 15, data[0] >> 4};
  data++, size--;
  const uint8_t *split = static_cast<const uint8_t *>(memchr(data, 0, size));
  const size_t fileSize = split ? size_t(split - data) : size;
  const uint8_t *writtenText = split ? split + 1 : data + size;
  size_t writtenSize = split ? size - fileSize - 1 : 0;
  const uint8_t *packing = static_cast<const uint8_t *>(memchr(writtenText, 0, writtenSize));
  if (packing) writtenSize = size_t(packing - writtenText);
  const std::string file = FuzzWriteInput("source.pdb", data, fileSize);
  const std::string written = FuzzWriteInput("written.pdb", writtenText, writtenSize);
  // A residue of the peptides the seeds hold counted as not selected.
  const std::unordered_set<std::string> unselected{SavedResidueKey('A', "2")};
  const std::vector<SavedBlock> pairs{blocks, SavedBlock{blocks.written, blocks.file}};
  FileLosses losses;
  const short compared = CompareSavedText(file.c_str(), written.c_str(), pairs, unselected, &losses);
  if (compared == 0) AnythingLost(losses);
  if (packing) {
    std::vector<uint8_t> packed = FuzzGzipped(data, fileSize);
    const uint8_t *end = data + size;
    const unsigned share = packing + 1 < end ? packing[1] : 0;
    const bool whole = share == 0;
    if (!whole) packed.resize(packed.size() * share / 256);
    const std::string gzip = FuzzWriteInput("source.pdb.gz", packed.data(), packed.size());
    FileLosses fromGzip;
    const short unpacked = CompareSavedText(gzip.c_str(), written.c_str(), pairs, unselected, &fromGzip);
    if (unpacked == 0) AnythingLost(fromGzip);
    const bool looksPacked = fileSize >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    if (whole && !looksPacked && (unpacked != compared || !SameLosses(losses, fromGzip))) {
      fprintf(stderr, "the file packed with gzip compares otherwise than its text\n");
      abort();
    }
  }
  FuzzEnd();
  return 0;
}
