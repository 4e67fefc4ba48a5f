// The view: translations and rotations applied in place to the coordinates of
// the layers, centring and zoom fitting, the perspective, the movable-layer
// mask and the layers' extents from their box corners.
#pragma once
#include <cstdint>
#include "model/types.h"

extern int16_t halfViewWidth, halfViewHeight;  // viewWidth / 2, viewHeight / 2
extern Point3D undoShift;                      // shift of the last centring (undo kind 4)
extern double undoZoom;                        // viewZoom before it

void TranslateLayerX(short layer, double d);
void TranslateLayerY(short layer, double d);
void TranslateLayerZ(short layer, double d);
void TranslateAllLayersZ(double d);
// Adds lastTranslationX/Y/Z to the movable layers (only selected groups when asked).
void TranslateMovable(bool selectedOnly);
void SetRotationAndRotate(double ax, double ay, double az, bool selectedOnly);
// Turns the movable layers by rotationAngleX, Y, Z (degrees) in that order.
void RotateMovable(bool selectedOnly);
// Tools > Apply Transformation on the current layer (or all layers): the
// layers it acts on that have groups selected.
void ApplyStoredTransform(bool askFirst);
// Whether a layer Apply Transformation acts on has groups selected; each one
// without says so.  Asked before the layers go to a file frame for the move,
// so that the view behind the message is the scene the user left.
bool StoredTransformFindsSelection();
void CenterAndFitVisible();
// After a load: centres and fits the view when the load brought the first
// layers into an empty workspace (they would sit at their file coordinates,
// outside the view) or when centreOnLoad asks for it; later loads otherwise
// keep the view, so superimposed layers keep their places.  Without the 3D
// window the fit waits until the window opens.
void CentreViewAfterLoad(bool intoEmptyWorkspace);
// Makes a fit that waited for the 3D window (called when the window opens).
void FitViewWaitingForWindow();
void ShowAndCenterOn(short layer, uint32_t flagMask);
void ShowCavity(short layer, uint16_t cavity, bool hideOthers);
void AdjustView(Point3D halfExtents);
void UpdatePerspective();
double LayerMinX(short layer);
double LayerMaxX(short layer);
double LayerMinY(short layer);
double LayerMaxY(short layer);
double LayerMinZ(short layer);
double LayerMaxZ(short layer);
// Rebuilds movableLayerMask; *count gets the number of movable layers.
void MovableLayerMask(int16_t *count);
// 0 when a layer may move; else the message and 1.
short CheckMovableLayers();
