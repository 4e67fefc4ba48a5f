// Edit > Undo and Redo for each kind of operation: the operation through its
// own entry point, the undo puts every coordinate, frame point, display bit,
// colour and the zoom back (within 1e-9), the redo repeats the operation.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/frames.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "building/backbone.h"
#include "model/torsions.h"
#include "shell/drag.h"
#include "shell/keys.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "shell/undo.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/windowslots.h"

namespace {

// Everything an undo may have to put back.
struct Snapshot {
  std::vector<double> numbers;  // coordinates, frame points, zoom
  std::vector<uint32_t> flags;  // group flags without the saved copies
  std::vector<int32_t> colours;
  int centre[3];
};

// Layers, groups and atoms are walked in index order and each layer's frame points follow its
// atoms, so two snapshots of the same scene can be compared entry by entry.
Snapshot Take() {
  Snapshot s{};
  for (short l = 0; l <= lastLayerIndex; l++) {
    const Layer &L = layerTable[l];
    for (int g = 0; g < L.groupCount; g++) {
      const Group *grp = L.groups[g];
      for (int a = 0; a < grp->atomCount; a++) {
        const Point3D p = GroupAtoms(grp)[a];
        s.numbers.insert(s.numbers.end(), {p.x, p.y, p.z});
      }
      // The masked bits are working copies that an operation or undo may leave changed, as kind 6
      // does with the bits it saves. The selection bit is not masked, so a case fails if its undo
      // leaves a different selection.
      s.flags.push_back(grp->flags & ~uint32_t(kGroupSavedFlag | kGroupScratch | kGroupScratch2));
      s.colours.push_back(grp->colourBackbone);
    }
    for (const Point3D &p : L.framePoints) s.numbers.insert(s.numbers.end(), {p.x, p.y, p.z});
  }
  // The zoom joins the coordinates so that it gets the same rounding tolerance; the centre's three
  // indices must match exactly.
  s.numbers.push_back(viewZoom);
  s.centre[0] = centreLayer;
  s.centre[1] = centreGroup;
  s.centre[2] = centreAtom;
  return s;
}

// The largest coordinate difference; flags, colours and centre must be equal.
double Differs(const Snapshot &a, const Snapshot &b) {
  // Unequal sizes return here, before the loop indexes b by a's length. The 1e9 exceeds every
  // threshold below, so a lone flag or colour change fails an undo check, yet counts as a change
  // where an operation must have had an effect: the colour case moves no atom and still passes
  // that check.
  if (a.numbers.size() != b.numbers.size() || a.flags != b.flags || a.colours != b.colours ||
      memcmp(a.centre, b.centre, sizeof a.centre) != 0)
    return 1e9;
  double worst = 0;
  for (size_t i = 0; i < a.numbers.size(); i++) worst = std::fmax(worst, std::fabs(a.numbers[i] - b.numbers[i]));
  return worst;
}

// A call with 1 opens the drag and another closes it; the two calls with 0 between them are motion
// steps. Drag(h, 30, -12) moves by (30, -12) and then (15, 12), so an undo that took back only the
// last step would be caught.
int32_t Drag(DragHandler h, short dx, short dy) {
  h(1, 0, 0, false, false, false);
  h(0, dx, dy, false, false, false);
  h(0, short(dx / 2), short(-dy), false, false, false);
  return h(1, 0, 0, false, false, false);
}

class Undo : public testing::Test {
 protected:
  // The looping tests call this again for each case, so it must set every global that a case
  // changes, such as rotationCentreMode and moveSelectionOnly.
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    for (int i = 0; i < 2; i++) {
      short l = NewTestLayer();
      AddUniformPeptide(l, "ACDEFG", {-60, -45, 180});
      for (int g = 0; g < layerTable[l].groupCount; g++) {
        // Differs from the 7 that the colour case writes, so that change is visible.
        layerTable[l].groups[g]->colourBackbone = 3;
        layerTable[l].groups[g]->flags |= kGroupShown;
        // Layer 0 shifts by (0, 0, 1.5) and layer 1 by (5, -2, 1.5), so the two peptides do not
        // coincide.
        ShiftGroup(l, g, {5.0 * i, -2.0 * i, 1.5});
      }
      UpdateTestBox(l);
      // Both layers may move at the start; a case that clears the movable bit of one gets rotation
      // kind 10 instead of 2.
      layerTable[l].flags = kLayerVisible | kLayerMovable;
    }
    controlLayer = 0;
    referenceLayer = 1;
    graphicWindowSlot.window = WindowPtr(1);  // counts as open; nothing is drawn
    Rect r = {100, 100, 160, 820};
    toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\4Tool", true, noGrowDocProc, WindowPtr(-1),
                                    false, 0);
    drawDirectlyOnScreen = 1;
    openGLRendering = 0;
    moveSelectionOnly = 0;
    rotationCentreMode = 0;
    viewZoom = 1.5;
    undoKind = redoKind = 0;
  }
  void TearDown() override {
    // The view's window is the made-up pointer 1, so it is only cleared; the toolbar is a real
    // window and is disposed of.
    graphicWindowSlot.window = nullptr;
    DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    moveSelectionOnly = 0;
    CloseLoadedLayers();
  }
};

struct Case {
  const char *name;
  int16_t kind;
  // Runs before the first snapshot, so the undo is not expected to take its effects back.
  std::function<void()> prepare;  // state before the operation
  std::function<void()> operate;
};

// Indices count from 0, so this selects groups 1 and 2 of layer 0.
void SelectSecondAndThird() {
  SelectNone(0, 1);
  SelectGroupIndexRange(0, 1, 2);
}

const Case kCases[] = {
    {"translation drag", 1, [] {}, [] { Drag(DragTranslate, 30, -12); }},
    {"rotation drag", 2, [] {}, [] { Drag(DragRotate, 40, 25); }},
    {"rotation drag of the selection", 2,
     [] {
       // About the origin: the turn about the box centre also shifts the
       // unselected atoms in depth, which the frame does not record.
       rotationCentreMode = 1;
       SelectSecondAndThird();
       moveSelectionOnly = 1;
     },
     [] { Drag(DragRotate, 40, 25); }},
    {"rotation drag with a fixed layer", 10, [] { layerTable[1].flags &= ~uint32_t(kLayerMovable); },
     [] { Drag(DragRotate, -35, 60); }},
    {"rotation drag with the current layer fixed", 10, [] { layerTable[0].flags &= ~uint32_t(kLayerMovable); },
     [] { Drag(DragRotate, 20, 20); }},
    {"zoom drag", 3, [] {}, [] { Drag(DragZoom, 30, 0); }},
    {"centre and fit", 4, [] {}, [] { CenterAndFitVisible(); }},
    {"torsion change", 5,
     [] {
       // Every torsion change builds the carbonyl O afresh; start from a
       // built one, so that the atoms can come back exactly.
       double phi, psi;
       GetPhiPsi(0, 2, &phi, &psi);
       SelectGroupIndexRange(0, 2, 2);
       SetPhiPsiOmega(0, phi, psi, 999.99);
       // Stands for the user's own selection, which must survive while the operation works on
       // group 2.
       SelectGroupIndexRange(0, 4, 5);
     },
     [] {
       // What the Ramachandran drag records before it turns group 2.
       TorsionUndoState &t = torsionUndoState;
       t.layer = 0;
       t.group = 2;
       t.omega = 999.99;
       // The old angles have to be read before SetPhiPsiOmega turns the group, or the record would
       // hold the new ones.
       GetPhiPsi(0, 2, &t.phi, &t.psi);
       SaveSelection(0);
       SelectGroupIndexRange(0, 2, 2);
       SetPhiPsiOmega(0, -120, 130, 999.99);
       RestoreSelection(0);
       undoKind = 5;
       redoKind = 0;
     }},
    {"Return shows the selection", 6, [] { SelectSecondAndThird(); },
     [] { DoKeyDown(WindowPtr(1), '\r', false, false, false); }},
    {"centre pick", 7,
     [] {
       // The pick selects its group, which no undo gives back: select it first.
       SelectGroupIndexRange(1, 3, 3);
       layerTable[1].flags &= ~uint32_t(kLayerMovable);
     },
     [] {
       // The first CentreAtomTool call starts the pick from a clean state; slot 0 is then filled
       // by hand in place of a click, and the second call completes the pick with it.
       pickStage = pickMode = kNoPick;
       CentreAtomTool();
       PickSlot &s = pickSlots[0];
       s.layer = 1;
       s.group = 3;
       s.atom = 1;
       s.position = GroupAtoms(layerTable[1].groups[3])[1];
       CentreAtomTool();
     }},
    {"Apply Transformation", 8, [] { SelectSecondAndThird(); },
     [] {
       // As Tools > Apply Transformation does it: in the current layer's
       // file frame, the reference layer put back afterwards.
       const double m[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7};
       for (int i = 0; i < 12; i++) transformMatrix[i] = m[i];
       matrixAllLayers = 0;
       matrixReverse = 0;
       Point3D kept[7];
       // Copied before ResetOrientation, which changes the frame that RestoreFrame needs to bring
       // the view back.
       memcpy(kept, layerTable[referenceLayer].framePoints, sizeof kept);
       ResetOrientation(controlLayer, true);
       ApplyStoredTransform(false);
       RestoreFrame(kept, referenceLayer, 1);
     }},
    {"translation drag of the selection", 9,
     [] {
       SelectSecondAndThird();
       moveSelectionOnly = 1;
     },
     [] { Drag(DragTranslate, -14, 33); }},
    {"colour change", 11, [] {},
     [] {
       colourTarget = 0;
       // Must precede the loop, which overwrites the colours being saved. It also sets undoKind to
       // 11; nothing else in this case does.
       SaveColorsForUndo(0);
       for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->colourBackbone = 7;
     }},
};

TEST_F(Undo, EveryKindIsUndoneAndRedone) {
  for (const Case &c : kCases) {
    SetUp();
    // Turn the view first, so that the layers no longer sit in their file frames.
    SetRotationAndRotate(20, -35, 10, false);
    c.prepare();
    const Snapshot before = Take();
    c.operate();
    // A failed ASSERT leaves the whole test, so later cases do not run and the fixture's own
    // TearDown cleans up; a failed EXPECT lets the case go on.
    ASSERT_EQ(c.kind, undoKind) << c.name;
    ASSERT_EQ(0, redoKind) << c.name;
    const Snapshot after = Take();
    // Guards against an empty pass: an operation without effect would satisfy every undo check
    // below.
    ASSERT_GT(Differs(before, after), 1e-3) << c.name << ": the operation changed nothing";
    UndoLastAction();
    EXPECT_LT(Differs(before, Take()), 1e-9) << c.name << " undone";
    EXPECT_EQ(0, undoKind) << c.name;
    EXPECT_EQ(c.kind, redoKind) << c.name;
    // A second undo does nothing and keeps the redo.
    UndoLastAction();
    EXPECT_LT(Differs(before, Take()), 1e-9) << c.name << " undone twice";
    EXPECT_EQ(c.kind, redoKind) << c.name;
    RedoLastAction();
    EXPECT_LT(Differs(after, Take()), 1e-9) << c.name << " redone";
    EXPECT_EQ(c.kind, undoKind) << c.name;
    EXPECT_EQ(0, redoKind) << c.name;
    // The redo has to leave a record that can be undone again, not just the right picture.
    UndoLastAction();
    EXPECT_LT(Differs(before, Take()), 1e-9) << c.name << " undone after the redo";
    TearDown();
  }
}

TEST_F(Undo, ZoomDragOfTwoHundredPercentHalvesTheZoomOnUndo) {
  Drag(DragZoom, 100, 0);  // one step of +100 % doubles; the half step back is 1.5
  EXPECT_EQ(3, undoKind);
  // The percentage covers the whole drag, 100 * 2 * 1.5, not its last step.
  EXPECT_NEAR(300, lastEnlargementX, 1e-9);
  // From the starting 1.5 the zoom reaches 1.5 * 2 * 1.5 = 4.5, and a third of that is 1.5 again.
  const double zoomed = viewZoom;
  UndoLastAction();
  EXPECT_NEAR(zoomed / 3, viewZoom, 1e-12);
  EXPECT_NEAR(1.0 / 3, scaleFactorX, 1e-12);
  RedoLastAction();
  EXPECT_NEAR(3, scaleFactorX, 1e-12);
  EXPECT_NEAR(zoomed, viewZoom, 1e-12);
}

TEST_F(Undo, RedoOfCentreAndFitGivesTheFittedZoom) {
  CenterAndFitVisible();
  const double fitted = viewZoom;
  // Had the fit landed on the starting zoom, the exact comparisons below would prove nothing.
  ASSERT_NE(1.5, fitted);
  UndoLastAction();
  EXPECT_EQ(1.5, viewZoom);
  RedoLastAction();
  EXPECT_EQ(fitted, viewZoom);
}

TEST_F(Undo, ClickWithoutMotionKeepsTheLastRecord) {
  for (int16_t kind : {2, 10}) {
    SetUp();
    if (kind == 10) layerTable[1].flags &= ~uint32_t(kLayerMovable);
    const Snapshot before = Take();
    Drag(DragRotate, 40, 25);
    // Two calls with 1 and no motion between them are a click. Neither the rotation click nor the
    // translation click may replace the drag's record, for example by setting kind 1.
    DragRotate(1, 0, 0, false, false, false);
    DragRotate(1, 0, 0, false, false, false);
    DragTranslate(1, 0, 0, false, false, false);
    DragTranslate(1, 0, 0, false, false, false);
    EXPECT_EQ(kind, undoKind);
    UndoLastAction();
    EXPECT_LT(Differs(before, Take()), 1e-9) << kind;
    TearDown();
  }
}

TEST_F(Undo, TorsionUndoKeepsTheUsersSelection) {
  SelectGroupIndexRange(0, 4, 5);
  kCases[8].operate();
  UndoLastAction();
  for (int g = 0; g < layerTable[0].groupCount; g++)
    EXPECT_EQ(g == 4 || g == 5, (layerTable[0].groups[g]->flags & kGroupSelected) != 0) << g;
}

TEST_F(Undo, DisplayChangeOfEveryLayerComesBackOnEveryLayer) {
  // With 999 here the undo has to reach both layers, not a single one.
  undoLayer = 999;
  undoDisplayBits = kGroupShown;
  for (short l = 0; l <= 1; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      Group *grp = layerTable[l].groups[g];
      // The saved bit holds what the undo should show: the odd groups. The shown bit is set where
      // g + l divides by 3, so group 2 of layer 1 is shown now and must be hidden by the undo,
      // while group 1 of layer 0 must appear.
      grp->flags = (g % 2 ? kGroupSavedFlag : 0u) | kGroupShown * ((g + l) % 3 == 0);
    }
  const Snapshot shown = Take();
  undoKind = 6;
  UndoLastAction();
  for (short l = 0; l <= 1; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++)
      EXPECT_EQ(g % 2 == 1, (layerTable[l].groups[g]->flags & kGroupShown) != 0) << l << " " << g;
  RedoLastAction();
  EXPECT_LT(Differs(shown, Take()), 1e-9);
}

TEST_F(Undo, NothingToUndoChangesNothing) {
  const Snapshot before = Take();
  redoKind = 0;
  UndoLastAction();
  RedoLastAction();
  // Exactly 0, without a tolerance, because no coordinate may even be recomputed.
  EXPECT_EQ(0, Differs(before, Take()));
  EXPECT_EQ(0, undoKind);
  EXPECT_EQ(0, redoKind);
}

TEST_F(Undo, ATranslationWaitsWhileNoLayerMayMove) {
  const Snapshot before = Take();
  Drag(DragTranslate, 30, -12);
  const Snapshot moved = Take();
  // Snapshots leave layer flags out, so fixing the layers does not itself count as a difference.
  for (short l = 0; l <= 1; l++) layerTable[l].flags &= ~uint32_t(kLayerMovable);
  UndoLastAction();
  EXPECT_EQ(0, Differs(moved, Take()));
  EXPECT_EQ(1, undoKind);  // still there to undo once a layer may move
  layerTable[0].flags |= kLayerMovable;
  layerTable[1].flags |= kLayerMovable;
  UndoLastAction();
  EXPECT_LT(Differs(before, Take()), 1e-9);
}

}  // namespace
