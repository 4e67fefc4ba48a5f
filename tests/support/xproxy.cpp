#include "support/xproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Cuts one direction of an X connection into its messages, by the lengths
// they state, in the byte order the client chose: the client's set-up and
// requests, or the server's set-up answer, replies, errors and events.
class Splitter {
 public:
  explicit Splitter(bool fromServer) : fromServer_(fromServer) {}
  // Feeds bytes; counts the messages that begin in them into *counted (of
  // the server's the replies alone, their sequence numbers into *replies;
  // of the client's requests their major opcodes into *codes).
  void Feed(const unsigned char *data, size_t size, bool bigEndian, long *counted,
            std::vector<unsigned> *replies = nullptr, std::vector<unsigned char> *codes = nullptr) {
    while (size > 0) {
      if (left_ > 0) {
        const size_t n = size < left_ ? size : left_;
        data += n;
        size -= n;
        left_ -= n;
        continue;
      }
      head_[headSize_++] = *data++;
      size--;
      const long length = Length(bigEndian);
      if (length < 0) continue;
      if (fromServer_ ? (set_ && (head_[0] & 0x7F) == 1) : set_) {
        (*counted)++;
        if (replies) replies->push_back(U16(2, bigEndian));
        if (codes) codes->push_back(head_[0]);
      }
      set_ = true;
      left_ = size_t(length) - headSize_;
      headSize_ = 0;
    }
  }
  bool SetUp() const { return set_; }

 private:
  unsigned U16(int at, bool big) const {
    return big ? unsigned(head_[at]) << 8 | head_[at + 1] : unsigned(head_[at + 1]) << 8 | head_[at];
  }
  unsigned long U32(int at, bool big) const {
    return big ? (unsigned long)U16(at, true) << 16 | U16(at + 2, true)
               : (unsigned long)U16(at + 2, false) << 16 | U16(at, false);
  }
  // The whole message's length once its head says it, else -1.
  long Length(bool big) const {
    if (fromServer_) {
      if (headSize_ < 8) return -1;
      if (!set_) return 8 + 4 * long(U16(6, big));
      const int code = head_[0] & 0x7F;
      return code == 1 || code == 35 ? 32 + 4 * long(U32(4, big)) : 32;
    }
    if (!set_) {
      if (headSize_ < 12) return -1;
      auto padded = [](long n) { return (n + 3) / 4 * 4; };
      return 12 + padded(U16(6, big)) + padded(U16(8, big));
    }
    if (headSize_ < 4) return -1;
    if (U16(2, big) != 0) return 4 * long(U16(2, big));
    if (headSize_ < 8) return -1;  // a big request: its length follows
    return 4 * long(U32(4, big));
  }
  bool fromServer_;
  bool set_ = false;  // the set-up has passed
  unsigned char head_[12] = {};
  size_t headSize_ = 0;
  size_t left_ = 0;
};

// The local socket of display ":N" (or ":N.S"), "" for any other.
std::string LocalSocket(const char *display) {
  if (!display || display[0] != ':') return "";
  return "/tmp/.X11-unix/X" + std::string(display + 1, strcspn(display + 1, "."));
}

// The server's socket: in the abstract namespace first, as Xlib connects
// (the file may be gone while the server runs), else the file.
int ConnectUpstream(const std::string &path) {
  for (const bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un at = {};
    at.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    snprintf(at.sun_path + offset, sizeof at.sun_path - offset, "%s", path.c_str());
    const socklen_t size = socklen_t(abstract ? offsetof(sockaddr_un, sun_path) + 1 + path.size() : sizeof at);
    if (connect(fd, reinterpret_cast<sockaddr *>(&at), size) == 0) return fd;
    close(fd);
  }
  return -1;
}

// The request that grabs the pointer.
constexpr unsigned char kGrabPointer = 26;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

int ListenOnFreeTcpDisplay(std::string *display) {
  for (int n = 5000 + getpid() % 4000, tries = 0; tries < 200; n++, tries++) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(6000 + n));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 && listen(listener, 8) == 0) {
      *display = "127.0.0.1:" + std::to_string(n);
      return listener;
    }
    close(listener);
  }
  return -1;
}

bool XProxy::QuietFor(int ms) const { return NowMs() - lastTraffic_.load() >= ms; }
bool XProxy::UnaskedFor(int ms) const { return NowMs() - lastRequest_.load() >= ms; }
bool XProxy::UnansweredFor(int ms) const { return NowMs() - lastReply_.load() >= ms; }

XProxy::XProxy(int delayMs, int setupDelayMs) : delayMs_(delayMs), setupDelayMs_(setupDelayMs) {
  upstream_ = LocalSocket(getenv("DISPLAY"));
  if (upstream_.empty() || pipe2(wake_, O_CLOEXEC) != 0) return;
  listener_ = ListenOnFreeTcpDisplay(&display);
  if (listener_ < 0) return;
  lastTraffic_ = lastRequest_ = lastReply_ = NowMs();
  taker_ = std::thread([this] {
    for (;;) {
      pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(p, 2, -1) < 0 && errno != EINTR) return;
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) pumps_.emplace_back([this, client] { Serve(client); });
    }
  });
}

XProxy::~XProxy() {
  if (wake_[1] >= 0) WriteAll(wake_[1], "x", 1);
  if (taker_.joinable()) taker_.join();
  for (std::thread &t : pumps_) t.join();
  if (listener_ >= 0) close(listener_);
  if (wake_[0] >= 0) close(wake_[0]);
  if (wake_[1] >= 0) close(wake_[1]);
}

// One connection: the client's bytes to the server at once, the server's
// to the client each chunk delayMs_ after it came (the set-up answer
// setupDelayMs_ more), in order, until either side or the proxy ends.
void XProxy::Serve(int client) {
  const int server = ConnectUpstream(upstream_);
  if (server < 0) {
    close(client);
    return;
  }
  const int one = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  struct Chunk {
    Clock::time_point due;
    std::string bytes;
    std::vector<unsigned> replies;  // the sequence numbers of the replies in it
  };
  std::deque<Chunk> waiting;
  Splitter requests(false), answers(true);
  std::vector<unsigned> grabs;  // the sequence numbers of pointer grabs not yet answered
  bool big = false, orderKnown = false;
  unsigned long sent = 0;  // the client's requests so far: the last one's sequence number
  unsigned char buffer[65536];
  for (bool open = true; open;) {
    int timeout = -1;
    if (!waiting.empty() && held_) {
      timeout = 10;  // to look again whether the hold is over
    } else if (!waiting.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(waiting.front().due - Clock::now());
      timeout = left.count() < 0 ? 0 : int(left.count()) + 1;
    }
    pollfd p[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 3, timeout) < 0 && errno != EINTR) break;
    if (p[2].revents) break;
    if (p[0].revents) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      lastTraffic_ = NowMs();
      if (!orderKnown) big = buffer[0] == 'B';
      orderKnown = true;
      long counted = 0;
      std::vector<unsigned char> codes;
      requests.Feed(buffer, size_t(n), big, &counted, nullptr, &codes);
      for (size_t i = 0; i < codes.size(); i++)
        if (codes[i] == kGrabPointer) grabs.push_back(unsigned(sent + i + 1) & 0xFFFF);
      sent += counted;
      requests_ += counted;
      if (counted) lastRequest_ = NowMs();
      open = WriteAll(server, reinterpret_cast<char *>(buffer), size_t(n));
    }
    if (p[1].revents) {
      const ssize_t n = read(server, buffer, sizeof buffer);
      if (n <= 0) break;
      lastTraffic_ = NowMs();
      const bool setUp = answers.SetUp();
      Chunk chunk;
      long counted = 0;
      answers.Feed(buffer, size_t(n), big, &counted, &chunk.replies);
      replies_ += counted;
      for (unsigned seq : chunk.replies)
        for (auto it = grabs.begin(); it != grabs.end(); ++it)
          if (*it == seq) {
            pointerGrabs_++;
            grabs.erase(it);
            break;
          }
      if (counted) lastReply_ = NowMs();
      chunk.due = Clock::now() + std::chrono::milliseconds(delayMs_ + (setUp ? 0 : setupDelayMs_));
      if (!waiting.empty() && waiting.back().due > chunk.due) chunk.due = waiting.back().due;
      chunk.bytes.assign(reinterpret_cast<char *>(buffer), size_t(n));
      waiting.push_back(std::move(chunk));
    }
    while (open && !held_ && !waiting.empty() && waiting.front().due <= Clock::now()) {
      lastTraffic_ = NowMs();
      // A reply to the last request the client sent reaches a client that
      // has asked nothing since: it waited for it (Xlib reads each reply
      // as soon as it asks).  Replies to requests sent together (a run of
      // atoms) are one wait.
      for (unsigned seq : waiting.front().replies)
        if (seq == (sent & 0xFFFF)) waits_++;
      open = WriteAll(client, waiting.front().bytes.data(), waiting.front().bytes.size());
      waiting.pop_front();
    }
  }
  close(server);
  close(client);
}
