// A listening socket on 127.0.0.1 for the fake servers of the network tests.
#pragma once

// Listens on a free port of the loopback address (its number into *port);
// accepts and receives wait at most 10 s each.  The socket, or -1.
int ListenOnLoopback(int *port);
