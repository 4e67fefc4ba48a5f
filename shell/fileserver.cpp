// The file-server client: one TCP connection per request.  The server greets
// ("QORTA_SERVER" and eleven numbers, at most 64 bytes, taken from one
// receive), may send a message, takes a 256-byte request, answers with a
// 16-byte size line and then the file until it closes the connection.
//
// Nothing here blocks: every wait polls the socket in short slices, and
// between slices the progress window is refreshed, the windows are redrawn
// and a held button or Escape cancels.  Each part of the exchange (the
// connection; the greeting with its message; the request with the head of
// the answer) must end within serverWaitSeconds, however the server dribbles
// its bytes; while the file comes, that long a silence ends it.  A file may
// not grow past the unpack limit, nor leave less than diskMarginMB free on
// its disk, so a server cannot fill the user's disk.  What went wrong is
// said once the connection is closed and no part of the file is left.
#include "shell/fileserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Events.h"
#include "Quickdraw.h"
#include "display/viewinput.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "shell/eventloop.h"
#include "shell/idle.h"
#include "shell/keys.h"
#include "shell/pendingservices.h"
#include "windows/generalprefs.h"
#include "windows/questions.h"

int serverWaitSeconds = 60;

namespace {

constexpr unsigned long kTicksPerSecond = 60, kProgressTicks = 30;
constexpr unsigned long kLookTicks = 3;  // the longest the windows go without a look
constexpr int kSliceMs = 50;             // the same in milliseconds

// One connection's clock, progress and way out.
struct Transfer {
  int fd = -1;
  unsigned long deadline = 0;  // AnalysisTicks by which the current part must end
  unsigned long nextShow = 0;  // next progress refresh
  unsigned long nextLook = 0;  // next look at the user and the windows
  double total = 0, received = 0;
  ViewInputHandlers view{};    // the 3D view's own handlers, put back at the end
  std::string failure;         // why the exchange failed, said once it is over
};

// Keeps the first reason the exchange failed for EndTransfer to tell.
void Say(Transfer *t, const char *text) {
  if (t->failure.empty()) t->failure = text;
}

// Escape typed in the 3D view while a transfer waits (its other keys and
// presses are dropped: no command may run in the middle of the exchange).
bool escapeInView = false;
void NoteViewKey(char c, uint16_t) { escapeInView |= c == kKeyEscape; }

// How a wait or a receive ended when it brought nothing.
constexpr long kClosed = 0, kLost = -1, kCancelled = -2, kLate = -3;

void StartPart(Transfer *t) { t->deadline = AnalysisTicks() + kTicksPerSecond * unsigned(serverWaitSeconds); }

// The user's side of a wait: the windows redrawn (the 3D view's exposures
// are served by the pump itself), keys dropped, and true when the button is
// held or Escape was pressed.
bool UserCancels(Transfer *t) {
  EventRecord e;
  EventAvail(0, &e);
  while (GetNextEvent(updateMask, &e)) DoUpdate(reinterpret_cast<WindowPtr>(e.message));
  ServeRedrawRequests();
  // Keys typed while the program waits would act on whatever is in front
  // afterwards: dropped, except Escape, which cancels.
  bool escape = escapeInView;
  escapeInView = false;
  while (GetNextEvent(keyDownMask | autoKeyMask, &e)) escape |= (e.message & charCodeMask) == kKeyEscape;
  if (escape || Button()) {
    FlushEvents(mDownMask | mUpMask, 0);
    return true;
  }
  const unsigned long now = AnalysisTicks();
  if (now < t->nextShow) return false;
  t->nextShow = now + kProgressTicks;
  return ShowProgress(0, t->total, t->received) == 1;
}

// Waits until the socket is ready for events (POLLIN or POLLOUT): 1 ready
// (or failed: the call that follows says how), kCancelled or kLate.  The
// user is looked at every few ticks, not at every chunk of a fast transfer.
long WaitFor(Transfer *t, short events) {
  for (;;) {
    const unsigned long now = AnalysisTicks();
    if (now >= t->nextLook) {
      t->nextLook = now + kLookTicks;
      if (UserCancels(t)) return kCancelled;
    }
    if (now >= t->deadline) return kLate;
    long ms = long((t->deadline - now) * 1000 / kTicksPerSecond);
    pollfd p{t->fd, events, 0};
    int r = poll(&p, 1, int(ms < kSliceMs ? (ms < 1 ? 1 : ms) : kSliceMs));
    if (r != 0 && !(r < 0 && errno == EINTR)) return 1;
  }
}

// One receive of at most n bytes once some have come: the count, kClosed,
// kLost, kCancelled or kLate.
long ReceiveSome(Transfer *t, char *buf, size_t n) {
  for (;;) {
    long w = WaitFor(t, POLLIN);
    if (w < 0) return w;
    ssize_t r = recv(t->fd, buf, n, MSG_DONTWAIT);
    if (r >= 0) return long(r);
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return kLost;
  }
}

// n bytes, over as many receives as TCP splits them into: the count (less
// than n when the server closed), or kLost, kCancelled, kLate.
long ReceiveAll(Transfer *t, char *buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    long r = ReceiveSome(t, buf + got, n - got);
    if (r < 0) return r;
    if (r == 0) break;
    got += size_t(r);
  }
  return long(got);
}

// kClosed (0) when all was sent, else kLost, kCancelled, kLate.
long SendAll(Transfer *t, const char *buf, size_t n) {
  size_t sent = 0;
  while (sent < n) {
    long w = WaitFor(t, POLLOUT);
    if (w < 0) return w;
    ssize_t r = send(t->fd, buf + sent, n - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (r <= 0) return kLost;
    sent += size_t(r);
  }
  return kClosed;
}

// Tells why a part of the exchange ended early; a cancel needs no words.
void SayWhy(Transfer *t, long code, const char *otherwise) {
  if (code == kCancelled) return;
  if (code == kLate) {
    char text[120];
    snprintf(text, sizeof text, "The file server did not answer within %d seconds.", serverWaitSeconds);
    Say(t, text);
    return;
  }
  Say(t, otherwise);
}

// A 16-byte decimal field: 1 read into *value, 0 the server closed first, 2
// no number there, else kLost, kCancelled, kLate.
long ReceiveNumber(Transfer *t, long *value) {
  char field[kNumberFieldSize + 1] = {};
  long r = ReceiveAll(t, field, kNumberFieldSize);
  if (r < 0) return r;
  if (r != long(kNumberFieldSize)) return 0;
  return sscanf(field, "%ld", value) == 1 ? 1 : 2;
}

// A message of length bytes (at most the buffer) whole into message.
bool ReceiveMessage(Transfer *t, long length, char *message, long *code) {
  *code = ReceiveAll(t, message, size_t(length));
  if (*code != length) {
    message[0] = 0;
    return false;
  }
  message[length] = 0;
  return true;
}

void ShowNoticeOnce(const char *text, int32_t bit) {
  if (!text[0] || !(serverNoticeFlags & bit)) return;
  serverNoticeFlags &= ~bit;
  ShowMessage(text, false);
}

// The greeting and its message; 0 good, 1 failed (said).
short ReadGreeting(Transfer *t, bool update, short *newer, char *greetingMessage) {
  StartPart(t);
  // What one receive gives is the greeting: a server may send fewer than 64
  // bytes and then wait for the request.
  char greeting[kGreetingSize + 1] = {};
  long got = ReceiveSome(t, greeting, kGreetingSize);
  if (got <= 0) {
    SayWhy(t, got, "Can't confirm socket connection");
    return 1;
  }
  if (strncmp(greeting, "QORTA_SERVER", 12) != 0) {
    Say(t, "Wrong server version.");
    return 1;
  }
  char word[kGreetingSize + 1];
  int n[11];
  if (sscanf(greeting, "%64s %d %d %d %d %d %d %d %d %d %d %d", word, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5],
             &n[6], &n[7], &n[8], &n[9], &n[10]) != 12) {
    Say(t, "Server Protocol Error !");
    return 1;
  }
  const int newestVersion = n[8], newestBuild = n[9], messageLength = n[10];
  // A message longer than the receive buffer is refused unread.
  long code = kLost;
  if (messageLength < 0 || size_t(messageLength) > kServerBufferSize ||
      (messageLength > 0 && !ReceiveMessage(t, messageLength, greetingMessage, &code))) {
    SayWhy(t, code, "Server Protocol Error !");
    return 1;
  }
  if (!update && (programVersion < newestVersion || (programVersion == newestVersion && programBuild < newestBuild)))
    *newer = 1;
  return 0;
}

// The request, blank-padded to its fixed size without a NUL, and for an
// update the server's message about it; 0 good, 1 failed (said).
short SendRequest(Transfer *t, const char *request, bool update, char *updateMessage) {
  StartPart(t);
  char text[kRequestSize + 1], block[kRequestSize];
  snprintf(text, sizeof text, "%s", request);
  memset(block, ' ', sizeof block);
  memcpy(block, text, strlen(text));
  long code = SendAll(t, block, sizeof block);
  if (code != kClosed) {
    SayWhy(t, code, "LOST connection");
    return 1;
  }
  if (!update) return 0;
  // An update message longer than the buffer is refused: a server could
  // otherwise stream one for ever.
  long length = 0;
  code = ReceiveNumber(t, &length);
  if (code == 1 && length >= 0 && size_t(length) <= kServerBufferSize &&
      (length == 0 || ReceiveMessage(t, length, updateMessage, &code)))
    return 0;
  SayWhy(t, code, "Server Protocol Error !");
  return 1;
}

// The largest file a download may fill: the unpack limit serves here too.
uint64_t DownloadLimit() { return uint64_t(unpackLimitMB) << 20; }

void SayTooLarge(Transfer *t) {
  char text[160];
  snprintf(text, sizeof text, "The file on the server is larger than the download limit of %u MB; nothing was kept.",
           unsigned(unpackLimitMB));
  Say(t, text);
}

// The disk would keep less than its margin: the folder and the margin named.
void SayNoRoom(Transfer *t) {
  char folder[kPathSize], name[kPathSize], text[kPathSize + 200];
  SplitPath(pathBuffer, name, folder);
  snprintf(text, sizeof text,
           "The download was stopped: it would leave less than %u MB free on the disk that holds %s. Nothing was "
           "kept.",
           unsigned(diskMarginMB), folder);
  Say(t, text);
}

// The size line, then the file until the server closes, written beside its
// target and put in place, as a new file that no one can run, only when it
// came whole; 0 complete, 1 failed (the reason kept for EndTransfer; any
// older file of that name is left as it was).
short ReceiveFile(Transfer *t) {
  long total = 0;
  long code = ReceiveNumber(t, &total);
  if (code == 0) {
    // A server that closes after the request has no such file.
    Say(t, "Sorry: no such file on server.");
    return 1;
  }
  if (code != 1 || total < 0) {
    SayWhy(t, code < 0 ? code : kLost, "Server Protocol Error !");
    return 1;
  }
  if (uint64_t(total) > DownloadLimit()) {
    SayTooLarge(t);
    return 1;
  }
  t->total = double(total);
  std::string temp;
  FILE *out = OpenReplacement(pathBuffer, &temp, nullptr, kReceivedFile);
  if (!out) {
    Say(t, "Cannot create temp. file");
    return 1;
  }
  DiskRoom room;
  room.fd = fileno(out);
  short result = 0;
  // A file announced larger than the disk can take is refused before it comes.
  if (!TakeDiskRoom(&room, uint64_t(total))) {
    SayNoRoom(t);
    result = 1;
  }
  room.room = 0;  // what was taken for the announced size is looked at again chunk by chunk
  // The size line only tells how much to expect: the file is all that comes
  // before the server closes.
  char buf[kServerBufferSize];
  uint64_t received = 0;
  while (result == 0) {
    StartPart(t);
    long r = ReceiveSome(t, buf, sizeof buf);
    if (r == 0) break;
    if (r < 0) {
      SayWhy(t, r, "LOST connection");
      result = 1;
      break;
    }
    received += uint64_t(r);
    t->received = double(received);
    if (received > DownloadLimit()) {
      SayTooLarge(t);
      result = 1;
      break;
    }
    if (!TakeDiskRoom(&room, uint64_t(r))) {
      SayNoRoom(t);
      result = 1;
      break;
    }
    if (fwrite(buf, 1, size_t(r), out) != size_t(r)) {
      Say(t, "Cannot write the downloaded file.");
      result = 1;
      break;
    }
  }
  if (result == 0 && received == 0) {
    Say(t, "Sorry: no such file on server.");
    result = 1;
  } else if (result == 0 && received < uint64_t(total)) {
    char text[160];
    snprintf(text, sizeof text, "The download broke off after %llu of %ld bytes; nothing was kept.",
             (unsigned long long)received, total);
    Say(t, text);
    result = 1;
  }
  if (result) {
    // A part of a file would later be taken for the whole of it.
    fclose(out);
    unlink(temp.c_str());
    return 1;
  }
  if (FinishReplacement(out, temp, pathBuffer, kReceivedFile) != 0) {
    Say(t, "Cannot write the downloaded file.");
    return 1;
  }
  return 0;
}

// The progress window, the watch cursor and the 3D view's input held from
// the start of a connection; EndTransfer undoes them and closes the socket.
void BeginTransfer(Transfer *t, int fd) {
  t->fd = fd;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  t->view = viewInput;
  viewInput = ViewInputHandlers{};
  viewInput.key = NoteViewKey;
  escapeInView = false;
  ShowWatchCursor();
  UserCancels(t);
}

// What went wrong is said last, once the server and the progress window are
// gone: the user answering the alert holds nothing open.
void EndTransfer(Transfer *t) {
  close(t->fd);
  DisposeProgressWindow();
  InitCursor();
  viewInput = t->view;
  if (!t->failure.empty()) ShowMessage(t->failure.c_str(), false);
}

// The exchange on a connected socket, from the greeting to the file.
short Exchange(Transfer *t, const char *request, bool update, short *newer) {
  char greetingMessage[kServerBufferSize + 1] = {}, updateMessage[kServerBufferSize + 1] = {};
  short result = ReadGreeting(t, update, newer, greetingMessage);
  if (result == 0) result = SendRequest(t, request, update, updateMessage);
  if (result == 0) result = ReceiveFile(t);
  EndTransfer(t);
  ShowNoticeOnce(greetingMessage, 0x1);
  ShowNoticeOnce(updateMessage, 0x2);
  return result;
}

// Connects to the settings' address (dotted IPv4 or a host name) and port
// without blocking: kClosed (0) connected, kLost refused or unreachable,
// kCancelled, kLate.
long ConnectTo(Transfer *t, const ServerSettings &server) {
  if (server.port <= 0 || server.port > 65535) return kLost;
  char address[sizeof server.address + 1] = {};
  memcpy(address, server.address, sizeof server.address);
  addrinfo hints{}, *found = nullptr;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found) return kLost;
  sockaddr_in where = *reinterpret_cast<sockaddr_in *>(found->ai_addr);
  freeaddrinfo(found);
  where.sin_port = htons(uint16_t(server.port));
  StartPart(t);
  if (connect(t->fd, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0) return kClosed;
  if (errno != EINPROGRESS && errno != EINTR) return kLost;
  long w = WaitFor(t, POLLOUT);
  if (w < 0) return w;
  int problem = 0;
  socklen_t size = sizeof problem;
  if (getsockopt(t->fd, SOL_SOCKET, SO_ERROR, &problem, &size) != 0 || problem != 0) return kLost;
  return kClosed;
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
  Transfer t;
  BeginTransfer(&t, fd);
  long code = ConnectTo(&t, server);
  if (code != kClosed) {
    SayWhy(&t, code, "Can't establish socket connection");
    EndTransfer(&t);
    return 1;
  }
  return Exchange(&t, request, update, newer);
}

short DownloadOverConnection(int fd, const char *request, bool update, short *newer) {
  Transfer t;
  BeginTransfer(&t, fd);
  return Exchange(&t, request, update, newer);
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
  // A fetched file must not replace a file of the program's own.
  if (IsProgramFileName(name)) {
    char text[200];
    snprintf(text, sizeof text,
             "'%s' is the name of one of Celvane's own files in your 'usrstuff' directory: no entry is fetched under "
             "it.",
             name);
    ShowMessage(text, false);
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
    char text[kPathSize + 200];
    if (unpacked == 2)
      snprintf(text, sizeof text, "Can't uncompress newqorta.gz: it unpacks to more than %u MB.",
               unsigned(unpackLimitMB));
    else if (unpacked == 4)
      snprintf(text, sizeof text,
               "Can't uncompress newqorta.gz: it would leave less than %u MB free on the disk that holds %s.",
               unsigned(diskMarginMB), userFolder);
    else
      snprintf(text, sizeof text, "Can't uncompress newqorta.gz");
    if (unpacked != 3) ShowMessage(text, false);
    return;
  }
  // A new plain file of mode 0644 at most, whatever the one it replaced
  // was: the user checks it and makes it executable.
  char text[kPathSize + 200];
  snprintf(text, sizeof text,
           "Download of 'Celvane' was successful. The new program is %s; it is not executable yet: check it, "
           "make it executable and replace the old one.",
           pathBuffer);
  ShowMessage(text, false);
}
