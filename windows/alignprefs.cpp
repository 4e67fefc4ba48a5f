// Alignment Preferences (DLOG 141).
#include "windows/alignprefs.h"
#include <cstring>
#include "Controls.h"
#include "building/matrix.h"
#include "display/colourpicker.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/choosers.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"

namespace {

// Edits the global alignment settings through a modal dialog. EditAlignPrefs copies the globals
// into the dialog's items, lets OnHit answer hits while the dialog runs, and copies the items back
// only when the run ends with item 1. Selection colours wait in two scratch copies until then,
// whereas ChooseMatrix loads a matrix and records its name at once.
constexpr short kAlignPrefsDialog = 141;
constexpr short kMatrixChooserKind = 9;
constexpr long kLongestLine = 500;

enum : short {
  kBlackItem = 6, kColourItem = 7, kLineItem = 8, kNumbersItem = 9, kChunksItem = 10, kDotItem = 11,
  kConsensusItem = 12, kSimilarItem = 13, kSSItem = 14, kOpenItem = 15, kExtendItem = 16,
  kSelectionColourItem = 24, kMatrixItem = 25, kMatrixNameItem = 26,
};

// Selection colours being edited; stored on OK only.
RGBColor editBlack, editWhite;

// Loads the chosen file's name from the matrix folder, wherever it was chosen.
void ChooseMatrix(DialogPtr d) {
  long size = 0;
  if (ChooseFileToOpen(true, kMatrixChooserKind, &size) != 0) return;
  // Keeps what follows the last slash: a/b/x.txt gives x.txt, and a path without a slash is taken
  // whole.
  const char *slash = strrchr(pathBuffer, '/');
  const char *name = slash ? slash + 1 : pathBuffer;
  char chosen[256];
  strncpy(chosen, name, sizeof chosen - 1);
  // strncpy adds no terminator when the name fills the 255 bytes, so the last byte is set by hand.
  chosen[sizeof chosen - 1] = 0;
  int16_t result = LoadSubstitutionMatrix(chosen);
  if (result == 1) {
    ShowMessage("Can't open file", false);
  } else if (result == 2) {
    ShowMessage("Wrong Matrix Format. Check that matrix is similar to default.txt matrix.", false);
  } else {
    // Reached only when the load reports neither error, so after a failure the setting and the
    // dialog still show the former name.
    strcpy(matrixFileName, chosen);
    SetItemText(d, kMatrixNameItem, matrixFileName);
  }
}

void OnHit(DialogPtr d, short item) {
  ControlHandle c = GetItemControl(d, item);
  if (item == kSelectionColourItem) {
    // The check box as it stands in the dialog decides which colour is edited, not the stored
    // setting, so ticking it first changes what this button opens.
    bool black = GetItemValue(d, kBlackItem) != 0;
    RGBColor *edited = black ? &editBlack : &editWhite;
    RGBColor out;
    if (PickColor(Point{-1, -1}, black ? "for black BG" : "for white BG", edited, &out)) *edited = out;
  } else if (item == kMatrixItem) {
    ChooseMatrix(d);
  } else if (c && item != kSelectionColourItem) {
    SetItemValue(d, item, short(!GetItemValue(d, item)));
  }
}

// Starting from the current value means that a read which writes nothing leaves the setting as it
// was. The limits are applied while the value is still a long: 70000 in a gap field becomes 1000
// instead of wrapping in 16 bits.
int16_t ReadInt(DialogPtr d, short item, int16_t current, long low, long high) {
  long v = current;
  GetItemIntKeep(d, item, &v);
  return int16_t(v < low ? low : v > high ? high : v);
}

}  // namespace

short EditAlignPrefs() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(kAlignPrefsDialog, &run);
  if (!d) return 1;
  // One table serves both the loading and the storing loop, so an item cannot be read into a
  // different flag than it was shown from.
  const struct {
    short item;
    uint8_t *flag;
  } checks[] = {{kBlackItem, &alignBlackBackground}, {kColourItem, &alignColourSequence},
                {kNumbersItem, &alignWriteNumbers},  {kChunksItem, &alignChunksOfTen},
                {kDotItem, &alignDotIdentical},      {kConsensusItem, &alignConsensusLine},
                {kSSItem, &alignIncludeSS}};
  for (const auto &c : checks) SetItemValue(d, c.item, *c.flag ? 1 : 0);
  SetItemInt(gapOpenPenalty, d, kOpenItem);
  SetItemInt(gapExtendPenalty, d, kExtendItem);
  SetItemInt(alignLineLength, d, kLineItem);
  SetItemInt(similarityMinScore, d, kSimilarItem);
  SetItemText(d, kMatrixNameItem, matrixFileName);
  editBlack = alignSelectionColourBlack;
  editWhite = alignSelectionColourWhite;
  ShowWindow(d);
  short hit = RunDialogUntil(d, nullptr, 2, OnHit);
  if (hit == 1) {
    for (const auto &c : checks) *c.flag = GetItemValue(d, c.item) ? 1 : 0;
    // Negative gap costs would reward gaps; an empty line length would loop.
    gapOpenPenalty = ReadInt(d, kOpenItem, gapOpenPenalty, 0, 1000);
    gapExtendPenalty = ReadInt(d, kExtendItem, gapExtendPenalty, 0, 1000);
    // The range turns 0 into 1 and 800 into 500.
    alignLineLength = uint16_t(ReadInt(d, kLineItem, int16_t(alignLineLength), 1, kLongestLine));
    similarityMinScore = ReadInt(d, kSimilarItem, similarityMinScore, -1000, 1000);
    alignSelectionColourBlack = editBlack;
    alignSelectionColourWhite = editWhite;
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}
