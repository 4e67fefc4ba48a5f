// Reading and writing the preference file by walking the section tables.
#include "prefs/preffile.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/layers.h"
#include "model/notices.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/prefsections.h"
#include "model/replacefile.h"

namespace {

// The longest text setting (a folder path) fits whole.
constexpr size_t kPrefLineSize = 1024;

FILE *prefReadStream;
FILE *prefWriteStream;
char lineBuffer[kPrefLineSize];
long lineNumber;                 // of the line in lineBuffer, counted from 1
std::vector<long> ignoredLines;  // integer lines the reading refused, to be told once

// ---- Lines ------------------------------------------------------------------

// Consumes a line end begun by c: CR LF, CR or LF.
void ConsumeLineEnd(FILE *f, int c) {
  if (c != '\r') return;
  int next = getc(f);
  if (next != '\n' && next != EOF) ungetc(next, f);
}

// One line into lineBuffer.  CR, LF and CR LF each end a line, and one empty
// line directly after it belongs to the same end, so the blank line before a
// section header disappears whatever system wrote the file.  A line longer
// than the buffer keeps its start and is consumed to its end.  false when the
// line is missing (end of file before its line end).  "$" reads as empty.
bool ReadPrefLine() {
  FILE *f = prefReadStream;
  size_t n = 0;
  int c;
  for (;;) {
    c = getc(f);
    if (c == EOF) {
      lineBuffer[0] = 0;
      return false;
    }
    if (c == '\r' || c == '\n') break;
    if (n < kPrefLineSize - 1) lineBuffer[n++] = char(c);
  }
  lineBuffer[n] = 0;
  lineNumber++;
  ConsumeLineEnd(f, c);
  int next = getc(f);
  if (next == '\r' || next == '\n') {
    lineNumber++;  // the empty line is the file's all the same
    ConsumeLineEnd(f, next);
  } else if (next != EOF) {
    ungetc(next, f);
  }
  // "$" is how the empty text is written; a text that only begins with '$'
  // (a path such as $HOME/pdb) stays itself.
  if (lineBuffer[0] == '$' && lineBuffer[1] == 0) lineBuffer[0] = 0;
  return true;
}

// A header line: blank lines before it are skipped (no header is empty).
bool ReadHeaderLine() {
  bool present;
  do present = ReadPrefLine();
  while (present && lineBuffer[0] == 0);
  return present;
}

long LineInteger() { return strtol(lineBuffer, nullptr, 10); }

// The line as an integer within [low, high] when it is one whole: "1e308",
// "nan" or "12px" are not read as the number they begin with.  A line that
// is not is noted for the message after the reading.
bool WholeInteger(long low, long high, long *value) {
  errno = 0;
  char *end;
  long v = strtol(lineBuffer, &end, 10);
  bool digits = end != lineBuffer && isdigit((unsigned char)end[-1]);
  while (*end == ' ' || *end == '\t') end++;
  bool whole = digits && *end == 0 && errno == 0;
  if (whole && v >= low && v <= high) {
    *value = v;
    return true;
  }
  ignoredLines.push_back(lineNumber);
  return false;
}

// What an integer setting's storage holds (a 32-bit word is written signed,
// so both readings).  The dialogs' limits are not the file's: a value set
// elsewhere comes back as it was.
void IntegerRange(const SettingRow &row, long *low, long *high) {
  switch (row.type) {
    case kSetU8: *low = 0, *high = UINT8_MAX; break;
    case kSetI16: *low = INT16_MIN, *high = INT16_MAX; break;
    case kSetU16: *low = 0, *high = UINT16_MAX; break;
    default: *low = INT32_MIN, *high = long(UINT32_MAX); break;
  }
}

// Writes lineBuffer ("$" when empty) and '\n'.
void WriteLineBuffer() {
  fputs(lineBuffer[0] ? lineBuffer : "$", prefWriteStream);
  fputc('\n', prefWriteStream);
}

void WriteInteger(long n) {
  IntToText(int(int32_t(uint32_t(n))), lineBuffer);
  WriteLineBuffer();
}

// ---- Values -----------------------------------------------------------------

bool IsReal(const SettingRow &row) { return row.type == kSetFloat || row.type == kSetDouble; }

int64_t ToInteger(double v) {
  return std::isfinite(v) && std::fabs(v) < 9.2e18 ? int64_t(v) : 0;
}

bool IsPlainFileName(const char *text) {
  return text[0] && !strchr(text, '/') && !strstr(text, "..");
}

// Whether a line read may replace the setting.
bool Acceptable(PrefCheck check, const SettingRow &row) {
  long v;
  switch (check) {
    case kCheckNone: return true;
    case kCheckPixels: return WholeInteger(1, 32767, &v);
    case kCheckPort: return WholeInteger(0, 65535, &v);  // 0: not set
    case kCheckIPv4: return IsServerAddress(lineBuffer, row.capacity);
    case kCheckFileName: return IsPlainFileName(lineBuffer) && strlen(lineBuffer) < row.capacity;
    case kCheckNotEmpty: return lineBuffer[0] != 0;
  }
  return true;
}

void StoreText(const SettingRow &row, const char *text) {
  char *t = static_cast<char *>(SettingAddress(row));
  if (!t) return;
  size_t n = strlen(text);
  if (n > row.capacity - 1) n = row.capacity - 1;
  memcpy(t, text, n);
  t[n] = 0;
}

void ReadNumberLine(const PrefLine &line, const SettingRow &row) {
  if (!ReadPrefLine() || !Acceptable(line.check, row)) return;
  if (IsReal(row)) {
    SetSettingValue(row, TextToReal(lineBuffer));
    return;
  }
  long low, high, v;
  IntegerRange(row, &low, &high);
  if (line.check == kCheckNone && !WholeInteger(low, high, &v)) return;
  SetSettingValue(row, double(LineInteger()));
}

void WriteNumberLine(const SettingRow &row) {
  double v = SettingValue(row);
  if (IsReal(row)) {
    RealToText(v, lineBuffer, 3);
    WriteLineBuffer();
  } else {
    WriteInteger(long(ToInteger(v)));
  }
}

void WriteTextLine(const SettingRow &row) {
  const char *t = static_cast<const char *>(SettingAddress(row));
  size_t n = 0;
  // A line end inside the text would shift every later line.
  while (t && n < kPrefLineSize - 1 && n < row.capacity && t[n] && t[n] != '\n' && t[n] != '\r') {
    lineBuffer[n] = t[n];
    n++;
  }
  lineBuffer[n] = 0;
  WriteLineBuffer();
}

RGBColor *ColourOf(const SettingRow *row) {
  return row ? static_cast<RGBColor *>(SettingAddress(*row)) : nullptr;
}

// Integer lines of a window's place, all present and whole numbers of
// pixels, or none is taken.
bool ReadIntegers(long *values, int count) {
  bool all = true;
  for (int i = 0; i < count; i++) {
    if (!ReadPrefLine() || !WholeInteger(-32768, 65535, &values[i])) all = false;
  }
  return all;
}

void ReadRow(const PrefLine &line) {
  const SettingRow *row = PrefSettingRow(line.setting);
  switch (line.encoding) {
    case kPrefNumber:
      if (row) ReadNumberLine(line, *row);
      else ReadPrefLine();
      break;
    case kPrefColour: {
      RGBColor scratch;
      RGBColor *c = ColourOf(row);
      ReadPrefColor(c ? c : &scratch);
      break;
    }
    case kPrefText:
      if (ReadPrefLine() && row && Acceptable(line.check, *row)) StoreText(*row, lineBuffer);
      break;
    case kPrefBit: {
      long v;
      if (ReadPrefLine() && WholeInteger(LONG_MIN, LONG_MAX, &v) && row && (v & 0xFF))
        SetSettingValue(*row, double(uint32_t(ToInteger(SettingValue(*row))) | line.bit));
      break;
    }
    case kPrefClearBits:
      if (row) SetSettingValue(*row, 0);
      if (const SettingRow *other = PrefSettingRow(line.other)) SetSettingValue(*other, 0);
      break;
    case kPrefReserved:
    case kPrefCopy:
      ReadPrefLine();
      break;
    case kPrefReservedColour: {
      RGBColor dropped;
      ReadPrefColor(&dropped);
      break;
    }
    case kPrefWindowRect: {
      long v[4];  // top, left, width, height
      if (!ReadIntegers(v, 4)) break;
      if (line.forceWidth) v[2] = line.forceWidth;
      if (line.forceHeight) v[3] = line.forceHeight;
      if (line.check == kCheckPixels && (v[2] < 1 || v[2] > 32767 || v[3] < 1 || v[3] > 32767)) {
        if (!line.forceWidth && (v[2] < 1 || v[2] > 32767)) ignoredLines.push_back(lineNumber - 1);
        if (!line.forceHeight && (v[3] < 1 || v[3] > 32767)) ignoredLines.push_back(lineNumber);
        break;
      }
      ClampWindowRect(line.place, short(v[1]), short(v[0]), (unsigned short)v[2],
                      (unsigned short)v[3]);
      break;
    }
    case kPrefStereoPlace: {
      long v[3];  // stereo top, width, height
      if (ReadIntegers(v, 3))
        ClampStereoPlace(line.place, short(v[0]), (unsigned short)v[1], (unsigned short)v[2]);
      break;
    }
    case kPrefViewSize: {
      WindowRect r = WindowPlaceOf(kGraphicWindowPlace, false);
      viewWidth = r.width = int16_t(uint16_t(pictureWidth));
      viewHeight = r.height = int16_t(uint16_t(pictureHeight));
      SetWindowPlace(kGraphicWindowPlace, false, r);
      break;
    }
    case kPrefStereoRule:
      if (hardwareStereo == 1 && stereoOn) stereoOn = 0;
      break;
  }
}

void WriteRow(const PrefLine &line) {
  const SettingRow *row = PrefSettingRow(line.setting);
  switch (line.encoding) {
    case kPrefNumber:
      if (row) WriteNumberLine(*row);
      break;
    case kPrefColour:
    case kPrefReservedColour: {
      RGBColor *c = ColourOf(row);
      WritePrefColor(c ? *c : RGBColor{0, 0, 0});
      break;
    }
    case kPrefText:
      if (row) WriteTextLine(*row);
      break;
    case kPrefBit:
      WriteInteger(row && (uint32_t(ToInteger(SettingValue(*row))) & line.bit) ? 1 : 0);
      break;
    case kPrefReserved:
      WriteInteger(long(line.fixed));
      break;
    case kPrefCopy:
      WriteLineBuffer();
      break;
    case kPrefWindowRect: {
      WindowRect r = WindowPlaceOf(line.place, false);
      WriteInteger(r.top);
      WriteInteger(r.left);
      WriteInteger(r.width);
      WriteInteger(r.height);
      break;
    }
    case kPrefStereoPlace: {
      WindowRect r = WindowPlaceOf(line.place, true);
      WriteInteger(r.top);
      WriteInteger(r.width);
      WriteInteger(r.height);
      break;
    }
    case kPrefClearBits:
    case kPrefViewSize:
    case kPrefStereoRule:
      break;
  }
}

// ---- Sections ---------------------------------------------------------------

typedef short (*SectionReader)();
typedef short (*SectionWriter)(FILE *);
const SectionReader kReaders[kPrefSectionCount] = {
    nullptr, ReadPrefs20, ReadPrefs22, ReadPrefs23, ReadPrefs26, ReadPrefs261, ReadPrefs31,
    ReadPrefs32};
const SectionWriter kWriters[kPrefSectionCount] = {
    nullptr, WritePrefs20, WritePrefs22, WritePrefs23, WritePrefs26, WritePrefs261, WritePrefs31,
    WritePrefs32};

void ReadRows(const PrefSection &s) {
  for (int i = 0; i < s.rowCount; i++) ReadRow(s.lines[i]);
}

void WriteRows(const PrefSection &s) {
  for (int i = 0; i < s.rowCount; i++) WriteRow(s.lines[i]);
}

void WriteHeader(const PrefSection &s) {
  fputc('\n', prefWriteStream);
  fputs(s.tag, prefWriteStream);
  fputs(" Preferences\n", prefWriteStream);
}

short ReadSection(int k) {
  const PrefSection &s = prefSections[k];
  if (!prefReadStream || !ReadHeaderLine() || strncmp(lineBuffer, s.tag, s.tagLength) != 0)
    return 1;
  ReadRows(s);
  if (k + 1 < kPrefSectionCount) kReaders[k + 1]();
  return 0;
}

short WriteSection(int k, FILE *stream) {
  prefWriteStream = stream;
  WriteHeader(prefSections[k]);
  WriteRows(prefSections[k]);
  if (k + 1 < kPrefSectionCount) kWriters[k + 1](stream);
  return 0;
}

}  // namespace

// ---- Entry points -------------------------------------------------------------

short ReadPreferences(const char *path) {
  prefReadStream = path ? fopen(path, "rb") : nullptr;
  if (!prefReadStream) return 1;
  lineNumber = 0;
  ignoredLines.clear();
  ReadPrefLine();  // the empty first line
  short result = 1;
  const PrefSection &first = prefSections[0];
  if (ReadHeaderLine() && strncmp(lineBuffer, first.tag, first.tagLength) == 0) {
    ReadRows(first);
    ReadPrefs20();
    result = 0;
  }
  fclose(prefReadStream);
  prefReadStream = nullptr;
  if (!ignoredLines.empty()) {
    // Said once for the file: a damaged file must not leave a setting at a
    // value nobody chose without a word.
    std::string text = std::string("Some lines of ") + path +
                       " are not whole numbers the settings can hold and were ignored (the settings keep their "
                       "values): line";
    if (ignoredLines.size() > 1) text += "s";
    for (size_t i = 0; i < ignoredLines.size() && i < 20; i++)
      text += (i ? ", " : " ") + std::to_string(ignoredLines[i]);
    if (ignoredLines.size() > 20) text += ", ...";
    ShowMessage(text.c_str(), false);
    ignoredLines.clear();
  }
  return result;
}

short WritePreferences(const char *path) {
  std::string temp;
  FILE *f = OpenReplacement(path, &temp);
  if (!f) return 1;
  prefWriteStream = f;
  WriteHeader(prefSections[0]);
  WriteRows(prefSections[0]);
  WritePrefs20(f);
  prefWriteStream = nullptr;
  return FinishReplacement(f, temp, path);
}

short ReadPrefs20() { return ReadSection(1); }
short ReadPrefs22() { return ReadSection(2); }
short ReadPrefs23() { return ReadSection(3); }
short ReadPrefs26() { return ReadSection(4); }
short ReadPrefs261() { return ReadSection(5); }
short ReadPrefs31() { return ReadSection(6); }
short ReadPrefs32() { return ReadSection(7); }

short WritePrefs20(FILE *stream) { return WriteSection(1, stream); }
short WritePrefs22(FILE *stream) { return WriteSection(2, stream); }
short WritePrefs23(FILE *stream) { return WriteSection(3, stream); }
short WritePrefs26(FILE *stream) { return WriteSection(4, stream); }
short WritePrefs261(FILE *stream) { return WriteSection(5, stream); }
short WritePrefs31(FILE *stream) { return WriteSection(6, stream); }
short WritePrefs32(FILE *stream) {
  // The 3D window's place and size as they are on the screen now.
  if (lastLayerIndex >= 0) TakeGraphicWindowGeometry();
  return WriteSection(7, stream);
}

void ReadPrefColor(RGBColor *colour) {
  uint16_t *component[3] = {&colour->red, &colour->green, &colour->blue};
  for (uint16_t *c : component)
    if (ReadPrefLine()) {
      // To the nearest unit: the three decimals written stand for it, and
      // cutting would lose one at each restart (0.125 is 8191.875).
      const int64_t v = ToInteger(std::floor(TextToReal(lineBuffer) * 65535.0 + 0.5));
      *c = uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
    }
}

void WritePrefColor(RGBColor colour) {
  for (uint16_t c : {colour.red, colour.green, colour.blue}) {
    RealToText(c / 65535.0, lineBuffer, 3);
    WriteLineBuffer();
  }
}

void ClampWindowRect(WindowPlaceName place, short left, short top, unsigned short width,
                     unsigned short height) {
  if (place == kNoWindowPlace) return;
  // A place of a larger screen stays the user's: the window is brought onto
  // this screen when it opens, and the place is saved as it was.  Only a
  // place no screen has is refused.
  constexpr int kLargestScreen = 16384;
  if (top >= -8 && left > -kLargestScreen && left + width < kLargestScreen && top + height < kLargestScreen)
    SetWindowPlace(place, false, WindowRect{top, left, short(width), short(height)});
}

void ClampStereoPlace(WindowPlaceName place, short top, unsigned short width, unsigned short height) {
  if (place == kNoWindowPlace) return;
  if (top >= -8 && width < screenWidth && top + height < screenHeight / 2)
    SetWindowPlace(place, true, WindowRect{top, 0, short(width), short(height)});
}
