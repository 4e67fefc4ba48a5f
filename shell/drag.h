// Mouse drags in the 3D view: the drag callback in force, the four drag
// callbacks (rotate, translate, zoom, slab) and the torsion drag of the
// torsion tool's arrows.
#pragma once
#include <cstdint>

// (phase, dx, dy, controlOnly, altOnly, controlAndAlt); phase 1 at press and
// release, 0 at every motion step; dx, dy in pixels, y downwards.
typedef int32_t (*DragHandler)(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                               bool controlAndAlt);

extern DragHandler dragHandler;
// The scale factors of the last zoom step (undo and redo set them too).

// Zoom limits: a step that would leave them is dropped.
constexpr double kMinViewZoom = 0.00001, kMaxViewZoom = 100000;

int32_t DragRotate(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                   bool controlAndAlt);
int32_t DragTranslate(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                      bool controlAndAlt);
int32_t DragZoom(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                 bool controlAndAlt);
int32_t DragSlab(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                 bool controlAndAlt);

// The zoom factor of one step of dx, dy pixels: the larger motion in
// percent, never below 0.01.
double ZoomStepFactor(short dx, short dy);

// Torsion drag directions.
enum : short { kTorsionFollowPointer = 0, kTorsionBackward = 1, kTorsionForward = 2 };
// Degrees of one pass of DragTorsion: 0.25 per pixel of horizontal motion
// when following the pointer; else 1, 5 or 10 by the turns made so far
// (negative backwards).
double TorsionDragStep(short direction, int turnsMade, short dxPixels);
// An arrow turns its torsion once at the press and, held past
// kTorsionRepeatDelay ticks, once more every kTorsionRepeatTicks: turn n
// (from 0) is due kTorsionTurnDue(n) ticks after the press.  So a click is
// one step, and a hold runs through the steps at the same pace on any
// machine, however fast it turns and redraws.
constexpr unsigned long kTorsionRepeatDelay = 15, kTorsionRepeatTicks = 4;
constexpr unsigned long TorsionTurnDue(int turn) {
  return turn <= 0 ? 0 : kTorsionRepeatDelay + kTorsionRepeatTicks * (unsigned long)(turn - 1);
}
// Turns the chosen torsion until the button is released.
void DragTorsion(short direction);
// A click at (x, y) of the tool window while the torsion tool is active: 0
// when it was on an arrow (and the torsion was turned), else 1.
short TorsionArrowClick(short x, short y);
// A drag in the 3D view with the torsion tool active: the held digit keys
// choose the torsion, then DragTorsion follows the pointer.  1 when no key
// chose a torsion the group has (nothing turned), else 0.
short DragTorsionFromView();

// Mac key codes of the keys the torsion drag reads.
constexpr uint8_t kKeyCodePhi = 25;  // '9'
constexpr uint8_t kKeyCodePsi = 29;  // '0'
constexpr uint8_t kKeyCodeChi[5] = {18, 19, 20, 21, 23};  // '1' to '5'
