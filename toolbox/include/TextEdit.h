// TextEdit: the small editor of dialog edit fields (caret, selection with
// the mouse and shift, typing, Backspace and Delete, arrows, cut, copy and
// paste on a private scrap), and boxed text for static texts.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"

enum { teJustLeft = 0, teJustCenter = 1, teJustRight = -1, teFlushDefault = 0 };
enum { kTEMaxLines = 256 };
typedef Handle CharsHandle;

struct TERec {
  Rect destRect;     // where the text is laid out (local)
  Rect viewRect;     // what is shown of it
  short lineHeight;
  short fontAscent;
  short selStart;    // selection [selStart, selEnd), offsets into the text
  short selEnd;
  short active;      // the caret blinks and the selection shows
  short just;
  short teLength;
  Handle hText;      // the text; the record owns it
  short txFont;
  Style txFace;
  short txSize;
  GrafPtr inPort;
  short nLines;
  short lineStarts[kTEMaxLines + 1];  // nLines + 1 entries; the last is teLength
  // Celvane: caret and click state.
  Boolean caretShown;
  UInt32 caretTime;   // tick of the last blink
  UInt32 clickTime;   // tick of the last click, for double clicks
  short clickOffset;
  short anchor;       // the fixed end of a shift-extended selection
  short hScroll;      // pixels a one-line field is scrolled left to show the caret
};
typedef TERec *TEPtr;
typedef TEPtr *TEHandle;

void TEInit();
// A record for the current port, its font and size.
TEHandle TENew(const Rect *destRect, const Rect *viewRect);
void TEDispose(TEHandle hTE);
void TESetText(const void *text, long length, TEHandle hTE);
// The record's own text handle (do not dispose it).
CharsHandle TEGetText(TEHandle hTE);
void TESetSelect(long selStart, long selEnd, TEHandle hTE);
void TEActivate(TEHandle hTE);
void TEDeactivate(TEHandle hTE);
// Blinks the caret.
void TEIdle(TEHandle hTE);
// A typed character: printable ones replace the selection; Backspace (8)
// and Delete (0x7F) remove the selection or one character; arrows (28-31)
// move the caret, extending the selection while shift is held.
void TEKey(CharParameter key, TEHandle hTE);
// A click at pt (local); extend (shift) extends the selection; a double
// click selects a word; the selection follows the mouse while it is held.
void TEClick(Point pt, Boolean extend, TEHandle hTE);
void TEUpdate(const Rect *rUpdate, TEHandle hTE);
void TECut(TEHandle hTE);
void TECopy(TEHandle hTE);
void TEPaste(TEHandle hTE);
void TEDelete(TEHandle hTE);
void TEInsert(const void *text, long length, TEHandle hTE);
void TESelectAll(TEHandle hTE);
void TECalText(TEHandle hTE);
// The private scrap that cut, copy and paste use.
Handle TEScrapHandle();
long TEGetScrapLength();
void TESetScrapLength(long length);
OSErr TEFromScrap();
OSErr TEToScrap();
// Draws text word-wrapped in box (erased first) with the current port's font.
void TETextBox(const void *text, long length, const Rect *box, short just);
