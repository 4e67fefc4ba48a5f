// Hardware stereo: the screen switched to a stereo video mode and every
// window moved to its stereo place, the 3D view as wide as the screen.
#pragma once
#include <cstdint>

struct WindowSlot;

// Display > Stereo View with the "Use Hardware Stereo" preference on (the
// caller has set stereoOn).  Refused with a message, stereo off and every
// window where it was, when the screen cannot switch modes or (for
// frame-sequential stereo) offers no stereo visual.
void EnterHardwareStereo();
// Back to the video mode and the window places from before; stereo off.
void LeaveHardwareStereo();
// True from a successful EnterHardwareStereo until LeaveHardwareStereo.
bool HardwareStereoActive();
// The windows' half of the two switches, once the screen has switched:
// every window to its stereo place (the text windows, Ramachandran plot,
// Control Panel and Align window closed; the 3D view as wide as the screen,
// stereoMode chosen), and back (the three closed ones reopened when they
// were open before; stereo off).
void PlaceWindowsForStereo();
void PlaceWindowsAfterStereo();

// The 3D view's size under hardware stereo on a screen of width x height:
// as wide as the screen; half its height less 24 for frame-sequential stereo
// (mode 2), its height plus 35 otherwise.
void HardwareStereoViewSize(short screenWidth, short screenHeight, uint16_t mode, short *width, short *height);
// A slot's place and size trade with its stereo ones: into stereo the normal
// ones are kept aside; back again the stereo ones are kept for next time.
void SwapSlotIntoStereo(WindowSlot *slot);
void SwapSlotOutOfStereo(WindowSlot *slot);
