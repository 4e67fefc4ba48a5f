// Replies of the file server: the first byte of the input picks a file
// request or a program update, the rest is all the server sends, through one
// end of a socket pair, before it closes its side.  The client's request is
// read and dropped on the server's side.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "fuzz/harness.h"
#include "model/textutil.h"
#include "shell/fileserver.h"

int FuzzFileServer(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  const int server = ends[0], client = ends[1];
  std::thread serve([server, data, size] {
    for (size_t sent = 1; sent < size;) {
      ssize_t r = send(server, data + sent, size - sent, MSG_NOSIGNAL);
      if (r <= 0) break;
      sent += size_t(r);
    }
    shutdown(server, SHUT_WR);
    char drop[512];
    while (recv(server, drop, sizeof drop, 0) > 0) {
    }
  });
  const bool update = data[0] & 1;
  serverWaitSeconds = 5;
  MakeDataPath("usrstuff", nullptr, update ? "newqorta.gz" : "fetched");
  char request[kRequestSize + 1];
  MakeServerRequest(request, update ? "UPDATE qorta" : "GET_PDB ", update ? "" : "fetched");
  short newer = 0;
  DownloadOverConnection(client, request, update, &newer);
  serve.join();
  close(server);
  serverWaitSeconds = 60;
  FuzzEnd();
  return 0;
}
