// Placeholder until the X11 host lands: no display can be opened, so
// StartLatitude always chooses the headless host.
#include "toolbox/host/host.h"

namespace tbhost {
Host *X11Host() { return nullptr; }
}  // namespace tbhost
