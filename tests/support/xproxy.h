// A display far away, staged for the gui tests: a TCP proxy in front of the
// test's X server that hands on everything the program says at once and
// everything the server says a fixed time late (order kept), as a long
// link does, and counts the replies the server sends, so that a test can
// tell how many times the program asked and waited.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A listener on TCP port 6000 + n of 127.0.0.1 for a display number n that
// no server or other test takes; its socket, or -1 when none was free, and
// the display's name ("127.0.0.1:n") into *display.
int ListenOnFreeTcpDisplay(std::string *display);

class XProxy {
 public:
  // In front of the display DISPLAY names now (a local one, ":N"); each
  // chunk from the server goes on delayMs late, and the connection's set-up
  // answer setupDelayMs later still (a slow link's first exchange).
  // display is "" when no display number or server could be had.
  XProxy(int delayMs, int setupDelayMs = 0);
  ~XProxy();
  XProxy(const XProxy &) = delete;
  XProxy &operator=(const XProxy &) = delete;

  // "127.0.0.1:N": the display to give the program.
  std::string display;
  // Replies the server has sent so far over every connection (answers to
  // requests: each one a question the program asked and read back).
  long Replies() const { return replies_.load(); }
  // Requests the program has sent so far.
  long Requests() const { return requests_.load(); }
  // Round trips so far: replies that reached a program that had asked
  // nothing since the request they answer, which it sat waiting for.
  long Waits() const { return waits_.load(); }
  // While held, what the server says waits in the proxy, and then goes on
  // at once, in order: the program busy, or the link stalled, for as long
  // as the test needs.
  void Hold(bool held) { held_ = held; }
  // Pointer grabs the server has answered (taken or refused) so far.
  long PointerGrabs() const { return pointerGrabs_.load(); }
  // Whether nothing has passed either way for the milliseconds.
  bool QuietFor(int ms) const;
  // Whether the program has sent no request, or had no answer, for the
  // milliseconds (whatever the server told it meanwhile).
  bool UnaskedFor(int ms) const;
  bool UnansweredFor(int ms) const;

 private:
  void Serve(int client);
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::string upstream_;
  int delayMs_, setupDelayMs_;
  std::atomic<long> replies_{0}, requests_{0}, waits_{0}, pointerGrabs_{0};
  std::atomic<bool> held_{false};
  std::atomic<long long> lastTraffic_{0};  // steady-clock milliseconds
  std::atomic<long long> lastRequest_{0}, lastReply_{0};
  std::thread taker_;
  std::vector<std::thread> pumps_;
};

