// Start-up hooks of the X11 host, made by the porting kit's start call before
// it chooses a host: the command line and fallback resources for Xt, and the
// signals that end the program.
#pragma once

namespace tbhost {

// Hands Xt the command line (it takes its own options out of argv and lowers
// *argc) and the fallback resources (a null-terminated list of "*name: value"
// lines).  The strings must outlive the program.  Call before X11Host.
void SetX11StartArgs(int *argc, char **argv, const char *appClass,
                     const char *const *fallbackResources);

// SIGINT, SIGHUP, SIGTERM and SIGQUIT end the process at once with status 1,
// without any clean-up, as the porting kit always did.
void InstallExitSignals();

}  // namespace tbhost
