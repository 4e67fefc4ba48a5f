// Line readers, number text and path routines.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"

namespace {

// Runs the two line readers, the number conversions and the path routines on small tables of input
// and expected output. Both readers share one signature, so ReadAll can drive either of them over
// the same bytes and the tests can set the two results side by side. The other tests call their
// routine directly on a local buffer. Some routines also read global settings (labelDecimals,
// baseFolder, userFolder), which a test must set before the call, as the expected texts depend on
// them.
typedef short (*LineReader)(FILE *, char *);

// Every line a reader hands back from the bytes, and its last result.
std::vector<std::string> ReadAll(LineReader reader, const std::string &bytes, short *last) {
  FILE *f = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  std::vector<std::string> lines;
  char buf[kLineSize + 8];
  short r;
  // A result of 0 means a line was delivered; anything else ends the loop, and the buffer is then
  // not taken as a line.
  while ((r = reader(f, buf)) == 0) {
    lines.push_back(buf);
    // Bounds the loop should a reader never report the end: it stops at 101 lines, more than any
    // case here holds, and the comparison then fails instead of hanging.
    if (lines.size() > 100) break;
  }
  fclose(f);
  if (last) *last = r;
  return lines;
}

struct LineCase {
  const char *what;
  std::string bytes;
  std::vector<std::string> text, pdb;  // lines from ReadTextLine, ReadPDBLine
};

// For text, CR LF is one end but LF CR is two: "A\n\rB\n" gives A, an empty line and B. The PDB
// reader swallows further line-end characters only after the end of a line, so an empty line at
// the very start of the file still comes back from it.
TEST(LineReaders, LineEnds) {
  const LineCase cases[] = {
      {"LF", "A\nB\n", {"A", "B"}, {"A", "B"}},
      {"CR", "A\rB\r", {"A", "B"}, {"A", "B"}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}, {"A", "B"}},
      {"CR, LF then LF", "A\r\nB\n", {"A", "B"}, {"A", "B"}},
      {"LF CR is two ends for text", "A\n\rB\n", {"A", "", "B"}, {"A", "B"}},
      {"empty line", "A\n\nB\n", {"A", "", "B"}, {"A", "B"}},
      {"CR CR", "A\r\rB\r", {"A", "", "B"}, {"A", "B"}},
      {"mixed", "A\rB\nC\r\nD\n", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
      {"unterminated last line is kept", "A\nC", {"A", "C"}, {"A", "C"}},
      {"empty file", "", {}, {}},
      {"leading empty line", "\nA\n", {"", "A"}, {"", "A"}},
      // The PDB reader takes any run of line-end characters as one end.
      {"CR CR LF", "A\r\r\nB\r\r\n", {"A", "", "B", ""}, {"A", "B"}},
      {"empty line among CR LF lines", "A\r\n\r\nB\r\n", {"A", "", "B"}, {"A", "B"}},
      {"several empty lines", "A\n\n\n\r\n\rB", {"A", "", "", "", "", "B"}, {"A", "B"}},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(ReadTextLine, c.bytes, nullptr), c.text);
    EXPECT_EQ(ReadAll(ReadPDBLine, c.bytes, nullptr), c.pdb);
  }
}

TEST(LineReaders, OverlongLines) {
  std::string longLine(2500, 'x');
  longLine[0] = 'a';
  // Index 1023 is the first character that no longer fits, so it must open the second piece; the
  // 2500 characters come back as 1023 + 1023 + 454.
  longLine[1023] = 'b';
  longLine[2499] = 'z';
  // The text reader hands a long line back in pieces and loses nothing.
  short last;
  auto pieces = ReadAll(ReadTextLine, longLine + "\nnext\n", &last);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].size(), 1023u);
  EXPECT_EQ(pieces[1][0], 'b');
  EXPECT_EQ(pieces[0] + pieces[1] + pieces[2], longLine);
  EXPECT_EQ(pieces[3], "next");
  EXPECT_EQ(last, 1);
  // The PDB reader cuts an over-long line to what fits and reads on after it;
  // so does it with an unterminated last line.
  auto lines = ReadAll(ReadPDBLine, "ATOM\n" + longLine + "\r\nnext", &last);
  EXPECT_EQ(lines, (std::vector<std::string>{"ATOM", longLine.substr(0, 1023), "next"}));
  EXPECT_EQ(last, 1);
  // 1023 characters and a line end still make one line.
  std::string fits(1023, 'y');
  EXPECT_EQ(ReadAll(ReadPDBLine, fits + "\n", nullptr), std::vector<std::string>{fits});
  EXPECT_EQ(ReadAll(ReadTextLine, fits + "\n", nullptr), std::vector<std::string>{fits});
}

// Fixed columns can be read past the end of a short line: the unused part holds blanks, not what
// the buffer held before. The dots stand for such leftovers, and the terminator still follows
// "END".
TEST(LineReaders, PDBColumnsAreBlankedFirst) {
  FILE *f = tmpfile();
  fputs("END\n", f);
  rewind(f);
  char buf[kLineSize];
  memset(buf, '.', sizeof buf);
  ASSERT_EQ(ReadPDBLine(f, buf), 0);
  EXPECT_STREQ(buf, "END");
  EXPECT_EQ(buf[5], ' ');
  EXPECT_EQ(buf[57], ' ');
  EXPECT_EQ(buf[63], ' ');
  fclose(f);
}

// Halves round away from zero, even where the stored double lies just below the half: 0.95 to one
// decimal is "1.0", and the exact tie 0.125 gives "0.13". A negative value that rounds to zero
// keeps its sign. Decimal counts of 0 and 7 both give three decimals.
TEST(NumberText, RealToText) {
  struct { double x; short decimals; const char *text; } cases[] = {
      {0.125, 2, "0.13"},     {1.9996, 3, "2.000"},  {-0.04, 1, "-0.0"},  {0.0, 3, "0.000"},
      {2.25, 1, "2.3"},       {99.996, 2, "100.00"}, {-3.5, 7, "-3.500"}, {-3.5, 0, "-3.500"},
      {1.05, 1, "1.1"},       {12345.6789, 2, "12345.68"}, {-0.0005, 3, "-0.001"},
      {0.95, 1, "1.0"},       {-9.9996, 3, "-10.000"}, {3000000000.5, 1, "3000000000.5"},
      {7, 2, "7.00"},
  };
  char buf[64];
  for (auto &c : cases) {
    RealToText(c.x, buf, c.decimals);
    EXPECT_STREQ(buf, c.text) << c.x << " with " << c.decimals;
  }
}

TEST(NumberText, IntegersAndAppending) {
  struct { int n; const char *text; } cases[] = {
      {-120, "-120"}, {0, "0"}, {7, "7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  char buf[64];
  for (auto &c : cases) {
    IntToText(c.n, buf);
    EXPECT_STREQ(buf, c.text);
  }
  strcpy(buf, "d = ");
  // AppendReal takes no count of decimals; it uses this setting, so 2.25 is appended as "2.3".
  // AppendInt then adds "-4" with no separator.
  labelDecimals = 1;
  AppendReal(buf, 2.25);
  AppendInt(buf, -4);
  EXPECT_STREQ(buf, "d = 2.3-4");
  // Leading blanks are skipped and reading stops at the first character that is no part of the
  // number; text without a number gives 0.
  EXPECT_EQ(TextToReal("  -1.800 rest"), -1.8);
  EXPECT_EQ(TextToReal("none"), 0);
  EXPECT_EQ(TextToReal(""), 0);
}

// The folder name "usrstuff" is replaced by userFolder as a whole, while other names are put under
// baseFolder; the match is exact, so "usrstuffx" is an ordinary name. An empty sub-folder drops
// its slash too, but an empty folder leaves two in a row.
TEST(Paths, MakeDataPath) {
  strcpy(baseFolder, "/opt/celvane");
  strcpy(userFolder, "/home/u/.qorta/usrstuff");
  struct { const char *folder, *sub, *file, *path; } cases[] = {
      {"_stuff_", "grmparam", "bonds.prm", "/opt/celvane/_stuff_/grmparam/bonds.prm"},
      {"_stuff_", "", "Rotolib.aa", "/opt/celvane/_stuff_/Rotolib.aa"},
      {"usrstuff", "", "Default.prf", "/home/u/.qorta/usrstuff/Default.prf"},
      {"usrstuff", "matrix", "blosum62", "/home/u/.qorta/usrstuff/matrix/blosum62"},
      {"usrstuff", "", "", "/home/u/.qorta/usrstuff/"},
      {"", "", "x.txt", "/opt/celvane//x.txt"},
      {"usrstuffx", "", "a", "/opt/celvane/usrstuffx/a"},
  };
  for (auto &c : cases) EXPECT_STREQ(MakeDataPath(c.folder, c.sub, c.file), c.path);
  baseFolder[0] = 0;
  EXPECT_STREQ(MakeDataPath("_stuff_", "", "default.PP"), "/_stuff_/default.PP");
  // The result is the shared pathBuffer itself, so a caller that needs a path beyond the next call
  // must copy it.
  EXPECT_EQ(MakeDataPath("_stuff_", "", "default.PP"), pathBuffer);
  // A path that does not fit is refused whole rather than cut to another name.
  std::string longName(kPathSize, 'n');
  EXPECT_STREQ(MakeDataPath("_stuff_", "", longName.c_str()), "");
}

// The folder comes back without its final slash, so "/c.pdb" and "c.pdb" both give an empty folder
// and cannot be told apart by it.
TEST(Paths, SplitPath) {
  struct { const char *path, *name, *folder; } cases[] = {
      {"/a/b/c.pdb", "c.pdb", "/a/b"}, {"c.pdb", "c.pdb", ""}, {"/c.pdb", "c.pdb", ""},
      {"/a/b/", "", "/a/b"},           {"", "", ""},
  };
  char name[kPathSize], folder[kPathSize];
  for (auto &c : cases) {
    SplitPath(c.path, name, folder);
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    SplitPath(c.path, name, nullptr);
    EXPECT_STREQ(name, c.name) << c.path;
  }
  // The name may be written over the path it is taken from, and a null folder means that part is
  // not wanted.
  char same[kPathSize] = "/x/y/z.seq";
  SplitPath(same, same, nullptr);
  EXPECT_STREQ(same, "z.seq");
}

// A dot counts only in the last path component, and not as its first character: ".pdb" becomes
// ".pdb.seq". The length matters as well: ".text" is no extension, so a new one is added after it,
// and stripping takes off two or three letters but leaves one or four.
TEST(Paths, Extensions) {
  struct { const char *path, *ext, *result; } replace[] = {
      {"x1.pdb", ".seq", "x1.seq"},   {"x1", ".seq", "x1.seq"},     {"x1.pdb", "", "x1"},
      {"/a.b/x1", ".pdb", "/a.b/x1.pdb"}, {".pdb", ".seq", ".pdb.seq"}, {"a.text", ".pdb", "a.text.pdb"},
  };
  char buf[kPathSize];
  for (auto &c : replace) {
    strcpy(buf, c.path);
    ReplaceExtension(buf, c.ext);
    EXPECT_STREQ(buf, c.result) << c.path;
  }
  struct { const char *path, *result; } strip[] = {
      {"a.b.gz", "a.b"}, {"file.text", "file.text"}, {"1abc.pdb", "1abc"}, {"ab.c", "ab.c"},
      {"name.ab", "name"}, {"x.y", "x.y"}, {"noext", "noext"}, {"/d.ir/file", "/d.ir/file"},
  };
  for (auto &c : strip) {
    strcpy(buf, c.path);
    StripExtension(buf);
    EXPECT_STREQ(buf, c.result) << c.path;
  }
}

TEST(Paths, FileExists) {
  std::string dir = ScratchFolder("fileexists");
  std::string file = dir + "/there.txt";
  FILE *f = fopen(file.c_str(), "w");
  fputs("x\n", f);
  fclose(f);
  EXPECT_EQ(FileExists(file.c_str()), 1);
  // The missing name lies in the same folder as the file just found, so the 0 comes from the file
  // and not from a bad folder.
  EXPECT_EQ(FileExists((dir + "/missing.txt").c_str()), 0);
}

}  // namespace
