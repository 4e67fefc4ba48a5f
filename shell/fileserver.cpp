// The file-server client: one TCP connection per request.  The server greets
// with 64 bytes ("QORTA_SERVER" and eleven numbers), may send a message, takes
// a 256-byte request, answers with a 16-byte size and then the file.  TCP may
// split or merge what the server sends, so every fixed field is read to its
// full count, and every length the server announces is checked before use.
#include "shell/fileserver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Events.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/pendingservices.h"
#include "windows/generalprefs.h"
#include "windows/questions.h"

namespace {

constexpr int kSocketTimeoutSeconds = 60;  // a silent server does not hold the program for ever

// Receives up to n bytes, more than one recv when TCP splits them: the count
// received (less than n when the server closed the connection), -1 on an
// error before anything came.
long ReceiveExactly(int fd, char *buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = recv(fd, buf + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return got ? long(got) : -1;
    if (r == 0) break;
    got += size_t(r);
  }
  return long(got);
}

bool SendExactly(int fd, const char *buf, size_t n) {
  size_t sent = 0;
  while (sent < n) {
    ssize_t r = send(fd, buf + sent, n - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    sent += size_t(r);
  }
  return true;
}

// A 16-byte decimal field; false when it is incomplete or holds no number.
bool ReceiveNumber(int fd, long *value) {
  char field[kNumberFieldSize + 1] = {};
  if (ReceiveExactly(fd, field, kNumberFieldSize) != long(kNumberFieldSize)) return false;
  return sscanf(field, "%ld", value) == 1;
}

// Reads a message of length bytes: at most the buffer is kept, the rest is
// read and dropped so that the next field starts where it should.
bool ReceiveMessage(int fd, long length, char *message) {
  size_t keep = size_t(length) < kServerBufferSize ? size_t(length) : kServerBufferSize;
  if (ReceiveExactly(fd, message, keep) != long(keep)) return false;
  message[keep] = 0;
  char drop[kServerBufferSize];
  for (long rest = length - long(keep); rest > 0;) {
    size_t n = size_t(rest) < sizeof drop ? size_t(rest) : sizeof drop;
    if (ReceiveExactly(fd, drop, n) != long(n)) return false;
    rest -= long(n);
  }
  return true;
}

void ShowNoticeOnce(const char *text, int32_t bit) {
  if (!text[0] || !(serverNoticeFlags & bit)) return;
  serverNoticeFlags &= ~bit;
  ShowMessage(text, false);
}

// The greeting and its message; 0 good, 1 failed (said).
short ReadGreeting(int fd, bool update, short *newer, char *greetingMessage) {
  char greeting[kGreetingSize + 1] = {};
  long got = ReceiveExactly(fd, greeting, kGreetingSize);
  if (got <= 0) {
    ShowMessage("Can't confirm socket connection", false);
    return 1;
  }
  if (strncmp(greeting, "QORTA_SERVER", 12) != 0) {
    ShowMessage("Wrong server version.", false);
    return 1;
  }
  char word[kGreetingSize + 1];
  int n[11];
  if (sscanf(greeting, "%64s %d %d %d %d %d %d %d %d %d %d %d", word, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5],
             &n[6], &n[7], &n[8], &n[9], &n[10]) != 12) {
    ShowMessage("Server Protocol Error !", false);
    return 1;
  }
  const int newestVersion = n[8], newestBuild = n[9], messageLength = n[10];
  if (messageLength < 0 || size_t(messageLength) > kServerBufferSize ||
      (messageLength > 0 && !ReceiveMessage(fd, messageLength, greetingMessage))) {
    greetingMessage[0] = 0;
    ShowMessage("Server Protocol Error !", false);
    return 1;
  }
  if (!update && (programVersion < newestVersion || (programVersion == newestVersion && programBuild < newestBuild)))
    *newer = 1;
  return 0;
}

// The file after the request, written beside its target and put in place
// only when it came whole; 0 complete, 1 failed (said; any older file of
// that name is left as it was).
short ReceiveFile(int fd) {
  long total = 0;
  if (!ReceiveNumber(fd, &total) || total < 0) {
    // A server that closes right after the request has no such file.
    ShowMessage(total < 0 ? "Server Protocol Error !" : "Sorry: no such file on server.", false);
    return 1;
  }
  std::string temp;
  FILE *out = OpenReplacement(pathBuffer, &temp);
  if (!out) {
    ShowMessage("Cannot create temp. file", false);
    return 1;
  }
  char buf[kServerBufferSize];
  long received = 0;
  short result = 0;
  UInt32 nextShow = TickCount() + 60;
  while (received < total) {
    long want = total - received < long(sizeof buf) ? total - received : long(sizeof buf);
    ssize_t r = recv(fd, buf, size_t(want), 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ShowMessage("LOST connection", false);
      result = 1;
      break;
    }
    if (r == 0) break;
    if (fwrite(buf, 1, size_t(r), out) != size_t(r)) {
      ShowMessage("Cannot write the downloaded file.", false);
      result = 1;
      break;
    }
    received += r;
    if (TickCount() >= nextShow) {
      nextShow = TickCount() + 30;
      if (ShowProgress(0, double(total), double(received)) == 1) {
        result = 1;
        break;
      }
    }
  }
  if (result == 0 && received == 0) {
    ShowMessage("Sorry: no such file on server.", false);
    result = 1;
  } else if (result == 0 && received < total) {
    char text[160];
    snprintf(text, sizeof text, "The download broke off after %ld of %ld bytes; nothing was kept.", received, total);
    ShowMessage(text, false);
    result = 1;
  }
  if (result) {
    // A part of a file would later be taken for the whole of it.
    fclose(out);
    unlink(temp.c_str());
    return 1;
  }
  if (FinishReplacement(out, temp, pathBuffer) != 0) {
    ShowMessage("Cannot write the downloaded file.", false);
    return 1;
  }
  return 0;
}

// Asks for the server's settings when they are not set: true when they are.
bool ServerIsSet() {
  if (strcmp(serverSettings.address, "0.0.0.0") != 0 && serverSettings.address[0] && serverSettings.port != 0)
    return true;
  ShowMessage(
      "To download files from the network, you need to define the server IP address and port where to connect to.",
      false);
  EditNetworkPrefs();
  return false;
}

// Loads the file pathBuffer names as a structure.
void LoadFetchedStructure() { LoadStructureFiles(kLoadStructure, false, true); }

void LoadFetchedSequence() {
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (layerTable[l].flags & kLayerRawSequence) {
      ShowMessage("Sorry, you can't load more than one raw seq at the same time", false);
      return;
    }
  }
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
}

void ShowFetchedText() {
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) != 0) textWindowCount--;
}

// The settings' address (dotted IPv4 or a host name) and port.
bool ConnectTo(int fd, const ServerSettings &server) {
  if (server.port <= 0 || server.port > 65535) return false;
  char address[sizeof server.address + 1] = {};
  memcpy(address, server.address, sizeof server.address);
  addrinfo hints{}, *found = nullptr;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found) return false;
  sockaddr_in where = *reinterpret_cast<sockaddr_in *>(found->ai_addr);
  freeaddrinfo(found);
  where.sin_port = htons(uint16_t(server.port));
  return connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0;
}

}  // namespace

void MakeServerRequest(char *request, const char *verb, const char *name) {
  snprintf(request, kRequestSize + 1, "LINUX %4d %4d %s%s", int(programVersion), int(programBuild), verb, name);
}

bool IsSafeEntryName(const char *name) {
  if (!name[0] || strchr(name, '/') || strstr(name, "..")) return false;
  for (const char *c = name; *c; c++)
    if (!isgraph((unsigned char)*c)) return false;
  return true;
}

short DownloadFromServer(const ServerSettings &server, const char *request, bool update, short *newer) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  serverSettings.socket = fd;
  if (fd < 0) {
    ShowMessage("Can't open socket connection", false);
    return 1;
  }
  timeval limit{kSocketTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (!ConnectTo(fd, server)) {
    close(fd);
    ShowMessage("Can't establish socket connection", false);
    return 1;
  }
  char greetingMessage[kServerBufferSize + 1] = {}, updateMessage[kServerBufferSize + 1] = {};
  short result = ReadGreeting(fd, update, newer, greetingMessage);
  if (result == 0) {
    // The request is blank-padded to its fixed size, without a NUL.
    char text[kRequestSize + 1], block[kRequestSize];
    snprintf(text, sizeof text, "%s", request);
    memset(block, ' ', sizeof block);
    memcpy(block, text, strlen(text));
    if (!SendExactly(fd, block, sizeof block)) {
      ShowMessage("LOST connection", false);
      result = 1;
    }
  }
  if (result == 0 && update) {
    long length = 0;
    if (!ReceiveNumber(fd, &length) || length < 0 || (length > 0 && !ReceiveMessage(fd, length, updateMessage))) {
      updateMessage[0] = 0;
      ShowMessage("Server Protocol Error !", false);
      result = 1;
    }
  }
  if (result == 0) result = ReceiveFile(fd);
  DisposeProgressWindow();
  close(fd);
  ShowNoticeOnce(greetingMessage, 0x1);
  ShowNoticeOnce(updateMessage, 0x2);
  return result;
}

short FindLocalPdbEntry(const char *folder, const char *name) {
  std::string upper(name), lower(name);
  for (char &c : upper) c = char(toupper((unsigned char)c));
  for (char &c : lower) c = char(tolower((unsigned char)c));
  std::vector<std::string> tries;
  for (const std::string &base : {std::string(name), upper})
    for (const char *ending : {"", ".gz", ".pdb", ".pdb.gz"}) tries.push_back(std::string(folder) + "/" + base + ending);
  // The PDB's own layout: ab/PDB1abc.GZ for the entry 1abc.
  const std::string archived = "PDB" + lower + ".GZ";
  tries.push_back(std::string(folder) + "/" + archived.substr(4, 2) + "/" + archived);
  for (const std::string &path : tries) {
    // A path too long for the buffer would name some other file: skipped.
    snprintf(pathBuffer, kPathSize, "%s", path.size() < size_t(kPathSize) ? path.c_str() : "");
    if (pathBuffer[0] && IsRegularFile(pathBuffer)) return 1;
  }
  return 0;
}

void ImportDialog() {
  char name[64] = "";
  short button = AskImportName(name, sizeof name, 168);
  if (button == 0) return;
  if (!IsSafeEntryName(name)) {
    ShowMessage("An entry name may not be empty nor hold blanks, '/' or \"..\".", false);
    return;
  }
  short newer = 0;
  if (button == 5) {
    if (!localPdbPath[0]) {
      ShowMessage("Please define the directory where your local PDB files are stored.", false);
      EditNetworkPrefs();
      return;
    }
    if (FindLocalPdbEntry(localPdbPath, name)) {
      LoadFetchedStructure();
    } else {
      char text[kPathSize + 100];
      snprintf(text, sizeof text, "Can't open %s (even with extensions .gz .pdb .pdb.gz or /XX/PDBxXXx.GZ)",
               pathBuffer);
      ShowMessage(text, false);
    }
    return;
  }
  const char *verb = button == 1 ? "GET_PDB " : button == 6 ? "GET_TEMBR " : button == 8 ? "GET_VX_SEQ " : "GET_VX ";
  if (!ServerIsSet()) return;
  char request[kRequestSize + 1];
  MakeServerRequest(request, verb, name);
  MakeDataPath("usrstuff", nullptr, name);
  if (DownloadFromServer(serverSettings, request, false, &newer) == 0) {
    if (button == 8) LoadFetchedSequence();
    else if (button == 9) ShowFetchedText();
    else LoadFetchedStructure();
  }
  if (newer && (serverNoticeFlags & 0x4)) {
    serverNoticeFlags &= ~0x4;
    if (AskYesNo("There is a newer version of Celvane available. Do you want to update your program?"))
      DownloadUpdate();
  }
}

void DownloadUpdate() {
  char request[kRequestSize + 1];
  MakeServerRequest(request, "UPDATE qorta", "");
  MakeDataPath("usrstuff", nullptr, "newqorta.gz");
  char packed[kPathSize];
  snprintf(packed, sizeof packed, "%s", pathBuffer);
  short newer = 0;
  if (DownloadFromServer(serverSettings, request, true, &newer) != 0) return;
  short unpacked = GunzipToFolder(packed, "new_qorta", true);
  unlink(packed);
  if (unpacked != 0) {
    ShowMessage("Can't uncompress newqorta.gz", false);
    return;
  }
  // Left as a plain file: the user checks it and makes it executable.
  char text[kPathSize + 200];
  snprintf(text, sizeof text,
           "Download of 'Celvane' was successful. The new program is %s; it is not executable yet: check it, "
           "make it executable and replace the old one.",
           pathBuffer);
  ShowMessage(text, false);
}
