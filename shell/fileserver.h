// The file-server client (File > Import from the server, program updates)
// and the search for a PDB entry in the local PDB folder.
#pragma once
#include <cstddef>

struct ServerSettings;

// The greeting is at most 64 bytes; the fixed-size fields after it are 16 bytes.
constexpr size_t kGreetingSize = 64, kNumberFieldSize = 16;
// Receive and request buffers.
constexpr size_t kServerBufferSize = 2048, kRequestSize = 256;

// How long each part of an exchange may take (the connection; the greeting
// and its message; the request and the head of the answer), and the longest
// silence while the file comes, in seconds.
extern int serverWaitSeconds;

// Fetches one file over one connection into the file pathBuffer names, byte
// for byte (text and binary alike), until the server closes: 0 when a file
// came whole (at least the size announced, within the unpack limit and
// leaving diskMarginMB free on its disk), put there as a new file of mode
// 0644 at most; 1 otherwise (the user has been told why once the connection
// was closed, or cancelled with a held button or Escape; an older file of
// that name is left as it was).  The progress window shows from the
// connection on and the windows are redrawn meanwhile.
// *newer := 1 when the server offers a newer program (requests that are not
// updates only).
short DownloadFromServer(const ServerSettings &server, const char *request, bool update, short *newer);
// The same exchange on a socket already connected (fd is closed at the end).
short DownloadOverConnection(int fd, const char *request, bool update, short *newer);
// "LINUX " + version and build + verb + name into request (kRequestSize + 1).
void MakeServerRequest(char *request, const char *verb, const char *name);
// True when name may become a file name: not empty, no '/', no "..", no
// blank or control character.
bool IsSafeEntryName(const char *name);
// The first existing candidate for entry name in folder into pathBuffer:
// name, name.gz, name.pdb, name.pdb.gz, the same in upper case, then
// XX/PDBxxxx.GZ (XX the middle two characters of the entry code).  1 found;
// 0 none (pathBuffer then holds the last path tried).
short FindLocalPdbEntry(const char *folder, const char *name);
// Fetches a new program into the user folder and says where it is.
void DownloadUpdate();
