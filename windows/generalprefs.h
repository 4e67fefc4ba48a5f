// The preference dialogs of loading, general alerts, H-bond detection, the
// Ramachandran plot, the modelling service, the file server and the
// electrostatic computation.  Each returns 0 for OK, 1 for Cancel (or a
// dialog resource that cannot be loaded).
#pragma once
#include <cstddef>

struct PrefDialog;

short EditGeneralPrefs();        // DLOG 131
short EditLoadPrefs();           // DLOG 149
short EditHBondPrefs();          // DLOG 128
short EditRamaPrefs();           // DLOG 140
short EditModellingPrefs();      // DLOG 143
// DLOG 167.  OK is taken only with a dotted IPv4 address or a host name and
// a port of 1 to 65535 (0: no file server).
short EditNetworkPrefs();
short EditElectrostaticPrefs();  // DLOG 164

// The dialogs' binding tables, in the order above.
extern const PrefDialog generalPrefDialogs[];
extern const size_t generalPrefDialogCount;
