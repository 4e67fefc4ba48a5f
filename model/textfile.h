// Text files read whole and cut into lines as ReadTextLine cuts them, and the
// data files read that way once and kept while they stay the same file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line: its characters up to the first NUL (the whole line when it holds
// none), followed by a NUL in the text it points into.
struct TextLine {
  const char *text;
  size_t size;
};

// The lines of a text, in one block.
struct TextLines {
  std::string text;                  // every line, each followed by a NUL
  std::vector<size_t> starts, sizes; // where each line begins in text, its size
};
inline size_t LineCount(const TextLines &t) { return t.starts.size(); }
inline TextLine LineAt(const TextLines &t, size_t i) { return {t.text.data() + t.starts[i], t.sizes[i]}; }

// The lines ReadTextLine would read from these bytes, one for one: CR, LF or
// CR LF end a line, an unterminated last line is a line, and a line over
// kLineSize - 1 characters comes in pieces of that many.
void SplitTextLines(const char *data, size_t size, TextLines *lines);

// The lines of the file at path, read whole; null when it does not open.  A
// regular file is kept and read again only once its identity changed, so
// constant data files are read once however often a computation needs them;
// the lines stay valid until the next call for the same path.
const TextLines *KeptTextLines(const char *path);
