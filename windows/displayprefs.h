// The preference dialogs of the molecules' drawing: the 3D window's
// attributes, real-time display, stereo, solid rendering, lights, surfaces,
// ribbons, labels, colours and rock and roll.  Each returns 0 for OK, 1 for
// Cancel (or a dialog resource that cannot be loaded).
#pragma once
#include <cstddef>

struct PrefDialog;

// DLOG 129; pixelBudget: the largest width x height memory allows.  A width
// below 200 is raised to 200 (the field blinks), a height of 0 is refused.
short EditDisplayAttributes(long pixelBudget);
short EditRealTimePrefs();      // DLOG 133
short EditStereoPrefs();        // DLOG 136
short EditRenderPrefs();        // DLOG 130
short EditLightPrefs();         // DLOG 134
short EditSurfacePrefs();       // DLOG 139
short EditRibbonPrefs();        // DLOG 147
short EditLabelPrefs();         // DLOG 137
short EditColorPrefs();         // DLOG 145
short EditRockAndRollPrefs();   // DLOG 161

// The binding tables of the dialogs above but the display attributes, in order.
extern const PrefDialog displayPrefDialogs[];
extern const size_t displayPrefDialogCount;
