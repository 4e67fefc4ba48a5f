// Cursors from 'CURS' and 'crsr' resources, and showing them through the host.
#include "Quickdraw.h"
#include "Memory.h"
#include "Resources.h"
#include "toolbox/host/host.h"

#include <cstring>

namespace {

// Below zero the cursor is hidden (HideCursor calls nest).
int cursorLevel = 0;
Cursor shownCursor;
bool haveShown = false;

const UInt16 kEmptyRows[16] = {};

void ShowOnHost() {
  if (!haveShown) return;
  tbhost::Host *h = tbhost::CurrentHost();
  if (cursorLevel < 0) h->setCursor(kEmptyRows, kEmptyRows, shownCursor.hotSpot);
  else
    h->setCursor(reinterpret_cast<const UInt16 *>(shownCursor.data),
                 reinterpret_cast<const UInt16 *>(shownCursor.mask), shownCursor.hotSpot);
}

// 'crsr' data as rescomp lays it out: hot spot, 16 data rows, 16 mask rows,
// 256 pixels.
struct ColourCursorResource {
  Point hotSpot;
  UInt16 data[16];
  UInt16 mask[16];
  UInt32 pixels[256];
};

}  // namespace

CursHandle GetCursor(short cursorID) {
  Handle h = GetResource(FOUR_CHAR("CURS"), cursorID);
  if (h && GetHandleSize(h) < Size(sizeof(Cursor))) return nullptr;  // damaged
  return reinterpret_cast<CursHandle>(h);
}

void SetCursor(const Cursor *crsr) {
  if (!crsr) return;
  shownCursor = *crsr;
  haveShown = true;
  ShowOnHost();
}

void InitCursor() {
  cursorLevel = 0;
  SetCursor(&qd.arrow);
}

void HideCursor() {
  if (--cursorLevel == -1) ShowOnHost();
}

void ShowCursor() {
  if (cursorLevel < 0 && ++cursorLevel == 0) ShowOnHost();
}

// The pointer comes back by itself on the next move; nothing to hide here.
void ObscureCursor() {}

CCrsrHandle GetCCursor(short crsrID) {
  Handle res = GetResource(FOUR_CHAR("crsr"), crsrID);
  if (!res || GetHandleSize(res) < Size(sizeof(ColourCursorResource))) return nullptr;
  ColourCursorResource src;
  memcpy(&src, *res, sizeof src);
  CCrsrHandle h = reinterpret_cast<CCrsrHandle>(NewHandleClear(sizeof(CCrsr)));
  Handle pixels = NewHandle(sizeof src.pixels);
  if (!h || !pixels) {
    DisposeHandle(reinterpret_cast<Handle>(h));
    DisposeHandle(pixels);
    return nullptr;
  }
  memcpy(*pixels, src.pixels, sizeof src.pixels);
  CCrsr *c = *h;
  c->crsrType = short(0x8001);
  c->crsrData = pixels;
  memcpy(c->crsr1Data, src.data, sizeof c->crsr1Data);
  memcpy(c->crsrMask, src.mask, sizeof c->crsrMask);
  c->crsrHotSpot = src.hotSpot;
  c->crsrID = crsrID;
  return h;
}

void SetCCursor(CCrsrHandle cCrsr) {
  if (!cCrsr || !IsValidHandle(reinterpret_cast<Handle>(cCrsr))) return;
  Cursor c;
  memcpy(c.data, (*cCrsr)->crsr1Data, sizeof c.data);
  memcpy(c.mask, (*cCrsr)->crsrMask, sizeof c.mask);
  c.hotSpot = (*cCrsr)->crsrHotSpot;
  SetCursor(&c);
}

void DisposeCCursor(CCrsrHandle cCrsr) {
  if (!cCrsr || !IsValidHandle(reinterpret_cast<Handle>(cCrsr))) return;
  DisposeHandle((*cCrsr)->crsrData);
  DisposeHandle(reinterpret_cast<Handle>(cCrsr));
}
