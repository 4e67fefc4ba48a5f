// QuickDraw: ports, pens, colours, patterns, regions and drawing calls.  Every
// port owns a 32-bit 0x00RRGGBB pixel buffer that QuickDraw draws into in
// software; hosts copy dirty rectangles of window ports to the screen.
#pragma once
#include "MacTypes.h"

struct RGBColor {
  UInt16 red;  // 0..65535 each
  UInt16 green;
  UInt16 blue;
};

struct Pattern {
  UInt8 pat[8];  // 8x8, bit 7 of each byte is the leftmost pixel
};
typedef Pattern *PatPtr;
typedef PatPtr *PatHandle;
typedef const Pattern *ConstPatternParam;

typedef short Bits16[16];
struct Cursor {
  Bits16 data;   // rows of 16 bits, MSB left
  Bits16 mask;
  Point hotSpot;
};
typedef Cursor *CursPtr;
typedef CursPtr *CursHandle;

// Regions are kept as a bounding box plus an optional list of rectangles.
// The rectangles of a list never overlap; they are sorted in bands (by top,
// then left).  Region handles come from NewRgn only (not the Memory Manager).
struct MacRegion {
  short rgnSize;
  Rect rgnBBox;
  short rectCount;  // 0 = the region is exactly rgnBBox (or empty)
  Rect *rects;      // malloc'ed list when rectCount > 0
};
typedef MacRegion *RgnPtr;
typedef RgnPtr *RgnHandle;

struct PenState {
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat;
};

struct FontInfo {
  short ascent;
  short descent;
  short widMax;
  short leading;
};

// A bit image.  CopyBits reads rowBytes: with the top bit (0x8000) set the
// memory holds 32-bit 0x00RRGGBB pixels (a PixMap), otherwise 1 bit per pixel,
// MSB left.  bounds gives the coordinates of the image's top-left pixel.
struct BitMap {
  Ptr baseAddr;
  short rowBytes;
  Rect bounds;
};
typedef BitMap *BitMapPtr;
typedef BitMapPtr *BitMapHandle;

struct ColorSpec {
  short value;
  RGBColor rgb;
};
struct ColorTable {
  SInt32 ctSeed;
  short ctFlags;
  short ctSize;  // entries - 1
  ColorSpec ctTable[1];
};
typedef ColorTable *CTabPtr;
typedef CTabPtr *CTabHandle;

// Every port's pixels are direct 32-bit; pixelSize is always 32.
struct PixMap {
  Ptr baseAddr;
  short rowBytes;  // byte stride | 0x8000
  Rect bounds;
  short pmVersion;
  short packType;
  SInt32 packSize;
  Fixed hRes;
  Fixed vRes;
  short pixelType;  // 16 = direct (RGBDirect)
  short pixelSize;  // 32
  short cmpCount;
  short cmpSize;
  SInt32 planeBytes;
  CTabHandle pmTable;
  SInt32 pmReserved;
};
typedef PixMap *PixMapPtr;
typedef PixMapPtr *PixMapHandle;

struct GDevice {
  short gdRefNum;
  short gdID;
  short gdType;   // 2 = direct device
  short gdFlags;
  PixMapHandle gdPMap;
  Rect gdRect;    // the screen in global coordinates
};
typedef GDevice *GDPtr;
typedef GDPtr *GDHandle;

struct GrafPort {
  short device;
  // Pixel storage.  Pixel (0,0) of the buffer is the local point
  // (pixBounds.left, pixBounds.top); rowPixels is the row stride in pixels.
  UInt32 *pixels;
  int rowPixels;
  Rect pixBounds;
  Rect portRect;     // local coordinates of the drawable area
  RgnHandle visRgn;
  RgnHandle clipRgn;
  Pattern bkPat;
  Pattern fillPat;
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat;
  short pnVis;       // 0 visible, negative hidden
  short txFont;
  Style txFace;
  short txMode;
  short txSize;
  RGBColor rgbFgColor;
  RGBColor rgbBkColor;
  long fgColor;      // classic colour constants (blackColor ...) kept for GetForeColor users
  long bkColor;
  Rect dirty;        // local rectangle touched since the host last presented it
  void *owner;       // the window record or GWorld that owns this port

  // Global coordinates of the local point (0,0).  The Window Manager sets it
  // whenever the window's content moves (SetPortGlobalTopLeft); SetOrigin
  // keeps it consistent.  LocalToGlobal adds it, GlobalToLocal subtracts it.
  Point globalOrigin;
  // The pixels seen as a PixMap (GetPortPixMap, GetGWorldPixMap, CopyBits):
  // kept in step with pixels/rowPixels/pixBounds by QuickDraw.
  PixMap portPixMap;
  PixMapPtr portPixMapPtr;  // == &portPixMap; the handle is &portPixMapPtr
  bool ownsPixels;          // the buffer was allocated by InitPortForBuffer
  short txSpExtra;          // unused, kept for SpaceExtra callers
};
typedef GrafPort *GrafPtr;
typedef GrafPort CGrafPort;
typedef CGrafPort *CGrafPtr;
typedef GrafPtr WindowPtr;   // a window record begins with its port (Windows.h)
typedef WindowPtr DialogPtr;
typedef CGrafPtr GWorldPtr;

// QuickDraw globals.
struct QDGlobals {
  GrafPtr thePort;
  Pattern white;
  Pattern black;
  Pattern gray;
  Pattern ltGray;
  Pattern dkGray;
  Cursor arrow;
  BitMap screenBits;   // only bounds is meaningful: the screen in global coordinates
  SInt32 randSeed;
};
extern QDGlobals qd;

// Transfer modes.
enum {
  srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3,
  notSrcCopy = 4, notSrcOr = 5, notSrcXor = 6, notSrcBic = 7,
  patCopy = 8, patOr = 9, patXor = 10, patBic = 11,
  notPatCopy = 12, notPatOr = 13, notPatXor = 14, notPatBic = 15,
  blend = 32, addPin = 33, addOver = 34, subPin = 35, transparent = 36,
  addMax = 37, subOver = 38, adMin = 39, hilite = 50, ditherCopy = 64
};
// Classic colour constants for ForeColor/BackColor.
enum {
  whiteColor = 30, blackColor = 33, yellowColor = 69, magentaColor = 137,
  redColor = 205, cyanColor = 273, greenColor = 341, blueColor = 409
};
// Text styles (Style bits).
enum { normal = 0, bold = 1, italic = 2, underline = 4, outline = 8, shadow = 16, condense = 32, extend = 64 };
// Font numbers.
enum {
  systemFont = 0, applFont = 1, newYork = 2, geneva = 3, monaco = 4, venice = 5,
  london = 6, athens = 7, sanFran = 8, toronto = 9, cairo = 11, losAngeles = 12,
  times = 20, helvetica = 21, courier = 22, symbol = 23, mobile = 24
};
typedef short QDErr;

// --- Start-up and ports -------------------------------------------------
void InitGraf(void *globalPtr);   // &qd.thePort or null
void InitFonts();
void OpenPort(GrafPtr port);      // a port on a screen-sized buffer
void InitPort(GrafPtr port);      // reset pen, text, colours, regions; keeps pixels
void ClosePort(GrafPtr port);
void SetPort(GrafPtr port);
void GetPort(GrafPtr *port);
void SetOrigin(short h, short v);
void PortSize(short width, short height);
void MovePortTo(short leftGlobal, short topGlobal);
void LocalToGlobal(Point *pt);
void GlobalToLocal(Point *pt);
void ClipRect(const Rect *r);
void GetClip(RgnHandle rgn);
void SetClip(RgnHandle rgn);
PixMapHandle GetPortPixMap(CGrafPtr port);
const BitMap *GetPortBitMapForCopyBits(CGrafPtr port);
Rect *GetPortBounds(CGrafPtr port, Rect *r);

// --- Pens and lines -----------------------------------------------------
void PenSize(short width, short height);
void PenMode(short mode);
void PenPat(const Pattern *pat);
void PenNormal();
void GetPen(Point *pt);
void GetPenState(PenState *ps);
void SetPenState(const PenState *ps);
void HidePen();
void ShowPen();
void MoveTo(short h, short v);
void Move(short dh, short dv);
void LineTo(short h, short v);
void Line(short dh, short dv);
void BackPat(const Pattern *pat);

// --- Rectangles, points -------------------------------------------------
void SetRect(Rect *r, short left, short top, short right, short bottom);
void OffsetRect(Rect *r, short dh, short dv);
void InsetRect(Rect *r, short dh, short dv);
Boolean SectRect(const Rect *a, const Rect *b, Rect *dst);
void UnionRect(const Rect *a, const Rect *b, Rect *dst);
Boolean PtInRect(Point pt, const Rect *r);
Boolean EqualRect(const Rect *a, const Rect *b);
Boolean EmptyRect(const Rect *r);
void Pt2Rect(Point a, Point b, Rect *dst);
void SetPt(Point *pt, short h, short v);
void AddPt(Point src, Point *dst);
void SubPt(Point src, Point *dst);
Boolean EqualPt(Point a, Point b);

void FrameRect(const Rect *r);
void PaintRect(const Rect *r);
void EraseRect(const Rect *r);
void InvertRect(const Rect *r);
void FillRect(const Rect *r, const Pattern *pat);
void FrameRoundRect(const Rect *r, short ovalWidth, short ovalHeight);
void PaintRoundRect(const Rect *r, short ovalWidth, short ovalHeight);
void EraseRoundRect(const Rect *r, short ovalWidth, short ovalHeight);
void InvertRoundRect(const Rect *r, short ovalWidth, short ovalHeight);
void FillRoundRect(const Rect *r, short ovalWidth, short ovalHeight, const Pattern *pat);
void FrameOval(const Rect *r);
void PaintOval(const Rect *r);
void EraseOval(const Rect *r);
void InvertOval(const Rect *r);
void FillOval(const Rect *r, const Pattern *pat);

// --- Regions ------------------------------------------------------------
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void SetEmptyRgn(RgnHandle rgn);
void RectRgn(RgnHandle rgn, const Rect *r);
void SetRectRgn(RgnHandle rgn, short left, short top, short right, short bottom);
void CopyRgn(RgnHandle src, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void OffsetRgn(RgnHandle rgn, short dh, short dv);
void InsetRgn(RgnHandle rgn, short dh, short dv);  // rectangle regions only: insets the box
Boolean PtInRgn(Point pt, RgnHandle rgn);
Boolean RectInRgn(const Rect *r, RgnHandle rgn);
Boolean EmptyRgn(RgnHandle rgn);
Boolean EqualRgn(RgnHandle a, RgnHandle b);
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern *pat);

// --- Colour -------------------------------------------------------------
void RGBForeColor(const RGBColor *c);
void RGBBackColor(const RGBColor *c);
void GetForeColor(RGBColor *c);
void GetBackColor(RGBColor *c);
void ForeColor(long color);
void BackColor(long color);
// Colour indices are direct 24-bit values 0x00RRGGBB: each channel is the high
// byte of the 16-bit component (c >> 8); Index2Color widens a byte b back to
// b * 0x0101, so Color2Index(Index2Color(i)) == i for every index i.
long Color2Index(const RGBColor *c);
void Index2Color(long index, RGBColor *c);
void GetCPixel(short h, short v, RGBColor *c);
void SetCPixel(short h, short v, const RGBColor *c);
Boolean GetPixel(short h, short v);  // true unless the pixel is white

// --- Text ---------------------------------------------------------------
// Text is Mac Roman, drawn with bitmap faces made from the misc-fixed fonts;
// toolbox/quickdraw/fontmap.h says which face serves each font number and
// size (txSize 0 is 12).  Bold uses the bold face where there is one, else
// overstrikes one pixel to the right and widens each character by one.
void TextFont(short font);
void TextFace(short face);
void TextMode(short mode);
void TextSize(short size);
void DrawChar(CharParameter ch);
void DrawString(ConstStr255Param s);
void DrawText(const void *text, short firstByte, short byteCount);
short CharWidth(CharParameter ch);
short StringWidth(ConstStr255Param s);
short TextWidth(const void *text, short firstByte, short byteCount);
void GetFontInfo(FontInfo *info);
void GetFNum(ConstStr255Param name, short *familyID);
void GetFontName(short familyID, Str255 name);
Boolean RealFont(short fontNum, short size);

// --- Bits ---------------------------------------------------------------
void CopyBits(const BitMap *srcBits, const BitMap *dstBits, const Rect *srcRect,
              const Rect *dstRect, short mode, RgnHandle maskRgn);
void ScrollRect(const Rect *r, short dh, short dv, RgnHandle updateRgn);

// --- Graphics devices ---------------------------------------------------
GDHandle GetMainDevice();
GDHandle GetGDevice();
void SetGDevice(GDHandle gd);
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle gd);  // null: there is one screen
// Only the depth the device has (the X screen's bits per pixel, 32 on the
// usual TrueColor screen) is possible: HasDepth answers 0 for any other and
// SetDepth refuses it (cDepthErr), so no depth switch ever happens.
short HasDepth(GDHandle gd, short depth, short whichFlags, short flags);
OSErr SetDepth(GDHandle gd, short depth, short whichFlags, short flags);
// Device attribute bits of gdFlags.
enum { gdDevType = 0, ramInit = 10, mainScreen = 11, allInit = 12, screenDevice = 13, noDriver = 14, screenActive = 15 };
Boolean TestDeviceAttribute(GDHandle gd, short attribute);  // gdDevType set: a colour device
void RestoreDeviceClut(GDHandle gd);                         // nothing to restore on a direct device

// --- Internal: for the Window Manager, GWorlds and hosts ----------------
// A window's port: InitPortForBuffer when the window is made (it becomes the
// current port, as with OpenPort), SetPortGlobalTopLeft whenever its content
// moves, ResizePortBuffer when it is sized, visRgn kept by the Window Manager;
// the host presents what TakePortDirty returns; DisposePortBuffer at close.
//
// Gives the port a width x height buffer of its own (cleared to white and
// wholly dirty) with portRect, pixBounds and visRgn set to (0,0,width,height)
// and clipRgn wide open, resets pen, text and colours, and records the port so
// CopyBits and dirty tracking find it.  The whole GrafPort is cleared first
// (set owner afterwards).  Returns 0, or -108 (memFullErr).
OSErr InitPortForBuffer(GrafPtr port, short width, short height);
// Resizes a port's own buffer keeping the pixels that still fit (new area
// white); portRect and pixBounds keep their top-left, visRgn becomes the new
// buffer.  0 or -108.
OSErr ResizePortBuffer(GrafPtr port, short width, short height);
// Frees what InitPortForBuffer allocated (buffer, regions) and forgets the port.
void DisposePortBuffer(GrafPtr port);
// Makes globalOrigin put portRect's top-left at the global point (h, v).
void SetPortGlobalTopLeft(GrafPtr port, short h, short v);
// Adds a local rectangle to the port's dirty rectangle.
void MarkPortDirty(GrafPtr port, const Rect *local);
// Takes and clears the dirty rectangle, in buffer coordinates (0,0 = first
// pixel); false when nothing is dirty.
bool TakePortDirty(GrafPtr port, Rect *bufferRect);
// The screen size the hosts report; used for qd.screenBits and the main device.
void SetQDScreenBounds(short width, short height);
// The main device's bits per pixel, as the host's screen has them.
void SetQDScreenDepth(short bitsPerPixel);

// Cursors and colour tables come from resources.
#include "QuickdrawResources.h"
// Pictures come from resources too.
#include "QuickdrawPictures.h"
