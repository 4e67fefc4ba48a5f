// Temporary file beside the target, renamed over it when complete.
#include "model/replacefile.h"
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

FILE *OpenReplacement(const char *path, std::string *temp) {
  if (!path || !*path) return nullptr;
  std::string name = std::string(path) + ".tmpXXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back(0);
  int fd = mkstemp(buf.data());
  if (fd < 0) return nullptr;
  struct stat st;
  mode_t mode;
  if (stat(path, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  FILE *f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(buf.data());
    return nullptr;
  }
  *temp = buf.data();
  return f;
}

short FinishReplacement(FILE *f, const std::string &temp, const char *path) {
  bool ok = fflush(f) == 0 && !ferror(f);
  if (fclose(f) != 0) ok = false;
  if (ok && rename(temp.c_str(), path) == 0) return 0;
  unlink(temp.c_str());
  return 1;
}
