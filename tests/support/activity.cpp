// What the processes a test started are doing, read from /proc: a picture
// that has stopped changing is only settled once the program has nothing
// left to do, however slowly a loaded machine lets it run.
#include "support/activity.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

// One task's state letter and its user and system ticks, from its stat line
// (the name in brackets may hold spaces: the fields follow the last ')').
bool ReadStat(const std::string &path, char *state, long long *ticks) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // state is the first field after the name; utime and stime the 12th and 13th.
  if (!(fields >> *state)) return false;
  long long utime = 0, stime = 0;
  for (int i = 0; i < 10 && fields >> field; i++) {
  }
  if (!(fields >> utime >> stime)) return false;
  *ticks = utime + stime;
  return true;
}

void AddProcess(pid_t pid, ProcessActivity *a) {
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR *tasks = opendir(base.c_str());
  if (!tasks) return;  // gone since it was listed
  while (dirent *e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    char state = 0;
    long long ticks = 0;
    if (!ReadStat(base + "/" + e->d_name + "/stat", &state, &ticks)) continue;
    a->ticks += ticks;
    a->found = true;
    if (state == 'R' || state == 'D') a->running = true;
    std::ifstream children(base + "/" + e->d_name + "/children");
    for (long child; children >> child;) AddProcess(pid_t(child), a);
  }
  closedir(tasks);
}

double ProcessorSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

pid_t StartWorkingChild(double firstSeconds, double tickSeconds) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  while (ProcessorSeconds() < firstSeconds) {
  }
  for (;;) {
    const double start = ProcessorSeconds();
    while (ProcessorSeconds() - start < tickSeconds) {
    }
    usleep(90000);
  }
}

ProcessActivity ChildActivity() {
  ProcessActivity a;
  const std::string self = "/proc/self/task";
  DIR *tasks = opendir(self.c_str());
  if (!tasks) return a;
  while (dirent *e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream children(self + "/" + e->d_name + "/children");
    for (long child; children >> child;) AddProcess(pid_t(child), &a);
  }
  closedir(tasks);
  return a;
}

ProcessActivity ActivityOf(int pid) {
  ProcessActivity a;
  AddProcess(pid_t(pid), &a);
  return a;
}

QuietWatch::QuietWatch(std::function<ProcessActivity()> read)
    : read_(std::move(read)), ticks_(read_().ticks), since_(std::chrono::steady_clock::now()) {}

bool QuietWatch::Quiet(double seconds) {
  const ProcessActivity activity = read_();
  const auto at = std::chrono::steady_clock::now();
  if (!activity.found || activity.running || activity.ticks - ticks_ > 1) since_ = at;
  ticks_ = activity.ticks;
  found_ = activity.found;
  return at - since_ >= std::chrono::duration<double>(seconds);
}
