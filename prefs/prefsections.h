// The eight sections of the preference file as tables: for every value line
// the setting it holds (a row of the settings table, a map-slot field or a window place),
// its encoding and what reading it does beyond storing the value.
#pragma once
#include <cstddef>
#include <cstdint>
#include "model/settings.h"
#include "prefs/windowplaces.h"

enum PrefEncoding : uint8_t {
  kPrefNumber,      // integer, flag or real: the setting's own type decides
  kPrefColour,      // three lines, red, green, blue as fractions of 65535
  kPrefText,        // the characters; "$" for the empty text
  kPrefBit,         // 0 or 1: one bit of the setting
  kPrefClearBits,   // no line: clears the setting(s) before their bit lines
  kPrefReserved,    // written as `fixed`, read and ignored
  kPrefReservedColour,  // three lines: the setting written, the lines read and dropped
  kPrefCopy,        // the previous line's text again; read and ignored
  kPrefWindowRect,  // four lines: top, left, width, height of a window place
  kPrefStereoPlace, // three lines: stereo top, width, height of a window place
  kPrefViewSize,    // no line: the 3D view takes the picture size
  kPrefStereoRule,  // no line: hardware stereo chosen starts with stereo off
};

// What a line read must satisfy to be taken; the current value stays otherwise.
enum PrefCheck : uint8_t {
  kCheckNone,
  kCheckPixels,     // 1 to 32767 (a window rectangle: its width and height)
  kCheckIPv4,       // a dotted IPv4 address or a host name that fits
  kCheckPort,       // 0 (not set) or 1 to 65535
  kCheckFileName,   // no '/' and no ".."
  kCheckNotEmpty,   // an empty text does not replace the value
};

struct PrefLine {
  PrefEncoding encoding;
  const char *setting;   // settings-table name (or a map-slot place, "mapSlots[n].field")
  const char *other;     // kPrefClearBits: a second setting cleared with the first
  uint32_t bit;          // kPrefBit: the bit the line holds
  double fixed;          // kPrefReserved: the value written
  WindowPlaceName place; // window rows; kNoWindowPlace otherwise
  int16_t forceWidth;    // kPrefWindowRect: width replaced before the rule (0: none)
  int16_t forceHeight;
  PrefCheck check;
};

struct PrefSection {
  const char *tag;       // "QORTA1.3" ...
  size_t tagLength;      // characters of the header compared
  const PrefLine *lines;
  int rowCount;
  int lineCount;         // value lines in the file
};

constexpr int kPrefSectionCount = 8;
extern const PrefSection prefSections[kPrefSectionCount];

// Lines a row takes in the file.
int PrefLineCount(const PrefLine &line);
// The storage and type of a row's setting: a settings-table row, or the row of
// a map-slot field.  Null when the name is unknown.
const SettingRow *PrefSettingRow(const char *name);
