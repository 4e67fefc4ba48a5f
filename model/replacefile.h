// Writing a file the safe way: into a temporary file beside it that is
// renamed over it only when every byte was written.
#pragma once
#include <cstdio>
#include <string>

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
// when the target is read-only or nothing can be made there; *problem (when
// given) then holds the message naming path: "File is read-only: path" or
// "Cannot create file: path".
FILE *OpenReplacement(const char *path, std::string *temp, std::string *problem = nullptr);
// Closes the temporary file and puts it in place (PutReplacement).  0 done;
// 1 when any write, the close or the rename failed: the temporary file is
// removed and the old file is left as it was.
short FinishReplacement(FILE *f, const std::string &temp, const char *path);
// Gives the closed temporary file the permissions the old file has (or a new
// one would get) and renames it over the target of path.  0 done; 1 failed,
// the temporary file removed.
short PutReplacement(const std::string &temp, const char *path);
// Removes from folder the temporary files of saves that died: ours by name,
// whose process is gone or that nobody has written for a while.
void RemoveStaleReplacements(const std::string &folder);

// For writers that tell the user themselves.  OpenReplacement, the message
// naming path shown when it fails.
FILE *OpenReplacementOrSay(const char *path, std::string *temp);
// FinishReplacement; "Cannot write file: path" shown when it fails (a full
// disk): the old file is left as it was.
short FinishReplacementOrSay(FILE *f, const std::string &temp, const char *path);
