// Text files read whole: the lines cut as the line reader cuts them, and a
// kept file read again once it changed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>
#include "model/textfile.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/keptfiles.h"

namespace {

// Every line ReadTextLine reads from the bytes, as the C strings it gives.
std::vector<std::string> ReadTextLines(const std::string &bytes) {
  FILE *f = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  std::vector<std::string> lines;
  char buf[kLineSize + 8];
  while (ReadTextLine(f, buf) == 0) lines.push_back(buf);
  fclose(f);
  return lines;
}

std::vector<std::string> SplitLines(const std::string &bytes) {
  TextLines t;
  SplitTextLines(bytes.data(), bytes.size(), &t);
  std::vector<std::string> lines;
  for (size_t i = 0; i < LineCount(t); i++) {
    TextLine l = LineAt(t, i);
    EXPECT_EQ(l.size, strlen(l.text)) << "line " << i;
    lines.push_back(std::string(l.text, l.size));
  }
  return lines;
}

TEST(SplitTextLines, CutAsTheLineReaderCuts) {
  std::string fits(kLineSize - 1, 'y'), over(kLineSize, 'z'), twice(2 * (kLineSize - 1), 'w');
  std::string nulInLong(2500, 'v');
  nulInLong[10] = 0;
  nulInLong[1500] = 0;
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"LF", "A\nB\n"},
      {"CR", "A\rB\r"},
      {"CR LF", "A\r\nB\r\n"},
      {"LF CR", "A\n\rB\n"},
      {"CR CR", "A\r\rB\r"},
      {"empty lines", "\n\nA\n\n\r\n\rB"},
      {"unterminated last line", "A\nC"},
      {"empty file", ""},
      {"a lone CR", "\r"},
      {"CR at the end", "A\r"},
      {"CR LF at the end", "A\r\n"},
      {"a NUL cuts the line", std::string("AB\0CD\nE\n", 8)},
      {"a NUL first", std::string("\0X\r\nY", 5)},
      {"a line that fits", fits + "\n" + fits + "\r\n" + fits + "\r" + fits},
      {"one character over", over + "\nnext\n"},
      {"one character over, CR LF", over + "\r\nnext"},
      {"one character over, unterminated", over},
      {"a line that fits, then CR LF", fits + "\r\n"},
      {"two full pieces", twice + "\n"},
      {"two full pieces, unterminated", twice},
      {"NULs in a long line", nulInLong + "\r\nlast"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitLines(c.bytes), ReadTextLines(c.bytes));
  }
}

class KeptTextFile : public testing::Test {
 protected:
  std::string folder = ScratchFolder("keptlines");

  // A first line, then some 64 KB of filler lines: a read of the file shows
  // in the bytes the process has read.
  static constexpr size_t kFillerSize = 1 << 16;
  static std::string Text(const std::string &first) {
    std::string text = first + "\n";
    while (text.size() < kFillerSize) text += std::string(63, 'x') + "\n";
    return text;
  }
  static void Write(const std::string &file, const std::string &first) {
    const std::string text = Text(first);
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  // The file's modification time an hour (plus seconds) back.
  static void Age(const std::string &file, long seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600 + seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  static std::string FirstLine(const std::string &file) {
    const TextLines *t = KeptTextLines(file.c_str());
    if (!t) return "(does not open)";
    return LineCount(*t) ? LineAt(*t, 0).text : "(empty)";
  }
};

// A settled file read a second time comes from the kept copy; once changed,
// however it changed, it is read again, even when what the change leaves
// (its inode, its size, its modification time) is what it was.
TEST_F(KeptTextFile, ChangedFileIsReadAgain) {
  const struct {
    const char *what;
    void (*change)(const std::string &path);
    const char *expected;
  } cases[] = {
      {"written over in place, same size, modification time put back",
       [](const std::string &p) {
         struct stat st;
         stat(p.c_str(), &st);
         Write(p, "second");
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         utimensat(AT_FDCWD, p.c_str(), times, 0);
       },
       "second"},
      {"written over in place, same size, another old time",
       [](const std::string &p) {
         Write(p, "second");
         Age(p, 7);
       },
       "second"},
      {"replaced by another file of the same size and time",
       [](const std::string &p) {
         struct stat st;
         stat(p.c_str(), &st);
         std::string other = p + ".new";
         Write(other, "second");
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         utimensat(AT_FDCWD, other.c_str(), times, 0);
         rename(other.c_str(), p.c_str());
       },
       "second"},
      {"grown in place", [](const std::string &p) { Write(p, "second, longer"); }, "second, longer"},
      {"removed", [](const std::string &p) { unlink(p.c_str()); }, "(does not open)"},
  };
  // One file per case, each settled as the shipped data files are: written,
  // given an old time, and left until its last change lies in the past.
  std::vector<std::string> paths;
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) {
    paths.push_back(folder + "/data" + std::to_string(i) + ".txt");
    Write(paths.back(), "first!");
    Age(paths.back(), 0);
  }
  ASSERT_TRUE(WaitUntilSettled(paths));
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) {
    SCOPED_TRACE(cases[i].what);
    const std::string &path = paths[i];
    EXPECT_EQ(FirstLine(path), "first!");
    int64_t before = BytesReadSoFar();
    ASSERT_GE(before, 0);
    EXPECT_EQ(FirstLine(path), "first!");
    EXPECT_LT(BytesReadSoFar() - before, int64_t(kFillerSize)) << "the file was read again, not kept";
    cases[i].change(path);
    before = BytesReadSoFar();
    EXPECT_EQ(FirstLine(path), cases[i].expected);
    if (std::string(cases[i].expected) != "(does not open)") {
      EXPECT_GE(BytesReadSoFar() - before, int64_t(kFillerSize)) << "the kept copy was given";
    }
  }
}

}  // namespace
