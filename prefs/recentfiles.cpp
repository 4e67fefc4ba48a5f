// The recent-files list: reading and writing "recfiles.ini", adding a file,
// the path of an entry, and the File menu items that show the list.
#include "prefs/recentfiles.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include "Files.h"
#include "model/records.h"
#include "model/textutil.h"
#include "model/replacefile.h"

MenuHandle recentFilesMenu;
int32_t lastChosenDirectory;
int16_t lastChosenVolume;

namespace {

constexpr int kLastFolderEntry = kRecentFileCount - 1;

// One line of at most size - 1 bytes; CR, LF or CR LF end it and the rest of a
// longer line is consumed.  false when the line was longer than that.
bool ReadListLine(FILE *f, char *buf, size_t size) {
  size_t n = 0;
  bool fits = true;
  int c;
  while ((c = getc(f)) != EOF && c != '\n' && c != '\r') {
    if (n < size - 1) buf[n++] = char(c);
    else fits = false;
  }
  if (c == '\r') {
    int next = getc(f);
    if (next != '\n' && next != EOF) ungetc(next, f);
  }
  buf[n] = 0;
  return fits;
}

// Each number that parses replaces its field.
void ParseFolder(const char *text, RecentFile *e) {
  char *end;
  long directory = strtol(text, &end, 10);
  if (end == text) return;
  e->directory = int32_t(uint32_t(directory));
  const char *rest = end;
  long volume = strtol(rest, &end, 10);
  if (end != rest) e->volume = int16_t(uint16_t(volume));
}

void SetEmpty(RecentFile *e) {
  strcpy(e->path, "-");
  e->kind = '-';
}

// Makes a folder and those above it known to the File Manager.
void RegisterFolderChain(const char *path) {
  if (!path || path[0] != '/') return;
  std::string folder(path);
  short volume;
  long directory;
  for (;;) {
    UnixFolderToIDs(folder.c_str(), &volume, &directory);
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || folder == "/") break;
    folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
  }
}

// A folder number comes from its inode, so a number from a former run names
// its folder only once the File Manager has seen that folder in this run: the
// folders of the listed files, the user folder, home and the working folder.
void RegisterListedFolders() {
  for (int i = 0; i < kRecentFilesShown; i++) RegisterFolderChain(recentFiles[i].path);
  RegisterFolderChain(userFolder);
  RegisterFolderChain(getenv("HOME"));
  char cwd[kPathSize];
  if (getcwd(cwd, sizeof cwd)) RegisterFolderChain(cwd);
}

// The file an entry names.  Lists of former runs may hold a path relative to
// the folder it was recorded in: that folder is the entry's, when it is known;
// never the working folder of this run, which names some other file.
short EntryPath(const RecentFile &e, char *path, size_t size) {
  if (e.path[0] == '/') return snprintf(path, size, "%s", e.path) >= int(size) ? 1 : 0;
  if (e.directory == 0) return 1;
  FSSpec spec = {};
  spec.vRefNum = e.volume;
  spec.parID = e.directory;
  char folder[kPathSize];
  if (FSSpecToUnixPath(&spec, folder, sizeof folder) != noErr) return 1;
  return AbsolutePath(e.path, folder, path, size);
}

}  // namespace

short ReadRecentFiles() {
  FILE *f = fopen(pathBuffer, "rb");
  if (!f) return 1;
  if (getc(f) == 'U') {
    char folder[32];
    for (int i = 0; i < kRecentFileCount; i++) {
      int kind = getc(f);
      if (kind == EOF) break;
      RecentFile *e = &recentFiles[i];
      e->kind = char(kind);
      // A cut path would name some other file.
      if (!ReadListLine(f, e->path, sizeof e->path)) SetEmpty(e);
      ReadListLine(f, folder, sizeof folder);
      ParseFolder(folder, e);
    }
    RegisterListedFolders();
  }
  fclose(f);
  return 0;
}

short WriteRecentFiles() {
  RecentFile *last = &recentFiles[kLastFolderEntry];
  last->kind = 'd';
  strcpy(last->path, "last_dir");
  last->directory = lastChosenDirectory;
  last->volume = lastChosenVolume;

  std::string temp;
  FILE *f = OpenReplacement(pathBuffer, &temp);
  if (!f) return 1;
  fputc('U', f);
  for (const RecentFile &e : recentFiles) {
    fputc(e.kind, f);
    // A line end inside a path would break the list.
    fwrite(e.path, 1, strcspn(e.path, "\r\n"), f);
    fprintf(f, "\n%d %d\n", int(e.directory), int(e.volume));
  }
  return FinishReplacement(f, temp, pathBuffer);
}

void AddRecentFile(char kind) {
  if (!addToRecentFiles) return;
  // Only a file that is there (a save that failed is not one), and a path the
  // one-line entry can hold.
  if (!FileExists(pathBuffer) || strcspn(pathBuffer, "\r\n") != strlen(pathBuffer)) return;
  // The list outlives the working folder: a typed relative name is kept whole.
  char path[kPathSize];
  if (AbsolutePath(pathBuffer, nullptr, path, sizeof path) != 0) return;
  for (int i = 0; i < kRecentFilesShown; i++)
    if (strcmp(recentFiles[i].path, path) == 0) return;
  memmove(&recentFiles[1], &recentFiles[0], (kRecentFilesShown - 1) * sizeof(RecentFile));
  RecentFile *e = &recentFiles[0];
  snprintf(e->path, sizeof e->path, "%s", path);
  e->kind = kind;
  e->directory = lastChosenDirectory;
  e->volume = lastChosenVolume;
  RetitleRecentFileItems();
  MakeDataPath("usrstuff", nullptr, "recfiles.ini");
  WriteRecentFiles();
}

short RecentFilePath(short index, char *path, size_t size) {
  if (index < 0 || index >= kRecentFilesShown) return 1;
  return EntryPath(recentFiles[index], path, size);
}

void RecentFileMenuText(const char *path, Str255 text) {
  size_t n = strlen(path);
  if (n <= 255) {
    text[0] = (unsigned char)n;
    memcpy(text + 1, path, n);
    return;
  }
  // The end of a path tells the file; the menu only shows it, the list keeps it whole.
  const size_t tail = 255 - 3;
  text[0] = 255;
  memcpy(text + 1, "...", 3);
  memcpy(text + 4, path + n - tail, tail);
}

void RetitleRecentFileItems() {
  if (!recentFilesMenu) return;
  Str255 text;
  for (int i = 0; i < kRecentFilesShown; i++) {
    RecentFileMenuText(recentFiles[i].path, text);
    SetMenuItemText(recentFilesMenu, short(kFirstRecentFileItem + i), text);
  }
}
