// The file-server client against a fake server on the loopback address: the
// greeting taken from one receive and its faults, messages too long for the
// buffer, the file read until the server closes (more than its size line
// said is kept, less is refused), the download limit, one time limit for
// each part of the exchange however the server dribbles it, the user's
// cancel, the one-time notices; File > Import of an entry from the server
// and from the local PDB folder; entry names that would leave the user
// folder or take one of the program's own files; what comes is a new file no
// one can run; the disk's margin.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/fileserver.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "model/userfiles.h"
#include "support/diskcalls.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loopback.h"
#include "windows/messages.h"

namespace {

// What the fake server sends on one connection: the parts before the
// request (each sent on its own), then, once it has read the request (or
// the client has closed), the parts after it.  It then closes, unless it was
// told to stream or to hold the connection until the client goes.
struct Exchange {
  Exchange(std::vector<std::string> b = {}, std::vector<std::string> a = {}, bool p = false, bool h = false)
      : before(std::move(b)), after(std::move(a)), pause(p), hangUp(h) {}
  std::vector<std::string> before, after;
  bool pause = false;   // wait a little between the parts before the request
  bool hangUp = false;  // close after the parts before the request
  // Sent a byte at a time, 200 ms apart: after the parts before the request,
  // and after the parts after it.
  std::string dripBefore, dripAfter;
  std::string endless;  // after everything, sent again and again until the client goes
  bool hold = false;    // after everything, nothing until the client goes
};

// How a connection ended for the server.
enum Ending { kServerDone, kClientLeft, kServerGaveUp };

// A server on 127.0.0.1 that serves its exchanges one connection each, in
// order, and keeps the requests it read.  Every socket wait is bounded; a
// stream or a hold ends after 30 s at most.
class FakeServer {
 public:
  explicit FakeServer(std::vector<Exchange> exchanges) : exchanges_(std::move(exchanges)) {
    listen_ = ListenOnLoopback(&port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    Finish();
    close(listen_);
  }
  // Waits until every exchange is served.
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }
  // Serves no more: a client that never came wakes the accept no longer.
  void Abandon() {
    shutdown(listen_, SHUT_RDWR);
    Finish();
  }
  int port = 0;
  std::vector<std::string> requests;  // as read, one per connection that got that far
  std::vector<Ending> endings;        // one per connection served
  std::atomic<bool> clientLeft{false};  // a stream or a hold found the client gone

 private:
  static void Bound(int fd) {
    timeval t{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
  }
  static bool Send(int fd, const std::string &part) {
    return part.empty() || send(fd, part.data(), part.size(), MSG_NOSIGNAL) == ssize_t(part.size());
  }
  // False once the client has gone.
  static bool Drip(int fd, const std::string &bytes) {
    for (char c : bytes) {
      if (send(fd, &c, 1, MSG_NOSIGNAL) != 1) return false;
      usleep(200000);
    }
    return true;
  }
  // Streams or holds until the client goes (kClientLeft) or 30 s pass.
  Ending Linger(int fd, const std::string &endless) {
    const time_t until = time(nullptr) + 30;
    while (time(nullptr) < until) {
      bool gone;
      if (!endless.empty()) {
        gone = send(fd, endless.data(), endless.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN;
      } else {
        char c;
        ssize_t r = recv(fd, &c, 1, 0);
        gone = r == 0 || (r < 0 && errno != EAGAIN);
      }
      if (gone) {
        clientLeft = true;
        return kClientLeft;
      }
    }
    return kServerGaveUp;
  }
  Ending Serve(int fd, const Exchange &e) {
    for (const std::string &part : e.before) {
      if (!Send(fd, part)) return kClientLeft;
      if (e.pause) usleep(200000);
    }
    if (!Drip(fd, e.dripBefore)) return kClientLeft;
    if (e.hangUp) return kServerDone;
    std::string request;
    char buf[256];
    while (request.size() < kRequestSize) {
      ssize_t r = recv(fd, buf, kRequestSize - request.size(), 0);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kServerGaveUp;  // no request in time
      if (r <= 0) break;
      request.append(buf, size_t(r));
    }
    requests.push_back(request);
    for (const std::string &part : e.after)
      if (!Send(fd, part)) return kClientLeft;
    if (!Drip(fd, e.dripAfter)) return kClientLeft;
    if (!e.endless.empty() || e.hold) return Linger(fd, e.endless);
    return request.size() < kRequestSize ? kClientLeft : kServerDone;
  }
  void Serve() {
    for (const Exchange &e : exchanges_) {
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      Bound(fd);
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      endings.push_back(Serve(fd, e));
      close(fd);
    }
  }
  std::vector<Exchange> exchanges_;
  int listen_ = -1;
  std::thread thread_;
};

// A greeting padded to its 64 bytes: newest version and build, message length.
std::string Greeting(int version, int build, size_t messageLength) {
  char g[kGreetingSize + 1];
  snprintf(g, sizeof g, "QORTA_SERVER 1 2 3 4 5 6 7 8 %d %d %zu", version, build, messageLength);
  std::string s(g);
  s.resize(kGreetingSize, ' ');
  return s;
}

std::string Padded(std::string s) {
  s.resize(kGreetingSize, ' ');
  return s;
}

std::string Field(long n) {
  std::string s = std::to_string(n);
  s.resize(kNumberFieldSize, ' ');
  return s;
}

bool ServedFileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int FilesIn(const std::string &folder) {
  int n = 0;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) n += e->d_name[0] != '.' || (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."));
    closedir(d);
  }
  return n;
}

void ChooseImport() { DoMenuCommand(int32_t((uint32_t(kFileMenu) << 16) | 5)); }

class FileServer : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("fileserver");
    snprintf(serverSettings.address, sizeof serverSettings.address, "127.0.0.1");
    downloads = folder + "/downloads";
    mkdir(downloads.c_str(), 0755);
    target = downloads + "/fetched";
  }
  void TearDown() override {
    serverWaitSeconds = 60;
    unpackLimitMB = 2048;
    diskMarginMB = 16;
    diskFreeBytes = -1;
    HeadlessSetPumpHook(nullptr);
  }
  void Point(const FakeServer &s) { serverSettings.port = s.port; }
  short Fetch(const char *request, short *newer = nullptr) {
    short dummy = 0;
    snprintf(pathBuffer, kPathSize, "%s", target.c_str());
    return DownloadFromServer(serverSettings, request, false, newer ? newer : &dummy);
  }
  std::string folder, downloads, target;
};

TEST_F(FileServer, GreetingFaultsEndTheExchangeBeforeTheRequest) {
  struct Case {
    std::string greeting;
    bool hangUp;
    const char *message;
  } cases[] = {
      {"", true, "Can't confirm socket connection"},
      {Padded("HELLO_SERVER 1 2 3 4 5 6 7 8 350 0 0"), false, "Wrong server version."},
      {Padded("QORTA_SERVER 1 2 3"), false, "Server Protocol Error !"},
      {Padded("QORTA_SERVER 1 2 3 4 5 6 7 8 350 0 x"), false, "Server Protocol Error !"},
      {Padded("QORTA_SERVER 1 2 3 4 5 6 7 8 350 0 -5"), false, "Server Protocol Error !"},
      // A message longer than the receive buffer is refused unread.
      {Greeting(350, 0, 3000) + std::string(3000, 'm'), false, "Server Protocol Error !"},
      // A message announced but cut short.
      {Greeting(350, 0, 40) + "only part", true, "Server Protocol Error !"},
  };
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    FakeServer server({{{c.greeting}, {Field(4) + "data"}, false, c.hangUp}});
    Point(server);
    EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1) << c.message;
    server.Finish();
    EXPECT_EQ(server.requests, std::vector<std::string>(c.hangUp ? 0 : 1, "")) << "nothing was asked for";
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
    EXPECT_FALSE(ServedFileExists(target)) << c.message;
    EXPECT_EQ(FilesIn(downloads), 0) << c.message;
  }
}

TEST_F(FileServer, NoServerListeningIsSaid) {
  {
    // Nothing listens on a port just freed.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    serverSettings.port = ntohs(a.sin_port);
    close(fd);
  }
  EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't establish socket connection"});
}

TEST_F(FileServer, AShortGreetingASplitMessageAndAChunkedFileArriveWhole) {
  std::string file;
  for (int i = 0; i < 5000; i++) file += char('A' + i % 26);
  file[100] = 0;  // bytes after a NUL still reach the file
  // The greeting is what one receive gives: here fewer than 64 bytes, and the
  // server waits for the request; the message and the size line may be split.
  const std::string g = "QORTA_SERVER 1 2 3 4 5 6 7 8 350 0 5";
  Exchange e{{g, "he", "llo"},
             {Field(long(file.size())).substr(0, 5), Field(long(file.size())).substr(5) + file.substr(0, 3000),
              file.substr(3000)},
             true};
  FakeServer server({e});
  Point(server);
  char request[kRequestSize + 1];
  MakeServerRequest(request, "GET_PDB ", "1abc");
  short newer = 0;
  EXPECT_EQ(Fetch(request, &newer), 0);
  server.Finish();
  EXPECT_EQ(newer, 0);
  EXPECT_EQ(ReadWholeFile(target), file);
  std::string sent = std::string("LINUX  350    0 GET_PDB 1abc");
  sent.resize(kRequestSize, ' ');
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0], sent);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"hello"});
}

TEST_F(FileServer, TheFileIsAllThatComesBeforeTheServerCloses) {
  // The size line only says what to expect: more is kept, less is refused.
  const std::string data = "HEADER    fetched entry\nEND\n";
  struct Case {
    long size;
    const char *message;  // null: the file is kept whole
  } cases[] = {
      {long(data.size()), nullptr},
      {3, nullptr},
      {0, nullptr},
      {long(data.size()) + 1, "The download broke off after 28 of 29 bytes; nothing was kept."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    ResetHeadlessDialogs();
    unlink(target.c_str());
    {
      FakeServer server({{{Greeting(350, 0, 0)}, {Field(c.size), data}}});
      Point(server);
      EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), c.message ? 1 : 0);
    }
    if (c.message) {
      EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
      EXPECT_FALSE(ServedFileExists(target));
    } else {
      EXPECT_TRUE(shownMessages.empty());
      EXPECT_EQ(ReadWholeFile(target), data);
    }
    EXPECT_EQ(FilesIn(downloads), c.message ? 0 : 1) << "a part of the download was left";
  }
}

TEST_F(FileServer, DownloadsStopAtTheLimit) {
  unpackLimitMB = 1;
  const std::string refused = "The file on the server is larger than the download limit of 1 MB; nothing was kept.";
  // A size past the limit is refused before anything is written; a server
  // that sends more than it said, or says nothing of the size, is cut off.
  Exchange announced{{Greeting(350, 0, 0)}, {Field(10737418240L), std::string(4096, 'x')}};
  Exchange unsaid{{Greeting(350, 0, 0)}, {Field(0)}};
  unsaid.endless = std::string(65536, 'x');
  Exchange understated = unsaid;
  understated.after = {Field(1000)};
  for (const Exchange &e : {announced, unsaid, understated}) {
    ResetHeadlessDialogs();
    WriteWholeFile(target, "an older file of that name");
    FakeServer server({e});
    Point(server);
    EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1);
    server.Finish();
    EXPECT_EQ(shownMessages, std::vector<std::string>{refused});
    EXPECT_EQ(ReadWholeFile(target), "an older file of that name");
    EXPECT_EQ(FilesIn(downloads), 1) << "a part of the download was left";
    ASSERT_EQ(server.endings.size(), 1u);
    if (!e.endless.empty()) {
      EXPECT_EQ(server.endings[0], kClientLeft) << "the stream went on until the server stopped";
    }
  }
  unpackLimitMB = 2048;
}

TEST_F(FileServer, EachPartOfTheExchangeHasOneTimeLimit) {
  // A server that dribbles a part a byte at a time gets no more time for it
  // than a silent one: the limit runs from the start of the part.
  serverWaitSeconds = 2;
  const std::string late = "The file server did not answer within 2 seconds.";
  Exchange greetingMessage{{Greeting(350, 0, 64)}, {Field(3), "abc"}};
  greetingMessage.dripBefore = std::string(64, 'm');
  Exchange sizeLine{{Greeting(350, 0, 0)}, {}};
  sizeLine.dripAfter = Field(3) + "abc";
  Exchange updateMessage{{Greeting(350, 0, 0)}, {Field(64)}};
  updateMessage.dripAfter = std::string(64, 'u') + Field(3) + "abc";
  Exchange silent{{Greeting(350, 0, 0)}, {}};
  silent.hold = true;
  struct Case {
    const char *what;
    Exchange exchange;
    bool update;
  } cases[] = {
      {"greeting message", greetingMessage, false},
      {"size line", sizeLine, false},
      {"update message", updateMessage, true},
      {"no answer", silent, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetHeadlessDialogs();
    FakeServer server({c.exchange});
    Point(server);
    short newer = 0;
    snprintf(pathBuffer, kPathSize, "%s", target.c_str());
    EXPECT_EQ(DownloadFromServer(serverSettings, "LINUX  350    0 GET_PDB 1abc", c.update, &newer), 1);
    server.Finish();
    EXPECT_EQ(shownMessages, std::vector<std::string>{late});
    EXPECT_EQ(server.endings, std::vector<Ending>{kClientLeft}) << "the client waited for the whole part";
    EXPECT_FALSE(ServedFileExists(target));
  }
}

TEST_F(FileServer, TheGreetingIsWhatOneReceiveGives) {
  // Sent a byte at a time, the greeting is its first byte: no longer wait.
  Exchange dribbled{{}, {Field(3), "abc"}};
  dribbled.dripBefore = Greeting(350, 0, 0);
  FakeServer server({dribbled});
  Point(server);
  EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1);
  server.Finish();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Wrong server version."});
  EXPECT_EQ(server.endings, std::vector<Ending>{kClientLeft});
}

TEST_F(FileServer, AnEndlessUpdateMessageIsRefused) {
  Exchange e{{Greeting(350, 0, 0)}, {Field(1000000000)}};
  e.endless = std::string(65536, 'u');
  FakeServer server({e});
  Point(server);
  short newer = 0;
  snprintf(pathBuffer, kPathSize, "%s", target.c_str());
  EXPECT_EQ(DownloadFromServer(serverSettings, "LINUX  350    0 UPDATE qorta", true, &newer), 1);
  server.Finish();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Server Protocol Error !"});
  EXPECT_EQ(server.endings, std::vector<Ending>{kClientLeft});
  EXPECT_FALSE(ServedFileExists(target));
}

// While the program waits for a server that never answers, the progress
// window is up, and a held button or Escape ends the wait without a word.
bool progressSeenWhileWaiting = false;
void NoteProgressWindow() { progressSeenWhileWaiting |= progressWindow != nullptr; }

TEST_F(FileServer, TheUserCancelsAServerThatNeverAnswers) {
  struct Case {
    const char *what;
    HeadlessInput input;
  } cases[] = {
      {"Escape", {HeadlessInput::kKeyDown, {0, 0}, 0, 27, 0x35}},
      {"held button", {HeadlessInput::kMouseDown, {300, 300}, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetHeadlessDialogs();
    progressSeenWhileWaiting = false;
    HeadlessSetPumpHook(NoteProgressWindow);
    Exchange silent{{}, {}};
    silent.hold = true;
    FakeServer server({silent});
    Point(server);
    // The press comes after a few looks at the user, while the program waits.
    HeadlessSchedule(TickCount() + 20, c.input);
    EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1);
    HeadlessSetPumpHook(nullptr);
    HeadlessMouseUp({300, 300});
    server.Finish();
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_TRUE(progressSeenWhileWaiting);
    EXPECT_EQ(progressWindow, nullptr);
    EXPECT_EQ(server.endings, std::vector<Ending>{kClientLeft}) << "the wait went on after the cancel";
    EXPECT_FALSE(ServedFileExists(target));
  }
}

TEST_F(FileServer, EmptyAndShortDownloadsLeaveNoFile) {
  struct Case {
    std::vector<std::string> after;
    const char *message;
  } cases[] = {
      {{}, "Sorry: no such file on server."},
      {{Field(0)}, "Sorry: no such file on server."},
      {{Field(200)}, "Sorry: no such file on server."},
      {{Field(5000), std::string(100, 'x')}, "The download broke off after 100 of 5000 bytes; nothing was kept."},
      {{Field(-3)}, "Server Protocol Error !"},
      {{"no size here    ", "data"}, "Server Protocol Error !"},
  };
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    WriteWholeFile(target, "an older file of that name");
    {
      FakeServer server({{{Greeting(350, 0, 0)}, c.after}});
      Point(server);
      EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1) << c.message;
    }
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
    EXPECT_EQ(ReadWholeFile(target), "an older file of that name") << c.message;
    EXPECT_EQ(FilesIn(downloads), 1) << "a part of the download was left: " << c.message;
  }
}

TEST_F(FileServer, TheNewerVersionAndTheServerMessageAreToldOncePerRun) {
  const std::string pdb = ReadWholeFile(FixturePath("1ubq.pdb"));
  Exchange e{{Greeting(360, 0, 6) + "notice"}, {Field(long(pdb.size())), pdb}};
  FakeServer server({e, e});
  Point(server);
  // Import > "PDB file" twice; the update is declined.
  for (int i = 0; i < 2; i++) {
    HeadlessAnswerDialogText(4, "1ubq");
    HeadlessAnswerDialog(5);
    if (i == 0) {
      HeadlessAnswerAlert(1);  // the server's message
      HeadlessAnswerAlert(2);  // no update
    }
    ChooseImport();
  }
  const std::string question = "There is a newer version of Celvane available. Do you want to update your program?";
  int notices = 0, questions = 0;
  for (const std::string &m : shownMessages) {
    notices += m == "notice";
    questions += m == question;
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(lastLayerIndex, 1) << "both downloads loaded";
  EXPECT_TRUE(ServedFileExists(std::string(userFolder) + "/1ubq"));
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

TEST_F(FileServer, NewerMeansALaterVersionOrALaterBuild) {
  struct Case {
    int version, build;
    short newer;
  } cases[] = {{349, 9, 0}, {350, 0, 0}, {350, 1, 1}, {351, 0, 1}};
  for (const Case &c : cases) {
    FakeServer server({{{Greeting(c.version, c.build, 0)}, {Field(3), "abc"}}});
    Point(server);
    short newer = 0;
    EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc", &newer), 0);
    EXPECT_EQ(newer, c.newer) << c.version << " " << c.build;
  }
}

TEST_F(FileServer, ImportWithoutAServerAsksForItsSettings) {
  snprintf(serverSettings.address, sizeof serverSettings.address, "0.0.0.0");
  serverSettings.port = 0;
  // Cancel does nothing at all.
  HeadlessAnswerDialog(2);
  ChooseImport();
  EXPECT_TRUE(shownMessages.empty());
  HeadlessAnswerDialogText(4, "1abc");
  HeadlessAnswerDialog(5);
  HeadlessAnswerDialog(2);  // the network preferences, cancelled
  ChooseImport();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"To download files from the network, you need to define the "
                                                    "server IP address and port where to connect to."});
}

TEST_F(FileServer, EntryNamesThatWouldLeaveTheFolderAreRefused) {
  for (const char *name : {"../1abc", "a/b", "..", "1 abc"}) {
    EXPECT_FALSE(IsSafeEntryName(name)) << name;
    ResetHeadlessDialogs();
    HeadlessAnswerDialogText(4, name);
    HeadlessAnswerDialog(5);
    ChooseImport();
    EXPECT_EQ(shownMessages, std::vector<std::string>{"An entry name may not be empty nor hold blanks, '/' or \"..\"."})
        << name;
  }
  for (const char *name : {"1abc", "P00001", "1MALA"}) EXPECT_TRUE(IsSafeEntryName(name)) << name;
}

TEST_F(FileServer, LocalEntriesAreSearchedInOrder) {
  const std::string pdb = folder + "/pdb";
  struct Case {
    std::vector<std::string> files;
    const char *found;  // null: none
  } cases[] = {
      {{"ab/PDB1abc.GZ"}, "ab/PDB1abc.GZ"},
      {{"1ABC.pdb.gz", "ab/PDB1abc.GZ"}, "1ABC.pdb.gz"},
      {{"1ABC", "1abc.pdb.gz"}, "1abc.pdb.gz"},
      {{"1abc.pdb", "1abc.pdb.gz"}, "1abc.pdb"},
      {{"1abc.gz", "1abc.pdb"}, "1abc.gz"},
      {{"1abc", "1abc.gz"}, "1abc"},
      {{"1ABC.gz", "1ABC.pdb"}, "1ABC.gz"},
      {{"1ABC.pdb", "1ABC.pdb.gz", "ab/PDB1abc.GZ"}, "1ABC.pdb"},
      {{"1abc/x", "ab/PDB1ABC.GZ"}, nullptr},  // a folder and another case are no match
      {{}, nullptr},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(system(("rm -rf '" + pdb + "' && mkdir -p '" + pdb + "/ab'").c_str()), 0);
    for (const std::string &f : c.files) {
      if (f.find('/') != std::string::npos) mkdir((pdb + "/" + f.substr(0, f.find('/'))).c_str(), 0755);
      WriteWholeFile(pdb + "/" + f, "x");
    }
    short found = FindLocalPdbEntry(pdb.c_str(), "1abc");
    EXPECT_EQ(found, c.found ? 1 : 0) << (c.files.empty() ? "" : c.files[0]);
    EXPECT_EQ(std::string(pathBuffer), pdb + "/" + (c.found ? c.found : "ab/PDB1abc.GZ"));
  }
}

TEST_F(FileServer, ImportFromTheLocalFolder) {
  const std::string pdb = folder + "/pdb";
  ASSERT_EQ(system(("mkdir -p '" + pdb + "/ub' && gzip -c '" + FixturePath("1ubq.pdb") + "' > '" + pdb +
                    "/ub/PDB1ubq.GZ'")
                       .c_str()),
            0);
  localPdbPath[0] = 0;
  HeadlessAnswerDialogText(4, "1ubq");
  HeadlessAnswerDialog(1);  // "Local PDB file"
  HeadlessAnswerDialog(2);  // the network preferences, cancelled
  ChooseImport();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Please define the directory where your local PDB files are stored."});
  EXPECT_EQ(lastLayerIndex, -1);

  snprintf(localPdbPath, sizeof localPdbPath, "%s", pdb.c_str());
  ResetHeadlessDialogs();
  HeadlessAnswerDialogText(4, "2xyz");
  HeadlessAnswerDialog(1);
  ChooseImport();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't open " + pdb +
                                                    "/xy/PDB2xyz.GZ (even with extensions .gz .pdb .pdb.gz or "
                                                    "/XX/PDBxXXx.GZ)"});
  ResetHeadlessDialogs();
  HeadlessAnswerDialogText(4, "1ubq");
  HeadlessAnswerDialog(1);
  ChooseImport();
  ASSERT_EQ(lastLayerIndex, 0);
  std::string loaded = DumpLayerText(0);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(loaded, DumpLayerText(0));
}

TEST_F(FileServer, AnUpdateIsUnpackedIntoTheUserFolderAndNotMadeExecutable) {
  const std::string program = "#!/bin/sh\necho new\n";
  const std::string plain = downloads + "/plain", packed = downloads + "/plain.gz";
  WriteWholeFile(plain, program);
  ASSERT_EQ(system(("gzip -c '" + plain + "' > '" + packed + "'").c_str()), 0);
  const std::string gz = ReadWholeFile(packed);
  Exchange e{{Greeting(360, 0, 0)}, {Field(7) + "updated", Field(long(gz.size())), gz}};
  FakeServer server({e, e});
  Point(server);
  HeadlessAnswerAlert(1);
  HeadlessAnswerAlert(1);
  DownloadUpdate();
  const std::string installed = std::string(userFolder) + "/new_qorta";
  EXPECT_EQ(ReadWholeFile(installed), program);
  struct stat st;
  ASSERT_EQ(stat(installed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "the update was made executable";
  EXPECT_FALSE(ServedFileExists(std::string(userFolder) + "/newqorta.gz"));
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_EQ(shownMessages[0], "updated");
  EXPECT_NE(shownMessages[1].find(installed), std::string::npos) << shownMessages[1];
  // The server's update message is told once per run.
  HeadlessAnswerAlert(1);
  DownloadUpdate();
  EXPECT_EQ(shownMessages.size(), 3u);
  EXPECT_EQ(ReadWholeFile(installed), program);
  server.Finish();
  std::string sent = "LINUX  350    0 UPDATE qorta";
  sent.resize(kRequestSize, ' ');
  EXPECT_EQ(server.requests, std::vector<std::string>(2, sent));
}

// What the server sends never takes the name of one of the program's own
// files in the user folder: not the update a user may have made executable,
// not the preferences, not the files the program reads back or removes at
// quit.  Nothing is asked of the server.
TEST_F(FileServer, ImportRefusesTheNamesOfTheProgramsOwnFiles) {
  const std::string user = userFolder;
  for (const char *name : {"new_qorta", "newqorta.gz", "Default.prf", "DEFAULT.PRF", "recfiles.ini", "inputlog1.txt",
                           "inputlog12.txt", "tmpunzip.pdb", "tempfile.asc", "user.htm", "temp-000.htm",
                           "bestfit.txt", "tmpsrf.bin", "_merge_.pdb", "qorta_cnct_merge.tmp", "_loops_3",
                           "AlignPrv2.txt", "error_list1.txt", "1ubq.E", "1ubq.E2", "matrix",
                           ".celvane-save.1.x", "celvane-unpacked-ab12CD"}) {
    SCOPED_TRACE(name);
    ResetHeadlessDialogs();
    const std::string path = user + "/" + name;
    WriteWholeFile(path, "ours\n");
    chmod(path.c_str(), 0755);
    FakeServer server({{{Greeting(350, 0, 0)}, {Field(7), "theirs\n"}}});
    Point(server);
    HeadlessAnswerDialogText(4, name);
    HeadlessAnswerDialog(5);  // "PDB file" from the server
    ChooseImport();
    server.Abandon();
    EXPECT_TRUE(server.requests.empty()) << "the entry was asked for";
    EXPECT_EQ(shownMessages, std::vector<std::string>{"'" + std::string(name) +
                                                      "' is the name of one of Celvane's own files in your 'usrstuff' "
                                                      "directory: no entry is fetched under it."});
    EXPECT_EQ(ReadWholeFile(path), "ours\n");
    unlink(path.c_str());
  }
  for (const char *name : {"1ubq", "P00001", "1abc.pdb", "inputlog.txt", "inputlogA.txt", "_loops_", "E", "x.Ex"})
    EXPECT_FALSE(IsProgramFileName(name)) << name;
}

// The mode of what the server sent: a regular file, or 0 for anything else.
mode_t ReceivedMode(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0;
}

// Whatever comes from the server ends as a new plain file that no one can
// run, whatever stood under its name: the update over a new_qorta a user
// made executable (the update's message says it is not executable yet, and
// so it is), an entry over an executable of its name or a link to a file
// elsewhere (which is left as it was).
TEST_F(FileServer, WhatTheServerSendsIsANewFileNoOneCanRun) {
  const std::string user = userFolder, installed = user + "/new_qorta";
  WriteWholeFile(installed, "#!/bin/sh\necho planted\n");
  ASSERT_EQ(chmod(installed.c_str(), 0755), 0);
  const std::string outside = folder + "/outside", entry = user + "/1ubq", other = user + "/P00001";
  WriteWholeFile(outside, "kept\n");
  ASSERT_EQ(chmod(outside.c_str(), 0755), 0);
  ASSERT_EQ(symlink(outside.c_str(), entry.c_str()), 0);
  WriteWholeFile(other, "older\n");
  ASSERT_EQ(chmod(other.c_str(), 0777), 0);

  const std::string program = "#!/bin/sh\necho new\n";
  const std::string plain = downloads + "/plain", packed = downloads + "/plain.gz";
  WriteWholeFile(plain, program);
  ASSERT_EQ(system(("gzip -c '" + plain + "' > '" + packed + "'").c_str()), 0);
  const std::string gz = ReadWholeFile(packed), pdb = ReadWholeFile(FixturePath("1ubq.pdb"));
  const std::string text = "ID   P00001\n//\n";
  Exchange fetch{{Greeting(400, 0, 0)}, {Field(long(pdb.size())), pdb}};
  Exchange update{{Greeting(400, 0, 0)}, {Field(0), Field(long(gz.size())), gz}};
  Exchange read{{Greeting(400, 0, 0)}, {Field(long(text.size())), text}};
  FakeServer server({fetch, update, read});
  Point(server);
  // Import > "PDB file" from a server that has a newer program: Yes.
  HeadlessAnswerDialogText(4, "1ubq");
  HeadlessAnswerDialog(5);
  HeadlessAnswerAlert(1);  // update: Yes
  HeadlessAnswerAlert(1);  // where the update is
  ChooseImport();
  // Import > the sequence entry to read, over a file of mode 0777.
  HeadlessAnswerDialogText(4, "P00001");
  HeadlessAnswerDialog(9);
  ChooseImport();
  server.Finish();
  ASSERT_EQ(server.requests.size(), 3u);
  EXPECT_EQ(ReadWholeFile(installed), program);
  EXPECT_NE(ReceivedMode(installed), 0u) << "new_qorta is not a plain file";
  EXPECT_EQ(ReceivedMode(installed) & 07133, 0u) << "new_qorta kept the mode of the file it replaced";
  EXPECT_EQ(ReadWholeFile(entry), pdb);
  EXPECT_NE(ReceivedMode(entry), 0u) << "the entry went through the link";
  EXPECT_EQ(ReceivedMode(entry) & 07133, 0u);
  EXPECT_TRUE(ReadWholeFile(outside) == "kept\n") << "the file the link points to was written";
  EXPECT_EQ(ReceivedMode(outside), mode_t(0755));
  EXPECT_EQ(ReadWholeFile(other), text);
  EXPECT_EQ(ReceivedMode(other) & 07133, 0u);
  EXPECT_EQ(lastLayerIndex, 0) << "the entry was loaded";
  std::string said;
  for (const std::string &m : shownMessages)
    if (m.rfind("Download of 'Celvane' was successful.", 0) == 0) said = m;
  EXPECT_NE(said.find(installed + "; it is not executable yet"), std::string::npos) << said;
}

// The free space of the disk the margin tests give the program, in MB.
constexpr uint32_t kTestDiskMB = 40;

// What the pump saw once the message of a stopped download was up.
struct MarginAlertView {
  bool seen = false, progressUp = false, clientGone = false;
  int files = 0;
};
MarginAlertView marginAlertView;
FakeServer *marginServer = nullptr;
std::string marginFolder;

void LookWhenTheMarginIsSaid() {
  if (marginAlertView.seen || shownMessages.empty()) return;
  marginAlertView.seen = true;
  marginAlertView.files = FilesIn(marginFolder);
  marginAlertView.progressUp = progressWindow != nullptr;
  // The server learns that the client closed from its next send.
  for (int i = 0; i < 200 && !marginServer->clientLeft; i++) usleep(100000);
  marginAlertView.clientGone = marginServer->clientLeft;
}

// A download stops before the disk it goes to keeps less than its margin,
// however much the server sends or says it will send.  By the time the user
// is told, the part received is gone, the progress window closed and the
// connection with it.  The margin stands a megabyte below the free space,
// as on a small disk; the limit of the download is far above that.  The
// disk is the test's own, so that what other programs write or free on the
// real one meanwhile decides nothing.
TEST_F(FileServer, ADownloadStopsBeforeTheDiskIsFull) {
  unpackLimitMB = 64;
  Exchange announced{{Greeting(350, 0, 0)}, {Field(32L << 20)}};
  announced.endless = std::string(65536, 'x');
  Exchange unsaid{{Greeting(350, 0, 0)}, {Field(0)}};
  unsaid.endless = std::string(65536, 'x');
  for (const Exchange &e : {announced, unsaid}) {
    ResetHeadlessDialogs();
    WriteWholeFile(target, "an older file of that name");
    diskFreeBytes = int64_t(kTestDiskMB) << 20;
    diskMarginMB = kTestDiskMB - 1;
    FakeServer server({e});
    Point(server);
    marginAlertView = MarginAlertView{};
    marginServer = &server;
    marginFolder = downloads;
    // The message is left to its alert, which runs the pump while it is up.
    HeadlessSetPumpHook(LookWhenTheMarginIsSaid);
    EXPECT_EQ(Fetch("LINUX  350    0 GET_PDB 1abc"), 1);
    HeadlessSetPumpHook(nullptr);
    server.Finish();
    EXPECT_EQ(shownMessages, std::vector<std::string>{"The download was stopped: it would leave less than " +
                                                      std::to_string(diskMarginMB) +
                                                      " MB free on the disk that holds " + downloads +
                                                      ". Nothing was kept."});
    EXPECT_TRUE(marginAlertView.seen);
    EXPECT_EQ(marginAlertView.files, 1) << "the part received was still there";
    EXPECT_FALSE(marginAlertView.progressUp) << "the progress window was still up";
    EXPECT_TRUE(marginAlertView.clientGone) << "the connection was still open";
    EXPECT_EQ(ReadWholeFile(target), "an older file of that name");
    EXPECT_EQ(FilesIn(downloads), 1);
  }
}

// An update whose unpacked program would leave less than the margin free is
// not unpacked: nothing of it stays, and the user is told why.  The disk is
// the test's own, as above.
TEST_F(FileServer, AnUpdateThatWouldFillTheDiskIsNotUnpacked) {
  const std::string zeros = downloads + "/zeros", packed = downloads + "/zeros.gz";
  WriteWholeFile(zeros, std::string(3 << 20, '\0'));
  ASSERT_EQ(system(("gzip -c '" + zeros + "' > '" + packed + "'").c_str()), 0);
  const std::string gz = ReadWholeFile(packed);
  ASSERT_LT(gz.size(), 100000u);
  FakeServer server({{{Greeting(400, 0, 0)}, {Field(0), Field(long(gz.size())), gz}}});
  Point(server);
  diskFreeBytes = int64_t(kTestDiskMB) << 20;
  diskMarginMB = kTestDiskMB - 1;
  HeadlessAnswerAlert(1);
  DownloadUpdate();
  server.Finish();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't uncompress newqorta.gz: it would leave less than " +
                                                    std::to_string(diskMarginMB) + " MB free on the disk that holds " +
                                                    userFolder + "."});
  EXPECT_FALSE(ServedFileExists(std::string(userFolder) + "/new_qorta"));
  EXPECT_FALSE(ServedFileExists(std::string(userFolder) + "/newqorta.gz"));
}

TEST_F(FileServer, ASequenceEntryToReadOpensInATextWindow) {
  const std::string text = "ID   P00001\nSQ   SEQUENCE\n     MKV\n//\n";
  FakeServer server({{{Greeting(350, 0, 0)}, {Field(long(text.size())), text}}});
  Point(server);
  HeadlessAnswerDialogText(4, "P00001");
  HeadlessAnswerDialog(9);
  ChooseImport();
  server.Finish();
  EXPECT_EQ(ReadWholeFile(std::string(userFolder) + "/P00001"), text);
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].substr(0, 30), "LINUX  350    0 GET_VX P00001 ");
  EXPECT_EQ(TextWindowTitles().size(), 1u);
}

TEST_F(FileServer, ASequenceEntryForModellingLoadsOneRawSequence) {
  const std::string fasta = ">P00001\nMQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG\n";
  Exchange e{{Greeting(350, 0, 0)}, {Field(long(fasta.size())), fasta}};
  FakeServer server({e, e});
  Point(server);
  for (int i = 0; i < 2; i++) {
    HeadlessAnswerDialogText(4, "P00001");
    HeadlessAnswerDialog(8);
    if (i == 1) HeadlessAnswerAlert(1);
    ChooseImport();
  }
  server.Finish();
  ASSERT_EQ(lastLayerIndex, 0) << "one raw sequence at a time";
  EXPECT_TRUE(layerTable[0].flags & kLayerRawSequence);
  EXPECT_EQ(layerTable[0].groupCount, 76);
  EXPECT_EQ(sequenceLoadMode, 0);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back(), "Sorry, you can't load more than one raw seq at the same time");
  EXPECT_EQ(server.requests[1].substr(0, 34), "LINUX  350    0 GET_VX_SEQ P00001 ");
}

}  // namespace
