// The "MutationShell" pop-up: a column of twenty push buttons, one per amino
// acid, placed at the pointer over the 3D view.
#include "XToolkit.h"
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <unistd.h>
#include <cstdio>
#include "PortingKitX.h"
#include "Windows.h"
#include "display/glwindowx.h"
#include "building/mutation.h"
#include "display/mutationpopup.h"
#include "display/windowslot.h"
#include "model/layers.h"
#include "model/settings.h"

char &chosenMutationCode = mutationLetter;
static Widget mutationShell;

bool MutationMenuShown() { return mutationShell != nullptr; }

// Gone with its parent: the residue keeps the type the tool left in
// chosenMutationCode (its own), and the tool ends, so the view is not left
// waiting for a choice that cannot come.
static void MutationDestroyed(Widget, XtPointer, XtPointer) {
  if (!mutationShell) return;
  mutationShell = nullptr;
  ApplyChosenMutation();
}

void CloseMutationMenu(bool choice) {
  if (!mutationShell) return;
  Widget shell = mutationShell;
  mutationShell = nullptr;  // applied at most once, whatever runs next
  XtRemoveCallback(shell, XmNdestroyCallback, MutationDestroyed, nullptr);
  XtPopdown(shell);
  XtDestroyWidget(shell);
  if (choice) ApplyChosenMutation();
}

static void MutationButtonCallback(Widget, XtPointer data, XtPointer) {
  long i = reinterpret_cast<long>(data);
  if (i < 0 || i >= kResidueCount) return;
  chosenMutationCode = residueTable[i].code;
  CloseMutationMenu(true);
}

// The window manager's close: the unchanged type is applied, as a choice of
// the residue's own type would be.
static void MutationDeleteWindow(Widget, XtPointer, XtPointer) { CloseMutationMenu(true); }

namespace {

// The content's place (x, y) of a window width x height with that frame
// moved inside the area where it reaches out (to the area's top-left where
// it is larger).
void FitPopupPlace(const Rect &area, const Rect &frame, int width, int height, int *x, int *y) {
  auto fit = [](int *at, int size, int before, int after, int low, int high) {
    if (*at + size + after > high) *at = high - size - after;
    if (*at - before < low) *at = low + before;
  };
  fit(x, width, frame.left, frame.right, area.left, area.right);
  fit(y, height, frame.top, frame.bottom, area.top, area.bottom);
}

// Whether a window manager runs on the display (some client redirects the
// root window's children).
bool WindowManagerRuns(Display *d) {
  XWindowAttributes root;
  return XGetWindowAttributes(d, DefaultRootWindow(d), &root) && (root.all_event_masks & SubstructureRedirectMask);
}

// Whether the window hangs in a window manager's frame (its parent is no
// longer the root).
bool Reparented(Display *d, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent && parent != root;
}

// Waits (a second at most) until the shell is shown in its frame, and reads
// where its content is and how far the frame reaches; false when it cannot
// be read.  Without a window manager there is no frame to wait for.
bool AwaitPopupFrame(Widget shell, int *x, int *y, Rect *frame) {
  Display *d = XtDisplay(shell);
  const bool managed = WindowManagerRuns(d);
  for (int tries = 0; tries < 100; tries++) {
    XSync(d, False);
    XWindowAttributes a;
    if (XGetWindowAttributes(d, XtWindow(shell), &a) && a.map_state == IsViewable &&
        (!managed || Reparented(d, XtWindow(shell))))
      return GetShellPlace(shell, x, y, frame);
    usleep(10000);
  }
  return false;
}

}  // namespace

bool PopupMutationMenu() {
  if (mutationShell) return true;
  if (!glDrawingArea || !XtIsRealized(glDrawingArea)) return false;
  Display *d = XtDisplay(glDrawingArea);
  Window root, child;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int state;
  XQueryPointer(d, XtWindow(glDrawingArea), &root, &child, &rootX, &rootY, &x, &y, &state);
  // At the pointer on the screen (inside the view's top-left corner margin it
  // would go off the view's corner: clamp at 0).
  int px = rootX - 20, py = rootY - 50;
  if (x - 20 < 0) px = rootX - x;
  if (y - 50 < 0) py = rootY - y;
  if (px < 0) px = 0;
  if (py < 0) py = 0;
  if (stereoOn && stereoMode == 1) py = 16;
  // Sized by its buttons: a fixed 45 x 480 cuts off the last ones with
  // ordinary fonts.
  mutationShell = XtVaCreatePopupShell("MutationShell", transientShellWidgetClass, glDrawingArea, XmNmwmDecorations,
                                       2, XmNmwmFunctions, 4, XmNminWidth, 45, XmNdeleteResponse, XmDO_NOTHING,
                                       nullptr);
  Widget menu = XtVaCreateManagedWidget("MutationMenu", xmRowColumnWidgetClass, mutationShell, XmNorientation,
                                        XmVERTICAL, XmNpacking, XmPACK_COLUMN, XmNnumColumns, 1, XmNspacing, 0,
                                        nullptr);
  for (long i = 0; i < kResidueCount; i++) {
    char name[4];
    snprintf(name, sizeof name, "%c%c%c", residueTable[i].name[0], residueTable[i].name[1], residueTable[i].name[2]);
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, menu, nullptr);
    XtAddCallback(b, XmNactivateCallback, MutationButtonCallback, reinterpret_cast<XtPointer>(i));
  }
  XtAddCallback(mutationShell, XmNdestroyCallback, MutationDestroyed, nullptr);
  XtRealizeWidget(mutationShell);
  // Kept inside the part of the screen the desktop leaves to windows, frame
  // and all: near its bottom or right edge, or under a panel, the last
  // residue types would be out of reach.  Until the window manager has
  // framed it, the frame is taken as a border as wide as the view's.
  Dimension width = 0, height = 0;
  XtVaGetValues(mutationShell, XmNwidth, &width, XmNheight, &height, nullptr);
  Screen *screen = XtScreen(mutationShell);
  Rect area = {0, 0, short(HeightOfScreen(screen)), short(WidthOfScreen(screen))}, desktop;
  GetWindowWorkArea(&desktop);
  if (!EmptyRect(&desktop)) area = desktop;
  Rect frame = GraphicFrameWidths();
  frame.top = frame.bottom = frame.left;
  FitPopupPlace(area, frame, width, height, &px, &py);
  XtVaSetValues(mutationShell, XmNx, px, XmNy, py, nullptr);
  XtPopup(mutationShell, XtGrabExclusive);
  // The frame it really got: moved once more where that reaches out.
  int shownX = 0, shownY = 0;
  if (AwaitPopupFrame(mutationShell, &shownX, &shownY, &frame)) {
    int fittedX = shownX, fittedY = shownY;
    FitPopupPlace(area, frame, width, height, &fittedX, &fittedY);
    if (fittedX != shownX || fittedY != shownY) {
      px += fittedX - shownX;
      py += fittedY - shownY;
      XtVaSetValues(mutationShell, XmNx, px, XmNy, py, nullptr);
    }
  }
  Atom deleteWindow = XmInternAtom(d, const_cast<char *>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocols(mutationShell, &deleteWindow, 1);
  XmAddWMProtocolCallback(mutationShell, deleteWindow, MutationDeleteWindow, nullptr);
  XRaiseWindow(d, XtWindow(mutationShell));
  XFlush(d);
  return true;
}
