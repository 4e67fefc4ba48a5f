// Text windows: up to eight read-only windows on text files (help texts, load
// logs, reports, symmetry tables, result lists).  Only the line offsets live
// in memory; lines are read back from the open file as they are drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "Controls.h"
#include "Quickdraw.h"

// What the first line of the file says it is.
enum TextKind : int16_t {
  kTextPlain = 1,
  kTextPhiPsiLoops = 3,    // "#LOOP"
  kTextDatabaseLoops = 4,  // "#Loop"
  kTextSymmetry = 5,       // "#SYMOP"
  kTextFragments = 6,      // "#FRAGMENTS"
};

// The file behind text window slot i (parallel to textWindows).
struct TextFile {
  FILE *file;          // open while the window is up
  int32_t *offsets;    // start of every line, then the end of the file (malloc)
  int32_t count;       // lines
  int32_t selected;    // count + 1: none
  int32_t firstVisible;
  int32_t largestFirst;  // count - visible lines, 0 when everything fits
  int16_t kind;
  bool loadLog;        // the log of a load; the other windows are reports, lists and help
};

constexpr int kTextOffsetBlock = 2000;  // offsets the table grows by
constexpr short kTextLineHeight = 10;   // pixels per line
constexpr short kLoopHeaderHeight = 40; // the score rows above a loop list

extern TextFile textFiles[];
extern uint16_t resultLineWidth;  // '!' column of loop lists; line width of fragment lists

// Closes every text window showing loop results ("#LOOP" and "#Loop").
void CloseLoopResultWindows();
// Opens a text window on the file; 0 opened, 1 no window could be opened.
short OpenTextWindow(const char *path);
// As OpenTextWindow(path), for one of the reports of a command that writes
// many: "no window left" is said once, when the command is over.
short OpenTextWindowOfSeries(const char *path);
// Opens the file named by pathBuffer in text window slot newCount - 1.
// 0 opened, 1 failed (the caller gives the slot back and tells the user).
short OpenTextWindow(unsigned short newCount);
// Closes the file and the window of a slot and lowers textWindowCount.
void CloseTextWindow(short slot);
// 0: every visible line; n > 0 only the first n, n < 0 only the last -n.
void DrawTextWindow(short slot, short lineDelta);
// First visible line 0; the scroll bar's range follows the line count.
void SetTextScrollRange(short slot);
// A loop or fragment list has just opened in slot: the shell sets it at
// start-up to apply the list's first line, as the clicks on the lists are
// its own.  Null: the list opens with nothing applied.
extern void (*loopListOpened)(short slot);
// Home, End, Page Up, Page Down in a text window.
void ScrollTextWindowByKey(short slot, char key);
// The slot of a text window, or -1.
short TextWindowSlot(WindowPtr window);
// Opens the current layer's own file in a new text window.
void OpenLayerFileText();
// Moves the first visible line of a slot by step lines (bounded), keeping
// the scroll bar in step.
void ScrollTextWindowLines(short slot, short step);

// ---- The pieces, for the clicks and for tests -------------------------------

// The kind a first line gives.
int16_t TextKindOfLine(const char *line);
// The colour a line is drawn in, and how many leading characters are not
// drawn (the '/' and '|' marks).
void TextLineColour(const char *line, RGBColor *colour, short *skip);
// Indexes f from its start: offsets of every line and the end of the file.
// CR, LF and CR LF each end a line; an unterminated last line counts.  The
// table grows by block entries; 0 done, 1 the table could not grow (the lines
// read so far stay indexed).
short IndexTextLines(FILE *f, int32_t block, int32_t **offsets, int32_t *count);
// Line i of slot's file into buf (kLineSize bytes), line end removed; a longer
// line is cut.  0, or 1 when there is no such line.
short ReadTextWindowLine(const TextFile *t, int32_t line, char *buf);
// Width in characters that the window gives the lines of t.
short TextWindowColumns(const TextFile *t);
// The line of a "#SYMOP" table that starts the wanted space group: by number
// when number is not 0, else by symbol.  -1 when none.
int32_t FindSpaceGroupLine(const TextFile *t, int number, const char *symbol);
// Row 0-3 of the score header above a "#LOOP" list, from the selected
// loop's ratings.
void LoopHeaderRow(short row, char *buf, size_t size);
// The header row whose label is drawn red for a sort key; -1 for none.
short LoopHeaderRowOfKey(uint16_t key);
// A press on a text window's scroll bar (part as FindControl gives it).
void TrackTextScrollBar(short slot, ControlHandle control, short part, Point where);
