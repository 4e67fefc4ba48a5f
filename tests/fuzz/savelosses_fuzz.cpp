// The comparison a save over a layer's own file makes before its question:
// the input is split at its first NUL into the file's text and the text the
// save wrote; its first byte picks the blocks compared (the file's block in
// the low four bits, the written one in the high four).
#include <cstring>
#include <unordered_set>

#include "fuzz/harness.h"
#include "model/filelosses.h"

int FuzzSaveLosses(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  const SavedBlock blocks{data[0] & 15, data[0] >> 4};
  data++, size--;
  const uint8_t *split = static_cast<const uint8_t *>(memchr(data, 0, size));
  const size_t fileSize = split ? size_t(split - data) : size;
  const std::string file = FuzzWriteInput("source.pdb", data, fileSize);
  const std::string written =
      FuzzWriteInput("written.pdb", split ? split + 1 : data + size, split ? size - fileSize - 1 : 0);
  // A residue of the peptides the seeds hold counted as not selected.
  const std::unordered_set<std::string> unselected{SavedResidueKey('A', "2")};
  FileLosses losses;
  if (CompareSavedText(file.c_str(), written.c_str(), {blocks, SavedBlock{blocks.written, blocks.file}},
                       unselected, &losses) == 0)
    AnythingLost(losses);
  FuzzEnd();
  return 0;
}
