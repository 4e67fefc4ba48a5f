// Grid-step vectors from a unit cell.
#include "surfaces/gridsteps.h"
#include <cmath>
#include "model/geometry.h"
#include "model/records.h"
#include "surfaces/cubecases.h"
#include "model/notices.h"

// Turns the current map slot's cell into three sets of vectors: one grid step along each axis, one
// whole cell edge along each, and the eight cube-corner offsets built from the steps.
// UnitCellIsValid screens the cell first; if it fails, ComputeGridStepVectors returns 1 and the
// vectors keep their earlier values.
Point3D gridStepVectors[3];
Point3D unitCellVectors[3];
Point3D gridCornerOffsets[8];

namespace {

// Unit-length edge directions a, b, c; false when no c axis exists.
bool CellAxes(const double cell[6], Point3D axes[3]) {
  double alpha = cell[3], beta = cell[4], gamma = cell[5];
  axes[0] = Point3D{1, 0, 0};
  // Gamma 120 gives (-0.5, 0.866, 0): b stays in the xy plane.
  axes[1] = Point3D{-std::sin(DegToRad(gamma - 90)), std::cos(DegToRad(gamma - 90)), 0};
  axes[2] = PlaceByTwoAngles(Point3D{0, 0, 0}, axes[0], axes[1], 1, beta, alpha);
  return axes[2].x <= 999.9;
}

}  // namespace

bool UnitCellIsValid(const double cell[6]) {
  for (int i = 0; i < 6; i++)
    if (!std::isfinite(cell[i])) return false;
  for (int i = 0; i < 3; i++)
    if (!(cell[i] > 0) || !(cell[i + 3] > 0 && cell[i + 3] < 180)) return false;
  Point3D ax[3];
  if (!CellAxes(cell, ax)) return false;
  double det = Determinant3(ax[0].x, ax[0].y, ax[0].z, ax[1].x, ax[1].y, ax[1].z, ax[2].x, ax[2].y, ax[2].z);
  // The axes have unit length, so this bound tests only the angles: a nearly flat cell fails at
  // any size.
  return std::fabs(det) > 1e-6;
}

short ComputeGridStepVectors() {
  MapSlot &m = mapSlots[currentMapSlot];
  for (int i = 0; i < 3; i++)
    if (!m.values || m.intervals[i] <= 0) {
      // This default stays in the slot even if the cell is refused below.
      m.intervals[i] = 16;
      m.gridStep[i] = m.cell[i] / 16;
    }
  if (!UnitCellIsValid(m.cell)) {
    ShowMessage("Bad Unit Cell parameters", false);
    return 1;
  }
  Point3D ax[3];
  CellAxes(m.cell, ax);
  const uint8_t coarse[3] = {m.coarseX, m.coarseY, m.coarseZ};
  for (int i = 0; i < 3; i++) {
    // A coarse axis takes two intervals per step: a cell edge of 64 over 64 intervals gives 2
    // instead of 1.
    double step = m.cell[i] / m.intervals[i] * (coarse[i] ? 2 : 1);
    gridStepVectors[i] = Point3D{ax[i].x * step, ax[i].y * step, ax[i].z * step};
    unitCellVectors[i] = Point3D{ax[i].x * m.cell[i], ax[i].y * m.cell[i], ax[i].z * m.cell[i]};
  }
  const Point3D &A = gridStepVectors[0], &B = gridStepVectors[1], &C = gridStepVectors[2];
  for (int k = 0; k < 8; k++) {
    const uint8_t *s = kCubeCornerSteps[k];
    gridCornerOffsets[k] = {s[0] * A.x + s[1] * B.x + s[2] * C.x, s[0] * A.y + s[1] * B.y + s[2] * C.y,
                            s[0] * A.z + s[1] * B.z + s[2] * C.z};
  }
  return 0;
}
