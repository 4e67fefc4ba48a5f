// General, loading, H-bond, Ramachandran, modelling-service, network and
// electrostatic preferences: binding tables over the settings.
#include "windows/generalprefs.h"
#include <cstring>
#include <iterator>
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"
#include "windows/prefitems.h"

namespace {

// ---- General (131) ----------------------------------------------------------------

constexpr short kShowLogItem = 8;  // bit 0 of loadLogFlags; its other bits stay

// Each row ties a dialog item to a setting by its name, given as text, so the compiler cannot
// catch a misspelt or renamed one. Item 8 is not in the table because it shows a single bit of
// loadLogFlags; the three functions below fill, toggle and store it. The loading dialog binds
// centreOnLoad as well, so both dialogs edit the same setting.
const PrefItem kGeneralItems[] = {
    {4, kItemCheck, "alertDepthChange"},        {5, kItemCheck, "showSplash"},
    {6, kItemCheck, "autoAcceptDisplayAttributes"}, {7, kItemCheck, "centreOnLoad"},
    {9, kItemCheck, "alertMissingConect"},      {10, kItemCheck, "alertUnknownAsHetatm"},
    {11, kItemCheck, "alertSideChainRebuilt"},  {12, kItemCheck, "rebuildSideChains"},
    {13, kItemCheck, "scaleBFactorColours"},    {14, kItemCheck, "scaleRmsColours"},
    {15, kItemReal, "bondDistanceThreshold"},
};

// Takes bit 0 alone, so the box gets 0 or 1 whatever the other bits are; flags of 6 leave it
// empty.
void FillGeneral(DialogPtr d) { SetItemValue(d, kShowLogItem, short(loadLogFlags & 1)); }
// Clears bit 0 and puts the box's state there: 6 with the box ticked becomes 7, and 7 with it
// empty becomes 6.
void StoreGeneral(DialogPtr d) { loadLogFlags = (loadLogFlags & ~1u) | (GetItemValue(d, kShowLogItem) ? 1u : 0u); }
void HitGeneral(DialogPtr d, short item) {
  if (item == kShowLogItem) SetItemValue(d, item, short(!GetItemValue(d, item)));
}

// ---- Loading (149) ----------------------------------------------------------------

const PrefItem kLoadItems[] = {
    {7, kItemCheck, "loadDetectSS"},           {8, kItemCheck, "centreOnLoad"},
    {9, kItemCheck, "loadMagicFit"},           {10, kItemCheck, "loadStructuralAlignment"},
    {11, kItemCheck, "loadThreadingEnergy"},   {22, kItemCheck, "loadDefaultsOnlyForeign"},
    {23, kItemCheck, "loadIgnoreSolvent"},     {24, kItemCheck, "loadShowHydrogens"},
    {25, kItemCheck, "loadShowSolvent"},       {13, kItemRadio, "loadAppearance", 3},
    {17, kItemRadio, "loadColouring", 5},
};

// ---- H-bonds (128) ----------------------------------------------------------------

const PrefItem kHBondItems[] = {
    {4, kItemReal, "hbondMinDistH"},   {5, kItemReal, "hbondMaxDistH"},
    {6, kItemReal, "hbondDistToleranceH"}, {7, kItemReal, "hbondMinAngleH"},
    {8, kItemReal, "hbondMinDistNoH"}, {9, kItemReal, "hbondMaxDistNoH"},
    {10, kItemReal, "hbondDistToleranceNoH"}, {11, kItemReal, "hbondMinAngleNoH"},
};

// ---- Ramachandran (140) -----------------------------------------------------------

const PrefItem kRamaItems[] = {
    {6, kItemCheck, "ramaBlackBackground"}, {7, kItemCheck, "ramaIgnoreGly"},
    {8, kItemCheck, "ramaIgnorePro"},       {9, kItemCheck, "ramaWhiteImages"},
};

// ---- Modelling service (143) -------------------------------------------------------

const PrefItem kModellingItems[] = {
    {4, kItemText, "modelServiceSettings.requestPage"},
    {5, kItemText, "modelServiceSettings.templatePage"},
    {6, kItemText, "modelServiceSettings.userName"},
    {7, kItemText, "modelServiceSettings.email"},
    {8, kItemRadio, "modelServiceSettings.browser", 4},
    {12, kItemText, "modelServiceSettings.otherBrowser"},
    {13, kItemCheck, "modelServiceSettings.alertExcluded"},
};

// ---- Network (167) ------------------------------------------------------------------

enum : short { kAddressItem = 4, kPortItem = 5 };

// The port row's limits, 0 and 65535, agree with the range AcceptNetwork allows, so change both
// together.
const PrefItem kNetworkItems[] = {
    {kAddressItem, kItemText, "serverSettings.address"},
    {kPortItem, kItemInt, "serverSettings.port", 0, 0, 65535},
    {6, kItemText, "localPdbPath"},
};

// The address must fit and name a machine, the port be one a server can
// listen on; the user is told which field to mend.
bool AcceptNetwork(DialogPtr d) {
  // The buffer is larger than the setting's field, so an overlong address reaches the check as
  // typed instead of being cut to fit first.
  char address[256];
  GetItemText(d, kAddressItem, address, sizeof address);
  // The size passed is that of the setting's own field, not of the local buffer, as that is where
  // the address must fit.
  if (!IsServerAddress(address, sizeof serverSettings.address)) {
    ShowMessage("The file server must be a dotted IPv4 address (such as 192.168.1.20) or a host name of at most "
                "15 characters.",
                false);
    SelectDialogItemText(d, kAddressItem, 0, 32767);
    return false;
  }
  char port[256];
  // The port is read as text too, so that letters, signs and overlong input show up before
  // conversion.
  GetItemText(d, kPortItem, port, sizeof port);
  const bool digits = strspn(port, "0123456789") == strlen(port);
  // Length is tested before the value, so at most five digits reach GetItemInt. 12a fails on
  // digits, 123456 on length and 70000 on value, while 0, 65535 and an empty field pass.
  if (port[0] && (!digits || strlen(port) > 5 || GetItemInt(d, kPortItem) > 65535)) {
    ShowMessage("The port must be a number from 1 to 65535 (0: no file server).", false);
    SelectDialogItemText(d, kPortItem, 0, 32767);
    return false;
  }
  return true;
}

// ---- Electrostatics (164) ------------------------------------------------------------

const PrefItem kElectrostaticItems[] = {
    {4, kItemRadio, "usePartialCharges", 2},
    {6, kItemReal, "proteinDielectric", 0, 1, 255},
    {16, kItemReal, "solventDielectric", 0, 1, 255},
    {17, kItemReal, "ionicStrength", 0, 0, 2000},
    {7, kItemCheck, "mapPotentialToSurface"},
    {8, kItemCheck, "keepPotentialMap"},
    {9, kItemReal, "potentialRampRed"},
    {10, kItemReal, "potentialRampWhite"},
    {11, kItemReal, "potentialRampBlue"},
    {12, kItemRadio, "electrostaticMethod", 2},
    {14, kItemCheck, "pbUpdateDisplay"},
    {15, kItemInt, "pbUpdateCycles"},
};

}  // namespace

// The Edit functions below pick rows by position, so a new dialog belongs at the end unless their
// indexes change too. The last four columns are the fill, hit, accept and store functions, null
// where a dialog has no such step of its own.
const PrefDialog generalPrefDialogs[] = {
    {131, kGeneralItems, std::size(kGeneralItems), FillGeneral, HitGeneral, nullptr, StoreGeneral},
    {149, kLoadItems, std::size(kLoadItems), nullptr, nullptr, nullptr, nullptr},
    {128, kHBondItems, std::size(kHBondItems), nullptr, nullptr, nullptr, nullptr},
    {140, kRamaItems, std::size(kRamaItems), nullptr, nullptr, nullptr, nullptr},
    {143, kModellingItems, std::size(kModellingItems), nullptr, nullptr, nullptr, nullptr},
    {167, kNetworkItems, std::size(kNetworkItems), nullptr, nullptr, AcceptNetwork, nullptr},
    {164, kElectrostaticItems, std::size(kElectrostaticItems), nullptr, nullptr, nullptr, nullptr},
};
// The header declares the table without a size, so other files need this count to walk it.
// Including that header also gives the const table and count external linkage.
const size_t generalPrefDialogCount = std::size(generalPrefDialogs);

short EditGeneralPrefs() { return RunPrefDialog(generalPrefDialogs[0]); }
short EditLoadPrefs() { return RunPrefDialog(generalPrefDialogs[1]); }
short EditHBondPrefs() { return RunPrefDialog(generalPrefDialogs[2]); }
short EditRamaPrefs() { return RunPrefDialog(generalPrefDialogs[3]); }
short EditModellingPrefs() { return RunPrefDialog(generalPrefDialogs[4]); }
short EditNetworkPrefs() { return RunPrefDialog(generalPrefDialogs[5]); }
short EditElectrostaticPrefs() { return RunPrefDialog(generalPrefDialogs[6]); }
