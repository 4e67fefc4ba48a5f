// A density-fit pass (the peptide scan, the rotamer fit of a mutation, a
// residue added into density) holds the drawing while it contours for its
// probes, and gives back the render target and the busy guard as it found
// them.
#include <gtest/gtest.h>

#include "display/scene.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "support/fixtures.h"
#include "surfaces/contour.h"
#include "surfaces/densityprobe.h"
#include "surfaces/mapread.h"

namespace {

TEST(DensityPass, APassHoldsTheDrawingAndGivesTargetAndGuardBack) {
  ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath("maps/ubq.ccp4").c_str(), 0));
  currentMapSlot = 0;
  mapSlotCount = 1;
  for (uint8_t busy : {0, 1}) {
    SCOPED_TRACE(int(busy));
    renderTarget = kRenderGL;
    drawingBusy = busy;
    DensityFitSave save;
    ASSERT_EQ(0, BeginDensityFitPass(7.6, &save));
    EXPECT_EQ(renderTarget, kRenderDensityFit);
    EXPECT_EQ(drawingBusy, 1) << "a redraw meanwhile would contour into the view and reload the probes";
    EXPECT_EQ(densityFitActive, 1);
    EndDensityFitPass(save);
    EXPECT_EQ(renderTarget, kRenderGL);
    EXPECT_EQ(drawingBusy, busy);
    EXPECT_EQ(densityFitActive, 0);
  }
  RemoveMapSlot(0);
  mapSlotCount = 0;
  drawingBusy = 0;
}

}  // namespace
