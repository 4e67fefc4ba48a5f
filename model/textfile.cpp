// Text files read whole, cut into lines, and kept while they stay the same.
#include "model/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include "model/fileidentity.h"
#include "model/textutil.h"

namespace {

struct KeptFile {
  FileIdentity identity;
  bool trusted = false;  // a regular file, settled when it was read
  TextLines lines;
};

}  // namespace

void SplitTextLines(const char *data, size_t size, TextLines *lines) {
  lines->text.clear();
  lines->starts.clear();
  lines->sizes.clear();
  lines->text.reserve(size + size / 16 + 1);
  size_t pos = 0;
  while (pos < size) {
    // A line's end is looked for among its first kLineSize - 1 characters
    // and the one after them; without one there, they are a piece.
    size_t begin = pos, n;
    size_t window = std::min(size - pos, size_t(kLineSize));
    const char *p = data + pos;
    const char *lf = static_cast<const char *>(memchr(p, '\n', window));
    const char *cr = static_cast<const char *>(memchr(p, '\r', lf ? size_t(lf - p) : window));
    if (cr) {
      n = size_t(cr - p);
      pos += n + 1;
      if (pos < size && data[pos] == '\n') pos++;
    } else if (lf) {
      n = size_t(lf - p);
      pos += n + 1;
    } else {
      // An over-long line's piece, or the unterminated last line.
      n = window == size_t(kLineSize) ? size_t(kLineSize - 1) : window;
      pos += n;
    }
    const char *line = data + begin;
    const void *nul = memchr(line, 0, n);
    lines->starts.push_back(lines->text.size());
    lines->sizes.push_back(nul ? size_t(static_cast<const char *>(nul) - line) : n);
    lines->text.append(line, n);
    lines->text.push_back(0);
  }
}

const TextLines *KeptTextLines(const char *path) {
  static std::map<std::string, KeptFile> kept;
  struct stat st;
  bool known = stat(path, &st) == 0;
  auto found = kept.find(path);
  if (known && found != kept.end() && found->second.trusted && SameFileVersion(found->second.identity, IdentityOfStatus(st)))
    return &found->second.lines;
  // Read straight into one block: no stream and its buffer for a file
  // read whole.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (found != kept.end()) kept.erase(found);
    return nullptr;
  }
  KeptFile &k = kept[path];
  // The identity of what is read, taken before the reading: a change while
  // it is read gives the next look another.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) k.identity = IdentityOfStatus(st);
  k.trusted = regular && SettledVersion(k.identity);
  std::string bytes;
  size_t used = 0;
  bytes.resize(regular && st.st_size > 0 ? size_t(st.st_size) + 1 : 16384);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t got = read(fd, &bytes[used], bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) k.trusted = false;
    if (got <= 0) break;
    used += size_t(got);
  }
  close(fd);
  bytes.resize(used);
  SplitTextLines(bytes.data(), bytes.size(), &k.lines);
  return &k.lines;
}
