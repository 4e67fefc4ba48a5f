// The "Ramachandran Plot" window: the phi/psi points of the selected residues
// of a layer over the core and allowed zones, the residues under the pointer,
// and a picture of the plot.
#pragma once
#include <cstdint>

// Window (x, y) of every group of the plotted layer; -1 for an undefined
// angle.  Null when the window is closed or the table could not be made.
extern int16_t *ramaPlotPoints;
extern uint16_t ramaPlotPointCount;  // groups the table holds
extern int16_t ramaPlotLayer;        // the layer the table was made for; -1 none

// Opens (or rebuilds) the plot of the current layer.
void OpenRamaWindow();
// Opens the window when closed, rebuilds the point table of layer and asks
// for the plot to be drawn.  0, or 1 when the window cannot be created.
short OpenRamaWindow(short layer);
// Makes the point table of layer for the window's present size.
void RebuildRamaPlotPoints(short layer);
// After layer's angles changed: an open plot of it (the current layer) is
// built again, as OpenRamaWindow builds it.
void RefreshRamaPlot(short layer);
// Frees the point table (the window stays).
void FreeRamaPlotPoints();
// Where (phi, psi) lies in a plot area of w x h pixels (the frame at 40, 40).
void RamaPlotPoint(double phi, double psi, int w, int h, int16_t *x, int16_t *y);
// The angles a window point stands for, clamped to -180 .. 180.
void RamaPlotAngles(int x, int y, int w, int h, double *phi, double *psi);
// Fills points (2 per group) for the plot window's present size.
void ComputeRamaPlotPoints(short layer, int16_t *points);
// Draws the plot into its window (toWindow) or into the current port.
void DrawRamaPlot(short layer, const int16_t *points, bool toWindow);
// The redraw request of the plot: the current layer into the window.
void RedrawRamaWindow();
// The group whose point lies under the pointer (named in the top strip), or -1.
short FindRamaPoint(short layer, const int16_t *points);
// Whether a group is drawn and hit at all (selected, Gly and Pro as the
// settings say).
bool RamaPlotsGroup(short layer, uint16_t group);
// Writes the plot as a TGA picture: 0, or 1 when it cannot be written (said).
short SaveRachaPict(const char *path);
// The plot's size in pixels: the content less the 40-pixel margins.
void RamaPlotArea(int *w, int *h);
// Clears the strip at the top of the plot from left on, where residue names
// and the angles of a drag are shown, and leaves the pen in the text colour.
void ClearRamaStrip(short left);
