// QuickDraw calls served from resources: black-and-white cursors ('CURS'),
// colour cursors ('crsr'), showing and hiding the cursor, colour tables ('clut').
#pragma once
#include "Quickdraw.h"

// A colour cursor.  crsrData holds 16 x 16 32-bit 0xAARRGGBB pixels (AA 0 =
// transparent); crsr1Data and crsrMask are the black-and-white version the
// host shows.
struct CCrsr {
  short crsrType;      // 0x8001: colour cursor
  PixMapHandle crsrMap;  // unused (null)
  Handle crsrData;
  Bits16 crsr1Data;
  Bits16 crsrMask;
  Point crsrHotSpot;
  long crsrID;
};
typedef CCrsr *CCrsrPtr;
typedef CCrsrPtr *CCrsrHandle;

// 'CURS' id as a resource handle, or null.
CursHandle GetCursor(short cursorID);
void SetCursor(const Cursor *crsr);
// The arrow, shown.
void InitCursor();
void HideCursor();
void ShowCursor();
void ObscureCursor();
// 'crsr' id as a new colour cursor, or null.
CCrsrHandle GetCCursor(short crsrID);
void SetCCursor(CCrsrHandle cCrsr);
void DisposeCCursor(CCrsrHandle cCrsr);

// A copy of 'clut' ctID that belongs to the caller (DisposeCTable), or null.
CTabHandle GetCTable(short ctID);
void DisposeCTable(CTabHandle cTable);
