// The compiled dialogs and alerts against the items, sizes and titles the
// program relies on: numbering must never drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Controls.h"
#include "Dialogs.h"
#include "Quickdraw.h"
#include "Memory.h"
#include "Resources.h"
#include "support/dialogs.h"

namespace {

// The order matters: CheckItems uses the value as an index into its kinds table. kT is 3 and must
// find statText there, so a kind added or moved here has to be added or moved in that table too.
enum Kind { kB, kC, kR, kT, kE, kU };
// One expected item. An empty string is not the same as null: "" demands that the item's text be
// empty, as for the edit fields of dialog 144, while null leaves the text unchecked and tests only
// the kind.
struct Item {
  // Item numbers count from 1, as the Dialog Manager counts them.
  short n;
  Kind kind;
  const char *text;  // null: not checked
};
// What one dialog must look like. The item list may have gaps: an item left out is not checked at
// all, and a dialog with more items than listed still passes. A null title skips the title check,
// which dialog 160 uses.
struct DialogSpec {
  short id;
  short width, height;
  const char *title;  // null for alerts
  std::vector<Item> items;
};

// Item 3 of every dialog: the disabled user item drawing the default ring.
const Item okRing = {3, kU, nullptr};

// Sizes are width first, then height, the other way round from a Rect's top and left: dialog 135
// is 315 wide and 236 high, stored as {40, 40, 276, 355}. Texts are compared byte for byte, so a
// trailing space counts ("All atoms ", "Filled Triangles "), and a placeholder such as ^0 is
// expected as stored, not replaced. Where numbers jump, as from 3 to 6 in dialog 138, the items
// between are simply not checked. Changing a number here means that the code using that item
// number has to agree.
const std::vector<DialogSpec> dialogs = {
    {135, 315, 236, "Display Radius",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kR, "Add to view groups that are within"},
      {5, kR, "Display only groups that are within "}, {6, kR, "Select groups that are within"},
      {7, kR, "Add to Selection groups that are within"}, {8, kE, nullptr}, {9, kT, "\x81 of the picked atom."},
      {10, kC, "Act on all Layers"}}},
    {138, 335, 246, "RMS & \"Auto Fit\" options",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {6, kR, "CA (carbon alpha) only"}, {7, kR, "Backbone atoms only"},
      {8, kR, "Sidechain atoms only"}, {9, kR, "All atoms "}, {11, kU, nullptr}, {12, kU, nullptr}}},
    {141, 433, 363, "Alignment Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {6, kC, "Black Background"}, {7, kC, "Color Sequence"}, {8, kE, nullptr},
      {9, kC, "Write AA numbers"}, {10, kC, "Separate chunks of 10 aa by a space"},
      {11, kC, "Draw a dot (.) for AA identical to reference"},
      {12, kC, "Draw below alignment * and . for identical/similar aa"}, {13, kE, nullptr},
      {14, kC, "Include secondary structure alignment"}, {15, kE, nullptr}, {16, kE, nullptr},
      {18, kT, "Open Gap Penalty"}, {19, kT, "Extend Gap Penalty"}, {21, kT, "Number of AA on each line"},
      {22, kT, "Minimum score needed to be similar"}, {24, kB, "Selection Color"}, {25, kB, "Matrix ="},
      {26, kT, nullptr}}},
    {142, 377, 145, "Get DBL", {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {6, kT, "^1"}, {7, kT, "^0"}}},
    {144, 264, 224, "Set Backbone Phi/Psi Torsion Angles",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, ""}, {5, kE, ""}, {6, kE, ""}}},
    {146, 458, 214, "Rename Layer Components",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr},
      {11, kC, "Use Group Color"}}},
    {151, 428, 364, "CHARMm Energy Minimisation Parameters",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Do"}, {12, kC, "Do"}, {13, kE, nullptr}, {21, kE, nullptr},
      {22, kU, nullptr}, {30, kU, nullptr}, {31, kE, nullptr}, {32, kU, nullptr}, {33, kC, nullptr}, {35, kC, nullptr}}},
    {153, 433, 203, "AMBER Energy Minimisation Parameters",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {6, kU, nullptr},
      {8, kT, "Only atoms of selected amino acids are allowed to move."}}},
    {202, 416, 164, "Energy Minimization",
     {{1, kB, "Minimize"}, {2, kB, "Cancel"}, okRing, {4, kB, "Save"}, {5, kE, nullptr}}},
    {152, 457, 138, "Find Sequence",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {8, kC, "Use Group Color"}}},
    {154, 442, 370, "Electron Density Map Parameters",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kT, nullptr}, {18, kT, nullptr}, {19, kE, nullptr},
      {24, kE, nullptr}, {25, kE, nullptr}, {27, kE, nullptr}, {28, kC, "Contour at"}, {29, kE, nullptr},
      {30, kB, "Color"}, {31, kC, "Dotted"}, {32, kC, "Contour at"}, {33, kE, nullptr}, {34, kB, "Color"},
      {35, kC, "Dotted"}, {36, kR, "Display from Section"}, {37, kR, "Display around CA"},
      {38, kR, "Display only around Selected Residues  (slow!)"}, {55, kC, "X"}, {56, kC, "Y"}, {57, kC, "Z"},
      {58, kC, "Draw Unit Cell"}}},
    {155, 433, 328, "Transformation Matrix",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr},
      {7, kE, nullptr}, {8, kE, nullptr}, {9, kE, nullptr}, {10, kE, nullptr}, {11, kE, nullptr},
      {12, kE, nullptr}, {13, kE, nullptr}, {14, kE, nullptr}, {15, kE, nullptr}, {16, kC, "Act on All Layers"},
      {17, kC, "Apply reverse transformation"}}},
    {158, 493, 183, "Get Text", {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, ""}}},
    {160, 377, 145, nullptr, {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}}},
    {163, 585, 273, "Rename HETATM",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr},
      {7, kE, nullptr}, {8, kE, nullptr}, {9, kE, nullptr}, {10, kE, nullptr}, {14, kC, "Use Group Color"}}},
    {157, 314, 243, "Force Field Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Bonds"}, {5, kC, "Angles"}, {6, kC, "Torsions"},
      {7, kC, "Impropers"}, {8, kC, "Non Bonded"}, {9, kC, "Electrostatic"}, {10, kC, "H-Bond"},
      {11, kC, "Show Energy Report"}}},
    {165, 472, 364, "Energy Minimisation Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Do"}, {5, kC, "Do"}, {6, kC, "Do"}, {7, kE, nullptr},
      {8, kE, nullptr}, {9, kE, nullptr}, {10, kU, nullptr}, {11, kU, nullptr}, {12, kU, nullptr}, {13, kC, "Bonds"},
      {14, kC, "Angles"}, {15, kC, "Torsions"}, {16, kC, "Impropers"}, {17, kC, "Non Bonded"},
      {18, kC, "Electrostatic"}, {19, kC, "Show Energy Report"}, {20, kE, nullptr},
      {21, kC, "Stop when delta E between two steps is below"}, {22, kC, "Stop when Force acting on any atom is below"},
      {23, kE, nullptr}, {24, kE, nullptr}, {25, kR, "Lock non-selected residues"},
      {26, kR, "Use an Harmonic Constraint:"}, {27, kE, nullptr}, {28, kE, nullptr}, {29, kC, "for Carbon Alpha only"}}},
    {131, 459, 362, "General Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Show the \"setting depth to 256 colors\" alert (when necessary)"},
      {5, kC, "Show splash screen at startup"}, {6, kC, "Auto accept \"display window attributes\" at startup"},
      {7, kC, "Center molecule upon loading"}, {8, kC, "Show Log File upon loading"},
      {9, kC, "Show an alert when no CONNECT informations are found"},
      {10, kC, "Show an alert when unknown groups are treated as HETATM"},
      {11, kC, "Show an alert when some sidechains are reconstructed"},
      {12, kC, "Reconstruct sidechains with missing atoms"},
      {13, kC, "Scale B-factors colors so that min = dark blue and max = red."},
      {14, kC, "Scale RMS colors so that min = dark blue and max = red."}, {15, kE, nullptr},
      {17, kT, "Distance threshold to connect two atoms:"}}},
    {149, 459, 365, "Loading Molecule Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {7, kC, "Detect Secondary Structures"}, {8, kC, "Center It"},
      {9, kC, "Magic Fit onto first protein loaded"}, {10, kC, "Generate Structural Alignment"},
      {11, kC, "Compute Threading Energy"}, {13, kR, "Backbone"}, {14, kR, "Backbone + Sidechains"},
      {15, kR, "Ribbons"}, {17, kR, "CPK"}, {18, kR, "Secondary Strucutre"}, {19, kR, "B-factor"},
      {20, kR, "Threading Energy"}, {21, kR, "RMS (needs Magic Fit)"},
      {22, kC, "Apply default settings only to non Celvane files"}, {23, kC, "Ignore solvent (WAT SOL HOH)"},
      {24, kC, "Show Hydrogens (if any)"}, {25, kC, "Show Solvent (if loaded)"}}},
    {128, 314, 299, "H-bond detection threshold",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {7, kE, nullptr}, {8, kE, nullptr},
      {11, kE, nullptr}, {15, kT, "Min dist."}, {16, kT, "Max dist."}, {17, kT, "+"}, {18, kT, "Min angle"}}},
    {140, 385, 279, "Ramachandran Plot Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {6, kC, "Black Background"}, {7, kC, "Ignore GLYs"},
      {8, kC, "Ignore PROs"}, {9, kC, "Always save images with a white background"}}},
    {143, 544, 313, "Dravek Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr},
      {7, kE, nullptr}, {8, kR, "Netscape"}, {9, kR, "Mosaic"}, {10, kR, "MS Explorer"},
      {11, kR, "Other (specify creator type)"}, {12, kE, nullptr},
      {13, kC, "Alert user when some AA are auto-excluded from the modelling"}, {15, kT, "Modelling Server:"},
      {16, kT, "Template Server:"}, {17, kT, "Your Name"}, {18, kT, "Your E-Mail"}}},
    {167, 457, 235, "Network Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr},
      {8, kT, "File Server"}, {9, kT, "IP address"}, {10, kT, "Port"}, {11, kT, "Path of your Local PDB files"}}},
    {164, 529, 330, "Electrostatic Potential",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kR, "use only Charged residues"}, {5, kR, "use partial Charges"},
      {6, kE, nullptr}, {7, kC, "Map Potential to Surface"}, {8, kC, "Keep Map"}, {9, kE, nullptr},
      {10, kE, nullptr}, {11, kE, nullptr}, {12, kR, "Coulomb"}, {13, kR, "Poisson-Boltzmann"},
      {14, kC, "Update Display Every"}, {15, kE, nullptr}, {16, kE, nullptr}, {17, kE, nullptr},
      {19, kT, "Dielectric Constant (protein)"}, {21, kT, "Red"}, {22, kT, "White"}, {23, kT, "Blue"},
      {25, kT, "Dielectric Constant (solvent)"}, {26, kT, "Solvent Ionic Strength [mol/l]"}, {27, kT, "cycles"}}},
    {161, 426, 195, "Rock and Roll",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {5, kT, "Use the '<' key to Start/Stop the rocking."}, {6, kE, nullptr},
      {7, kE, nullptr}, {8, kE, nullptr}, {9, kC, "Reverse rotation when max. angle has been reached"},
      {10, kT, "Max Rotation Angle"}, {11, kT, "Angle Step"}, {12, kT, "Frame Delay"}}},
    {133, 390, 330, "Real Time Display Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {5, kE, nullptr}, {6, kE, nullptr}, {7, kC, "Hydrogens"},
      {8, kC, "Sidechains"}, {9, kC, "Stereo pairs"}, {10, kC, "Electron Density"},
      {11, kC, "Draw Directly on Screen (faster, but might flicker)"}, {12, kC, "H-Bonds"}, {13, kC, "Labels"}}},
    {136, 357, 322, "Stereoscopic View Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Allow Real Time Stereo Display"},
      {5, kR, "Use Side by Side Stereo"}, {6, kR, "Use Hardware Stereo"}, {7, kE, nullptr}, {8, kE, nullptr},
      {9, kC, "Strict Screen Separation of Stereo Pairs"}, {10, kE, nullptr}, {11, kE, nullptr},
      {14, kT, "Rotation angle (\xA1)"}, {15, kT, "Stereo Separation (pixels)"}, {18, kT, "Vertical Offset (pixels)"}}},
    {130, 452, 401, "Solid 3D rendering parameters:",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr}, {7, kE, nullptr},
      {8, kE, nullptr}, {9, kE, nullptr}, {10, kC, "Show Atoms"},
      {11, kC, "Keep atoms proportions by multiplying atom radius"}, {12, kB, "Background Color"},
      {13, kR, "Left eye"}, {14, kR, "Standard"}, {15, kR, "Right eye"}, {16, kC, "Solid 3D stays in Motion"},
      {17, kC, "Use Meshes (nicer but slower)"}, {18, kC, "Dotted H-bonds"}, {35, kE, nullptr},
      {38, kC, "and others"}, {39, kC, "same color as bonds for C atoms"}, {40, kE, nullptr}}},
    {134, 346, 344, "Lights",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kC, "Enable Light 1"}, {5, kE, nullptr}, {8, kE, nullptr},
      {9, kC, "Cast Shadows"}, {10, kC, "Cast Shadows"}, {13, kC, "Enable Light 2"}, {17, kE, nullptr},
      {22, kC, "Enable Light 3"}, {26, kE, nullptr}, {27, kC, "Cast Shadows"}, {28, kC, "Cast Shadows"}}},
    {139, 510, 372, "Surfaces Preferences",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kR, "Dotted Lines"}, {5, kR, "Plain Lines"},
      {6, kR, "Filled Triangles (only in 3D mode)"}, {7, kE, nullptr}, {8, kE, nullptr}, {10, kE, nullptr},
      {11, kE, nullptr}, {12, kE, nullptr}, {13, kR, "Cavity"}, {14, kR, "Atom Type"},
      {15, kR, "Electrostatic Potential"}, {26, kR, "Not Drawn"}, {27, kR, "Dotted Lines"}, {28, kR, "Plain Lines"},
      {29, kR, "Filled Triangles "}, {31, kC, "Ignore Selected Residues"}}},
    {147, 605, 355, "Ribbons Preferences:",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {5, kE, nullptr}, {6, kE, nullptr},
      {7, kC, "Render as Solid Ribbon (QuickDraw3D or POV-Ray needed)"}, {8, kE, nullptr}, {13, kE, nullptr},
      {14, kC, "Use this Top"}, {15, kC, "Use this Side"}, {16, kC, "Use this Bottom"}, {17, kC, "Arrow at C-terminal"},
      {18, kR, nullptr}, {21, kR, nullptr}, {25, kC, "Arrow at C-terminal"}, {26, kR, nullptr}, {30, kC, "Use this Top"},
      {32, kC, "Use this Bottom"}, {33, kR, nullptr}, {36, kR, nullptr}, {63, kB, "Color"}, {71, kB, "Color"},
      {72, kE, nullptr}, {75, kE, nullptr}}},
    {137, 432, 279, "Labels Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {9, kE, nullptr}, {10, kB, "Default Color"}, {13, kR, "LYS45"},
      {14, kR, "LYS 45"}, {15, kR, "Lys45"}, {16, kR, "Lys 45"}, {17, kR, "K45"}, {18, kR, "K 45"}, {19, kR, "45"},
      {22, kE, nullptr}, {24, kE, nullptr}, {25, kB, "Color"}}},
    {145, 409, 301, "Molecule Color Settings",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {6, kB, "C"}, {7, kB, "H"}, {8, kB, "N"}, {9, kB, "O"}, {10, kB, "P"},
      {11, kB, "S"}, {12, kB, "Other"}, {13, kB, "Acid"}, {14, kB, "Basic"}, {15, kB, "Polar"}, {16, kB, "Non Polar"},
      {17, kB, "SS-Bond"}, {18, kB, "Strong H-Bond"}, {19, kB, "Weak H-Bond"}, {20, kB, "Clash"}, {21, kB, "Helix"},
      {22, kB, "Strand"}, {23, kB, "Other"}, {28, kB, "Background"}}},
    {129, 393, 351, "Display Window Attributes",
     {{1, kB, "OK"}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kE, nullptr}, {6, kE, nullptr}, {7, kE, nullptr},
      {8, kE, nullptr}, {9, kE, nullptr}, {10, kE, nullptr}, {11, kE, nullptr}, {12, kE, nullptr},
      {13, kC, "Strict Screen Separation of Stereo Pairs"}, {14, kC, "Maintain Proportions"},
      {15, kC, "Adjust Stereo Separation"}, {17, kT, "^0"}}},
    {168, 366, 353, "Import",
     {{1, kB, nullptr}, {2, kB, "Cancel"}, okRing, {4, kE, nullptr}, {5, kB, "PDB file"}, {6, kB, "Tembra file"},
      {8, kB, "VORLIDEX seq."}, {9, kB, "VORLIDEX text"}}},
};

// Unlike a dialog, an alert has its stored position checked as well as its size, and its items
// must be listed in full, because the test compares the size of this list with the count in the
// resource.
struct AlertSpec {
  short id;
  short top, left, width, height;
  // Four bits for each of the four alert stages, so four equal digits mean that repeating the
  // alert changes nothing in how it responds.
  UInt16 stages;
  std::vector<Item> items;
};
// Alerts 196 and 195 have the same place, size and text but their buttons change places: item 1 is
// Yes in the first and No in the second. An item number therefore means opposite answers in the
// two, and the id has to be known to read it. In alert 199 the text is item 2, since it has one
// button only.
const std::vector<AlertSpec> alerts = {
    {199, 57, 40, 396, 193, 0x5555, {{1, kB, "OK"}, {2, kT, "^0^1^2^3"}}},
    {196, 47, 66, 374, 168, 0x4444, {{1, kB, "Yes"}, {2, kB, "No"}, {3, kT, "^0^1"}}},
    {195, 47, 66, 374, 168, 0x4444, {{1, kB, "No"}, {2, kB, "Yes"}, {3, kT, "^0^1"}}},
    {197, 100, 100, 286, 90, 0x4444, {{1, kB, "Accept"}, {2, kB, "Discard"}, {3, kT, "^0 --> ^1"}}},
    {198, 47, 66, 340, 128, 0x4444,
     {{1, kB, "Save"}, {2, kB, "Cancel"}, {3, kB, "Don't Save"}, {4, kT, "Save changes to \xD4^0\xD5 ?"}}},
};

// Turns a length-prefixed string into a std::string: byte 0 holds the length and the text starts
// at byte 1, with no closing zero needed. A length of 0 gives an empty string.
std::string P(const unsigned char *s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// Compares the listed items of an open dialog with what the Dialog Manager holds for them. Both
// resource tests use it, and it neither shows nor disposes of the dialog.
void CheckItems(DialogPtr d, const std::vector<Item> &items) {
  for (const Item &it : items) {
    SCOPED_TRACE(it.n);
    // Checked before the item is fetched, so that a number past the end of the list is never
    // looked up. A failure returns from this function only: the items after it are skipped, but
    // the calling test goes on to dispose of its dialog.
    ASSERT_LE(it.n, CountDITL(d));
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, it.n, &type, &h, &r);
    // The disable bit is added to the item's type, so it is taken off before comparing: a disabled
    // static text is 8 + 128 = 136 and becomes 8 again. An item thus passes whether enabled or
    // not, and user items get a check of their own below.
    short kind = short(type & ~itemDisable);
    // Indexed by Kind, in the same order as the enum.
    static const short kinds[] = {ctrlItem + btnCtrl, ctrlItem + chkCtrl, ctrlItem + radCtrl, statText, editText,
                                  userItem};
    EXPECT_EQ(kind, kinds[it.kind]);
    if (it.kind == kU) EXPECT_TRUE(type & itemDisable) << "user items report no hits";
    if (!it.text) continue;
    Str255 s;
    // A text item's handle holds its text, while a control item's handle is the control itself, so
    // each needs its own call. User items have neither; their entries must keep a null text, which
    // leaves the loop before this point.
    if (it.kind == kT || it.kind == kE) GetDialogItemText(h, s);
    else GetControlTitle(reinterpret_cast<ControlHandle>(h), s);
    EXPECT_EQ(P(s), it.text);
  }
}

class DialogResources : public ::testing::Test {
 protected:
  void SetUp() override { UseProgramDialogs(); }
};

TEST_F(DialogResources, EveryDialogHasItsSizeTitleAndItems) {
  for (const DialogSpec &spec : dialogs) {
    SCOPED_TRACE(spec.id);
    Handle h = GetResource('DLOG', spec.id);
    ASSERT_NE(h, nullptr);
    // The stored title is only as long as its text.
    DialogTemplate t = {};
    // Copying the smaller of the two sizes keeps the read inside the resource, which is shorter
    // than the structure with its full-length title. The bytes not copied stay zero from the
    // initialiser. The size, visibility, item list and title are then checked on this copy.
    memcpy(&t, *h, std::min(size_t(GetHandleSize(h)), sizeof t));
    EXPECT_EQ(t.boundsRect.right - t.boundsRect.left, spec.width);
    EXPECT_EQ(t.boundsRect.bottom - t.boundsRect.top, spec.height);
    EXPECT_FALSE(t.visible) << "runners show their dialogs after filling them";
    // Each dialog's item list has the same id as the dialog, so the two resources are numbered
    // together.
    EXPECT_EQ(t.itemsID, spec.id);
    if (spec.title) EXPECT_EQ(P(t.title), spec.title);
    // The template is not visible, so the dialog is built with its items but not shown; that is
    // enough to read them back.
    DialogPtr d = GetNewDialog(spec.id, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    CheckItems(d, spec.items);
    // The ring item lies around OK.
    short type;
    Handle ih;
    Rect ok, ring;
    // Only the rectangles matter here; type and ih are there because the call fills them in.
    GetDialogItem(d, 1, &type, &ih, &ok);
    GetDialogItem(d, 3, &type, &ih, &ring);
    // Shared edges are accepted, so a ring item exactly as large as the button would pass too.
    EXPECT_TRUE(ring.left <= ok.left && ring.top <= ok.top && ring.right >= ok.right && ring.bottom >= ok.bottom);
    DisposeDialog(d);
  }
}

TEST_F(DialogResources, EveryAlertHasItsPlaceStagesAndItems) {
  for (const AlertSpec &spec : alerts) {
    SCOPED_TRACE(spec.id);
    Handle h = GetResource('ALRT', spec.id);
    ASSERT_NE(h, nullptr);
    AlertTemplate t;
    // An alert template ends with its stages and has no title of varying length, so it is copied
    // whole, unlike the dialog template above.
    memcpy(&t, *h, sizeof t);
    EXPECT_EQ(t.boundsRect.top, spec.top);
    EXPECT_EQ(t.boundsRect.left, spec.left);
    EXPECT_EQ(t.boundsRect.right - t.boundsRect.left, spec.width);
    EXPECT_EQ(t.boundsRect.bottom - t.boundsRect.top, spec.height);
    EXPECT_EQ(t.stages, spec.stages);
    // The list is found through the id in the template and not through the alert's own, so the two
    // need not be equal.
    Handle items = GetResource('DITL', t.itemsID);
    ASSERT_NE(items, nullptr);
    Str255 none = {0};
    // The alert's items are put into a plain hidden dialog, because running the alert itself would
    // wait for a button to be pressed.
    DialogPtr d = NewDialog(nullptr, &t.boundsRect, none, false, dBoxProc, reinterpret_cast<WindowPtr>(-1), false, 0,
                            items);
    ASSERT_NE(d, nullptr);
    // CheckItems accepts items that are not listed, so the exact count is checked here: an item
    // added to an alert has to be added to the table.
    EXPECT_EQ(CountDITL(d), short(spec.items.size()));
    CheckItems(d, spec.items);
    DisposeDialog(d);
  }
}

// Where an item's text shows, as the Dialog and Control Managers draw it in
// the system font at 12: a check box's or radio button's title runs on from
// its box past the item's right edge, a button's is centred on it, a static
// text wraps inside its rectangle and an edit field's frame lies 3 pixels out.
Rect TextBox(DialogPtr d, short item, short *kind) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  *kind = short(type & ~itemDisable);
  // Stays empty for an item that is not a button, check box or radio button, which makes the width
  // below 0.
  Str255 title = {0};
  if (*kind == ctrlItem + btnCtrl || *kind == ctrlItem + chkCtrl || *kind == ctrlItem + radCtrl)
    GetControlTitle(reinterpret_cast<ControlHandle>(h), title);
  // Measured in the font of the current port. The caller has to set the port, font and size first,
  // or the widths are those of some other text.
  const short width = StringWidth(title);
  if (*kind == ctrlItem + chkCtrl || *kind == ctrlItem + radCtrl) {
    // With the item's left at 20 and a title 100 wide, end is 20 + 2 + 12 + 5 + 100 = 139. A right
    // edge of 120 moves out to 139, while one of 200 stays: the box only ever grows, since the
    // whole item rectangle is taken up by the control.
    const short end = short(r.left + 2 + 12 + 5 + width);  // box inset, box, gap, title
    if (end > r.right) r.right = end;
  } else if (*kind == ctrlItem + btnCtrl && width > r.right - r.left) {
    // Rounded up so that the two sides together cover the title: a title of 71 on a button 60 wide
    // spills (71 - 60 + 1) / 2 = 6 on each side, giving 72.
    const short spill = short((width - (r.right - r.left) + 1) / 2);
    r.left = short(r.left - spill);
    r.right = short(r.right + spill);
  } else if (*kind == editText) {
    // A negative inset makes the rectangle larger, here to take in the field's frame.
    InsetRect(&r, -3, -3);
  }
  return r;
}

// The right and bottom edges lie outside a rectangle, so items that just touch do not overlap: one
// ending at 20 and one starting at 20 are clear of each other.
bool Overlap(const Rect &a, const Rect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Edges may coincide, so a rectangle contains itself.
bool Contains(const Rect &outer, const Rect &inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Every item list compiled in, the program's dialogs' and alerts' and the
// choosers' alike:
// no item's text runs into another item ("Include secondary structure
// alignment" once ran under Cancel).  User items that frame others (the
// default ring, group frames) may hold them.
TEST_F(DialogResources, NoItemsTextRunsIntoAnotherItem) {
  const short count = CountResources('DITL');
  ASSERT_GT(count, 0);
  // Resource indexes count from 1 up to and including the count.
  for (short index = 1; index <= count; index++) {
    Handle items = GetIndResource('DITL', index);
    ASSERT_NE(items, nullptr);
    short id;
    ResType type;
    Str255 name;
    // The lists are fetched by index, so the id has to be asked for; it is what names the list in
    // a failure message.
    GetResInfo(items, &id, &type, name);
    SCOPED_TRACE(testing::Message() << "DITL " << id);
    // One size does for all the lists, as item rectangles are measured from the dialog's own
    // top-left corner. The dialog's real bounds are not looked at, so text running past its edge
    // goes unnoticed here.
    const Rect bounds = {40, 40, 640, 840};
    Str255 none = {0};
    DialogPtr d = NewDialog(nullptr, &bounds, none, false, dBoxProc, reinterpret_cast<WindowPtr>(-1), false, 0, items);
    ASSERT_NE(d, nullptr);
    // TextBox and the width check below measure with the current port, so the dialog is made
    // current and set to the system font at 12 before the first item is looked at.
    SetPort(d);
    TextFont(0);
    TextSize(12);
    const short n = CountDITL(d);
    for (short i = 1; i <= n; i++) {
      short kind;
      const Rect text = TextBox(d, i, &kind);
      const bool hasText = kind == ctrlItem + btnCtrl || kind == ctrlItem + chkCtrl || kind == ctrlItem + radCtrl ||
                           kind == statText || kind == editText;
      if (!hasText) continue;  // user items, scroll bars, icons and pictures show no text
      if (kind == statText || kind == statText + itemDisable) {
        // A one-line text that needs more room wraps, and its second line is
        // cut off ("Minimum score needed to be").  Texts filled in at run
        // time (^0) are sized for what they will hold.
        short type;
        Handle h;
        Rect r;
        GetDialogItem(d, i, &type, &h, &r);
        Str255 t;
        GetDialogItemText(h, t);
        const std::string line = P(t);
        // A rectangle less than 32 high is taken to hold one line: at 31 the text has to fit the
        // width, at 32 it may wrap. A single ^ anywhere in the text exempts it, as the stored text
        // is not what will be shown.
        if (r.bottom - r.top < 32 && line.find('^') == std::string::npos)
          EXPECT_LE(StringWidth(t), r.right - r.left) << "item " << i << " \"" << line << "\" is cut";
      }
      // Runs over the whole list and not just the items after i. An item without text is skipped
      // as i, so it can only be met as j, and a title that runs into a user item or picture
      // earlier in the list would be missed otherwise.
      for (short j = 1; j <= n; j++) {
        if (j == i) continue;
        short other;
        // The other item is also taken at the extent of its text, so two titles that meet between
        // their rectangles are found as well.
        const Rect box = TextBox(d, j, &other);
        // A user item is excused only if it holds the text completely. One that cuts across the
        // text still counts as a collision, and so does another kind of item that surrounds it.
        if (other == userItem && Contains(box, text)) continue;
        EXPECT_FALSE(Overlap(text, box)) << "item " << i << " (" << text.top << " " << text.left << " " << text.bottom
                                         << " " << text.right << ") runs into item " << j << " (" << box.top << " "
                                         << box.left << " " << box.bottom << " " << box.right << ")";
      }
    }
    DisposeDialog(d);
  }
}

}  // namespace
