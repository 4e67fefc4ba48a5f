// File > Import from a file server that never answers, in the real program
// on the X display: from the connection on the progress window is up, the 3D
// view is drawn again where the Import dialog covered it, and Escape ends the
// wait; the program goes on and quits normally.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/loopback.h"

namespace {

constexpr short kFileImport = 5;

// Takes one connection on 127.0.0.1 and says nothing on it; notes whether
// the client closed it before 120 s.
class SilentServer {
 public:
  SilentServer() {
    listen_ = ListenOnLoopback(&port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentServer() {
    // A client that never came: the accept is woken by closing its socket.
    shutdown(listen_, SHUT_RDWR);
    thread_.join();
    close(listen_);
  }
  int port = 0;
  std::atomic<bool> clientLeft{false};

 private:
  void Serve() {
    // The program connects once the test has come as far as the Import.
    int fd = -1;
    for (const time_t until = time(nullptr) + 120; fd < 0 && time(nullptr) < until;) {
      fd = accept(listen_, nullptr, nullptr);
      if (fd < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
    }
    if (fd < 0) return;
    timeval t{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    for (const time_t until = time(nullptr) + 120; time(nullptr) < until;) {
      char c;
      ssize_t r = recv(fd, &c, 1, 0);
      if (r == 0 || (r < 0 && errno != EAGAIN)) {
        clientLeft = true;
        break;
      }
    }
    close(fd);
  }
  int listen_ = -1;
  std::thread thread_;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// A window's place on the screen as xdotool tells it.
Box Geometry(const std::string &window) {
  Box b;
  std::istringstream in(Shell("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = atoi(line.c_str() + eq + 1);
    if (key == "X") b.x = value;
    if (key == "Y") b.y = value;
    if (key == "WIDTH") b.width = value;
    if (key == "HEIGHT") b.height = value;
  }
  return b;
}

bool WindowNamedShown(const std::string &name) {
  return !Shell("xdotool search --onlyvisible --name '^" + name + "$'").empty();
}

TEST(FileServerOnX, TheViewIsRedrawnWhileTheServerIsSilentAndEscapeEndsTheWait) {
  SilentServer server;
  const std::string user = ScratchFolder("fileserver_gui_user"), models = ScratchFolder("fileserver_gui_model");
  Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + models + "/1ubq.pdb'");
  InitDefaults();
  loadLogFlags &= ~1u;  // no log window after the load
  snprintf(serverSettings.address, sizeof serverSettings.address, "127.0.0.1");
  serverSettings.port = server.port;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {models + "/1ubq.pdb"});
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  WaitForProgramIdle();  // the splash comes after the tool window
  ASSERT_TRUE(DismissSplash());
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "nothing was loaded";
  const WindowImage before = SettledView(view);
  ASSERT_GT(ReadViewContent(before).pixels, 1000) << "the view shows nothing";
  const Box viewBox = Geometry(view);

  ChooseMenuItem(kFileMenu, kFileImport);
  const std::string dialog = FindWindowNamed("Import");
  ASSERT_NE(dialog, "") << "File > Import… showed no dialog";
  const Box dialogBox = Geometry(dialog);
  KeysIn(dialog, 200, 42, "type --delay 30 1ubq");
  ClickIn(dialog, 64, 154);  // "PDB file" from the file server

  const std::string progress = FindWindowNamed("Completion");
  ASSERT_NE(progress, "") << "no progress window while the server is silent";
  const Box progressBox = Geometry(progress);
  const WindowImage during = SettledView(view);
  ASSERT_EQ(during.width, before.width);
  ASSERT_EQ(during.height, before.height);
  // Where the dialog covered the view, the view is drawn as before (the
  // progress window in front of it aside).
  int covered = 0, changed = 0;
  for (int y = 0; y < before.height; y++)
    for (int x = 0; x < before.width; x++) {
      const int sx = viewBox.x + x, sy = viewBox.y + y;
      if (!dialogBox.Holds(sx, sy) || progressBox.Holds(sx, sy)) continue;
      covered++;
      changed += !std::equal(before.At(x, y), before.At(x, y) + 3, during.At(x, y));
    }
  ASSERT_GT(covered, 10000) << "the dialog did not cover the view";
  EXPECT_LT(changed, covered / 50) << changed << " of " << covered << " pixels where the dialog was";

  KeysIn(progress, 100, 20, "key Escape");
  bool gone = false;
  for (int i = 0; i < 40 && !(gone = !WindowNamedShown("Completion")); i++) usleep(500000);
  EXPECT_TRUE(gone) << "Escape did not end the wait";
  for (int i = 0; i < 40 && !server.clientLeft; i++) usleep(500000);
  EXPECT_TRUE(server.clientLeft) << "the connection stayed open";
  // A cancel needs no message: no alert stands in the way of File > Quit.
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
