// Pictures: our own simple form from 'PICT' resources (a frame and a list of
// shapes, lines and texts), drawn scaled into a rectangle.
#pragma once
#include "Quickdraw.h"

struct Picture {
  Rect picFrame;  // then a 16-bit count and the operations (see tools/rescomp)
};
typedef Picture *PicPtr;
typedef PicPtr *PicHandle;

// 'PICT' picID as a resource handle, or null.
PicHandle GetPicture(short picID);
// Draws the picture into the current port, its frame mapped onto dstRect.
void DrawPicture(PicHandle myPicture, const Rect *dstRect);
// Releases a picture from GetPicture.
void KillPicture(PicHandle myPicture);
