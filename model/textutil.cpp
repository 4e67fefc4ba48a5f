// Line readers, number text and path names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "model/textutil.h"
#include "model/settings.h"

char pathBuffer[kPathSize];
char baseFolder[kPathSize];
char userFolder[kPathSize];

short ReadTextLine(FILE *f, char *buf) {
  int n = 0;
  for (;;) {
    int c = getc_unlocked(f);
    if (c == EOF) {
      buf[n] = 0;
      // A last line without its line end is still a line.
      return n > 0 ? 0 : 1;
    }
    if (c == '\r') {
      int next = getc_unlocked(f);
      if (next != '\n' && next != EOF) ungetc(next, f);
      break;
    }
    if (c == '\n') break;
    if (n == kLineSize - 1) {
      // Over-long: hand back what fits and keep this character for the next piece.
      ungetc(c, f);
      break;
    }
    buf[n++] = char(c);
  }
  buf[n] = 0;
  return 0;
}

short ReadPDBLine(FILE *f, char *buf) {
  // Columns whose '.' the PDB reader tests must not show a stale character.
  buf[5] = ' ';
  buf[57] = ' ';
  buf[63] = ' ';
  // The stream is locked once for the line and read without a lock (and
  // without a call) per character: a large file is millions of characters.
  flockfile(f);
  int n = 0;
  short result = 0;
  for (;;) {
#ifdef __GLIBC__
    // The characters up to the line end straight from the stream's buffer,
    // as getc_unlocked takes them one by one.
    if (f->_IO_read_ptr < f->_IO_read_end) {
      char *from = f->_IO_read_ptr;
      size_t held = size_t(f->_IO_read_end - from), room = size_t(kLineSize - 1 - n);
      size_t k = held < room ? held : room;
      const void *lf = memchr(from, '\n', k);
      if (lf) k = size_t(static_cast<const char *>(lf) - from);
      const void *cr = memchr(from, '\r', k);
      if (cr) k = size_t(static_cast<const char *>(cr) - from);
      memcpy(buf + n, from, k);
      n += int(k);
      char *at = from + k, *end = f->_IO_read_end;
      f->_IO_read_ptr = at;
      if (at < end && (*at == '\r' || *at == '\n')) {
        // The line end, and the run of CR and LF it starts, passed over
        // where the buffer holds them.
        while (at < end && (*at == '\r' || *at == '\n')) at++;
        f->_IO_read_ptr = at;
        buf[n] = 0;
        if (at < end) break;
        int next;
        while ((next = getc_unlocked(f)) == '\r' || next == '\n') {
        }
        if (next != EOF) ungetc(next, f);
        break;
      }
    }
#endif
    int c = getc_unlocked(f);
    if (c == EOF) {
      if (n == 0) result = 1;
      buf[n] = 0;  // a last line without its line end is still a line
      break;
    }
    if (c == '\r' || c == '\n') {
      // Any run of CR and LF is one line end: "\r\r\n" ends and blank lines
      // between CR LF lines are no lines of their own.
      int next;
      while ((next = getc_unlocked(f)) == '\r' || next == '\n') {
      }
      if (next != EOF) ungetc(next, f);
      buf[n] = 0;
      break;
    }
    if (n == kLineSize - 1) {
      // Over-long: keep what fits and pass over the rest of the line, so the
      // lines after it are still read.
      buf[n] = 0;
      while ((c = getc_unlocked(f)) != EOF && c != '\r' && c != '\n') {
      }
      if (c != EOF) {
        int next;
        while ((next = getc_unlocked(f)) == '\r' || next == '\n') {
        }
        if (next != EOF) ungetc(next, f);
      }
      break;
    }
    buf[n++] = char(c);
  }
  funlockfile(f);
  return result;
}

double FieldToReal(const char *text, int n, bool *read) {
  // The usual form, blanks, a sign, digits and one point, is worked out
  // directly: up to 15 digits and a power of ten up to 1e15 are exact
  // doubles, and their quotient is rounded once, as strtod rounds.  A PDB
  // file holds millions of these and strtod was the reader's largest cost.
  static const double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char *p = text, *end = text + (n < 0 ? 0 : n);
  while (p < end && *p == ' ') p++;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) p++;
  const char *first = p;
  uint64_t digits = 0;
  for (; p < end && unsigned(*p - '0') < 10u; p++) digits = digits * 10 + unsigned(*p - '0');
  int count = int(p - first), decimals = 0;
  if (p < end && *p == '.') {
    const char *point = ++p;
    for (; p < end && unsigned(*p - '0') < 10u; p++) digits = digits * 10 + unsigned(*p - '0');
    decimals = int(p - point);
    count += decimals;
  }
  if (count > 0 && count <= 15 && (p == end || *p == ' ')) {
    *read = true;
    double v = double(digits) / kTens[decimals];
    return negative ? -v : v;
  }
  // Anything else (an exponent, "nan", tabs, many digits) as strtod reads it.
  char field[32];
  size_t k = size_t(end - text) < sizeof field ? size_t(end - text) : sizeof field - 1;
  memcpy(field, text, k);
  field[k] = 0;
  char *stop;
  double v = strtod(field, &stop);
  *read = stop != field;
  return v;
}

long FieldToInteger(const char *text, int n) {
  int i = 0;
  while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) i++;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long v = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; i++) v = v * 10 + (text[i] - '0');
  return negative ? -v : v;
}

void RealToText(double x, char *buf, short decimals) {
  int d = decimals == 1 ? 1 : decimals == 2 ? 2 : 3;
  static const int64_t kScale[4] = {1, 10, 100, 1000};
  double a = fabs(x);
  if (!std::isfinite(x) || a >= 9e18) {
    snprintf(buf, 32, "%.*f", d, x);
    return;
  }
  int64_t i = int64_t(a);
  double f = (a - double(i)) * double(kScale[d]);
  int64_t c = int64_t(f);
  if (f - double(c) >= 0.5) c++;
  if (c >= kScale[d]) {
    c = 0;
    i++;
  }
  snprintf(buf, 32, "%s%lld.%0*d", x < 0 ? "-" : "", (long long)i, d, int(c));
}

void AppendReal(char *buf, double x) {
  char scratch[32];
  RealToText(x, scratch, short(labelDecimals));
  strcat(buf, scratch);
}

void IntToText(int n, char *buf) {
  // Digits of |n| as an unsigned value, so the most negative int works too.
  unsigned int u = n < 0 ? 0u - unsigned(n) : unsigned(n);
  char digits[16];
  int k = 0;
  do {
    digits[k++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  int p = 0;
  if (n < 0) buf[p++] = '-';
  while (k) buf[p++] = digits[--k];
  buf[p] = 0;
}

void AppendInt(char *buf, int n) {
  char scratch[16];
  IntToText(n, scratch);
  strcat(buf, scratch);
}

double TextToReal(const char *text) { return strtod(text, nullptr); }

// Appends s to pathBuffer; false when it does not fit.
static bool AppendPath(size_t &len, const char *s) {
  size_t n = strlen(s);
  if (len + n >= kPathSize) return false;
  memcpy(pathBuffer + len, s, n + 1);
  len += n;
  return true;
}

char *MakeDataPath(const char *folder, const char *sub, const char *file) {
  size_t len = 0;
  pathBuffer[0] = 0;
  bool ok;
  if (strcmp(folder, "usrstuff") == 0)
    ok = AppendPath(len, userFolder);
  else
    ok = AppendPath(len, baseFolder) && AppendPath(len, "/") && AppendPath(len, folder);
  if (ok && sub && sub[0]) ok = AppendPath(len, "/") && AppendPath(len, sub);
  if (ok) ok = AppendPath(len, "/") && AppendPath(len, file ? file : "");
  // A cut path could name some other file: give none instead.
  if (!ok) pathBuffer[0] = 0;
  return pathBuffer;
}

void SplitPath(const char *path, char *name, char *folder) {
  const char *slash = strrchr(path, '/');
  if (!slash) {
    if (name != path) memmove(name, path, strlen(path) + 1);
    if (folder) folder[0] = 0;
    return;
  }
  size_t folderLen = size_t(slash - path);
  if (folder) {
    memmove(folder, path, folderLen);
    folder[folderLen] = 0;
  }
  memmove(name, slash + 1, strlen(slash + 1) + 1);
}

void ReplaceExtension(char *path, const char *ext) {
  size_t len = strlen(path);
  if (len > 4 && path[len - 4] == '.') path[len - 4] = 0;
  strcat(path, ext);
}

void StripExtension(char *path) {
  size_t len = strlen(path);
  if (len <= 4) return;
  for (size_t i = len; i > len - 4; i--)
    if (path[i - 1] == '.') {
      path[i - 1] = 0;
      return;
    }
}

FILE *OpenRegularFile(const char *path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer before we can look.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

bool IsRegularFile(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void MakeControlsVisible(char *text) {
  for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; p++)
    if (*p < 0x20 || *p == 0x7F) *p = '?';
}

short FileExists(const char *path) {
  FILE *f = OpenRegularFile(path);
  if (!f) return 0;
  fclose(f);
  return 1;
}

short AbsolutePath(const char *path, const char *folder, char *out, size_t size) {
  if (path[0] == '/') return snprintf(out, size, "%s", path) >= int(size) ? 1 : 0;
  char cwd[kPathSize];
  if (!folder) {
    if (!getcwd(cwd, sizeof cwd)) return 1;
    folder = cwd;
  }
  if (!folder[0]) return 1;
  const char *rest = path;
  while (rest[0] == '.' && rest[1] == '/') rest += 2;  // "./x" is x
  const bool slash = folder[strlen(folder) - 1] == '/';
  return snprintf(out, size, "%s%s%s", folder, slash ? "" : "/", rest) >= int(size) ? 1 : 0;
}

bool IsServerAddress(const char *text, size_t size) {
  const size_t n = strlen(text);
  if (n == 0 || n >= size) return false;
  if (strspn(text, "0123456789.") == n) {
    // Four numbers of 0..255 without leading zeros.
    int parts = 0;
    const char *p = text;
    for (;;) {
      const size_t digits = strspn(p, "0123456789");
      if (digits == 0 || digits > 3 || atoi(p) > 255 || (digits > 1 && *p == '0')) return false;
      parts++;
      p += digits;
      if (!*p) break;
      p++;  // the dot
    }
    return parts == 4;
  }
  size_t label = 0;
  char previous = '.';
  for (const char *p = text;; p++) {
    const char c = *p;
    if (c == '.' || c == 0) {
      if (label == 0 || previous == '-') return false;
      if (!c) return true;
      label = 0;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      if (c == '-' && label == 0) return false;
      if (++label > 63) return false;
    } else {
      return false;
    }
    previous = c;
  }
}
