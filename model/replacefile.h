// Writing a file the safe way: into a temporary file beside it that is
// renamed over it only when every byte was written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// How the finished file takes its place.
enum ReplaceKind {
  kSavedFile,     // a save: keeps the old file's permissions, and a symbolic link stays with its target replaced
  kReceivedFile,  // from outside (a download, an unpacked file): a new plain file of mode 0644 at most put at
                  // the path itself, whatever the old file's mode or a link there
  kProgramFile,   // the program's own, under a name it chose in the user folder (a log, a result list): as a
                  // received file, and a pipe or device planted at the name is replaced too, never written into
};

// Temporary files are named kReplacementPrefix, the writer's process id, '.',
// the target's name, '.' and six random characters, so that one left by a
// killed save is known for ours and removed by a later save in that folder.
constexpr char kReplacementPrefix[] = ".celvane-save.";
// A temporary file of a living process untouched this long is stale too.
constexpr int kStaleReplacementSeconds = 600;

// The file a save to path replaces: path itself, or the file a symbolic link
// there points to (followed through further links), so that the link stays.
std::string ReplacementTarget(const char *path);
// Opens a new temporary file beside the target of path for writing, after
// removing our stale ones from that folder; its name goes to *temp.  Null
// when the target is read-only, is no regular file (a pipe, a device, a
// folder) or nothing can be made there; *problem (when given) then holds the
// message naming path: "File is read-only: path", "Not a regular file (a
// named pipe): path" or "Cannot create file: path (reason)".
FILE *OpenReplacement(const char *path, std::string *temp, std::string *problem = nullptr,
                      ReplaceKind kind = kSavedFile);
// Closes the temporary file and puts it in place (PutReplacement).  0 done;
// 1 when any write, the close or the rename failed: the temporary file is
// removed, the old file is left as it was and errno says why.
short FinishReplacement(FILE *f, const std::string &temp, const char *path, ReplaceKind kind = kSavedFile);
// Gives the closed temporary file its permissions (a save: those the old
// file has, or a new one would get; a received file: 0644 less the umask)
// and renames it over the target of path.  0 done; 1 failed, the temporary
// file removed and errno saying why.
short PutReplacement(const std::string &temp, const char *path, ReplaceKind kind = kSavedFile);
// Removes from folder the temporary files of saves that died: ours by name,
// whose process is gone or that nobody has written for a while.
void RemoveStaleReplacements(const std::string &folder);

// message followed by the reason errno err gives, in parentheses as the save
// chooser words it: "Cannot write file: path (No space left on device)";
// message alone when err is 0.
std::string WithReason(const std::string &message, int err);

// For writers that tell the user themselves.  OpenReplacement, the message
// naming path shown when it fails.
FILE *OpenReplacementOrSay(const char *path, std::string *temp, ReplaceKind kind = kSavedFile);
// FinishReplacement; "Cannot write file: path (reason)" shown when it fails
// (a full disk): the old file is left as it was.
short FinishReplacementOrSay(FILE *f, const std::string &temp, const char *path, ReplaceKind kind = kSavedFile);

// The free space, in MB, that a file from outside (a download, an unpacked
// file) leaves on its file system: writing it stops before less is left.
extern uint32_t diskMarginMB;
// Room for a file being written: whether bytes more may go into fd's file
// while diskMarginMB stays free.  The file system is asked again only once
// half of the room it last had is used.
struct DiskRoom {
  int fd = -1;
  uint64_t room = 0;  // bytes that may be written before the next look
};
bool TakeDiskRoom(DiskRoom *room, uint64_t bytes);
// The bytes an ordinary user may still write on the file system of fd's
// file: false when the system cannot say.  Every look at the free space
// goes through here (model/freespace.cpp, a file of its own).
bool FreeDiskBytes(int fd, uint64_t *bytes);
