// The splash window, the picture of the 3D view and the video-mode switch
// of hardware stereo.
#pragma once

// Shows the splash picture in its own window until a click or a key.
void ShowSplash();
// Set by the shell: draws what the program's windows behind the splash wait
// to show (their updates and redraws, the 3D view's left for afterwards)
// while the splash waits for its click.  It must read no input.
extern void (*drawBehindSplash)();
// Writes the 3D view as an uncompressed TGA file at path: 0 written, 1 failed
// (the reason has been shown).
short DumpScreenTGA(const char *path);
// The 18-byte header of a width x height picture (24 bits, top row first).
void MakeTGAHeader(int width, int height, unsigned char header[18]);
// One row of RGB pixels as the picture stores it (blue, green, red).
void RGBRowToBGR(const unsigned char *rgb, unsigned char *bgr, int width);
// The picture shown by the splash: 516 x 278 RGB bytes, rows from the bottom.
constexpr int kSplashWidth = 516, kSplashHeight = 278;
extern const unsigned char splashPicture[kSplashWidth * kSplashHeight * 3];
// Switches the screen to a mode slow enough for frame-sequential stereo:
// the switch's result, 0 when nothing was switched (a message says why when
// the server cannot switch modes).
int SetStereoVideoMode();
// Back to the mode saved by SetStereoVideoMode: the switch's result, 0 when
// none was saved.
int RestoreVideoMode();
constexpr char kNoVideoModesMessage[] =
    "Hardware stereo needs the XFree86-VidMode extension, which this X server lacks.";
// True when the 3D window's X server is known to lack mode switching.
bool VideoModeExtensionMissing();
// True when the 3D window's screen offers a stereo (left and right buffer)
// visual; false without one or without the window.
bool StereoVisualAvailable();
