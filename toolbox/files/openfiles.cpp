// Open files by reference number: a table of file control blocks over POSIX
// descriptors, reading, writing, the end of file and the mark, and
// PBGetFCBInfoSync, which also answers for the open resource files.
#include "Files.h"
#include "Resources.h"
#include "toolbox/files/files_internal.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileControlBlock {
  bool open;
  int fd;
  bool writable;
  FSSpec spec;  // where it was opened
};

// Reference numbers start above those of the resource files.
const short kFirstRefNum = 1000;
// Slot i has reference number 1000 + i, so valid numbers run from 1000 to 1063.
const int kMaxOpenFiles = 64;
FileControlBlock fcbs[kMaxOpenFiles];

// Null for a number outside the table or a slot that is closed; the calls that take a reference
// number rely on this check before touching the descriptor.
FileControlBlock *FcbOf(short refNum) {
  int i = refNum - kFirstRefNum;
  return i >= 0 && i < kMaxOpenFiles && fcbs[i].open ? &fcbs[i] : nullptr;
}

// Resource files are images in memory, opened by the program at start: they
// count as living in the running program's folder.
bool IsResourceFile(short refNum) {
  if (refNum <= 0 || refNum >= kFirstRefNum) return false;
  // Selecting the file is the test for its existence, so the current resource file is put back
  // afterwards. ResError has to be read before the second UseResFile, which can change it.
  short saved = CurResFile();
  UseResFile(refNum);
  bool ok = ResError() == noErr;
  UseResFile(saved);
  return ok;
}

OSErr ProgramFileSpec(FSSpec *spec) {
  char exe[PATH_MAX];
  // readlink adds no terminator; the spare byte leaves room for the one written below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ioErr;
  exe[n] = 0;
  OSErr err = tbfiles::SpecOfUnixPath(exe, spec);
  return err == fnfErr ? OSErr(noErr) : OSErr(err);
}

}  // namespace

OSErr FSpOpenDF(const FSSpec *spec, SInt8 permission, short *refNum) {
  if (!refNum) return paramErr;
  *refNum = 0;
  std::string path;
  OSErr err = tbfiles::PathOfSpec(spec, &path);
  if (err != noErr) return err;
  if (spec->name[0] == 0) return fnfErr;
  // The lowest free slot is taken, so a closed file's number is soon reused. Looking before open
  // means a full table leaves no descriptor to clean up.
  int slot = 0;
  while (slot < kMaxOpenFiles && fcbs[slot].open) slot++;
  if (slot == kMaxOpenFiles) return tmfoErr;
  int flags = permission == fsRdPerm ? O_RDONLY : permission == fsWrPerm ? O_WRONLY : O_RDWR;
  // O_NONBLOCK: a FIFO would wait for a writer before it could be refused below.
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  // Only fsCurPerm falls back to reading; an explicit request to write fails instead. Changing
  // flags here also makes the slot non-writable, which FSWrite and SetEOF check.
  if (fd < 0 && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
    flags = O_RDONLY;
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    // EISDIR comes from opening a folder for writing. Opened for reading, a folder succeeds and is
    // turned away by the S_ISREG test, with the same fnfErr.
    if (errno == ENOENT || errno == EISDIR) return fnfErr;
    return errno == EACCES ? OSErr(permErr) : errno == EROFS ? OSErr(wPrErr) : OSErr(ioErr);
  }
  struct stat st;
  // F_SETFL with 0 removes O_NONBLOCK again, so later reads and writes block normally; it cannot
  // alter the access mode.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return fnfErr;
  }
  // The real volume and folder, whatever numbers the caller's spec used.
  FSSpec where;
  if (tbfiles::SpecOfUnixPath(path.c_str(), &where) != noErr) where = *spec;
  fcbs[slot] = {true, fd, flags != O_RDONLY, where};
  *refNum = short(kFirstRefNum + slot);
  return noErr;
}

OSErr HOpen(short vRefNum, long dirID, ConstStr255Param fileName, SInt8 permission, short *refNum) {
  FSSpec spec;
  OSErr err = FSMakeFSSpec(vRefNum, dirID, fileName, &spec);
  if (err != noErr) return err;
  return FSpOpenDF(&spec, permission, refNum);
}

OSErr FSOpen(ConstStr255Param fileName, short vRefNum, short *refNum) {
  return HOpen(vRefNum, 0, fileName, fsCurPerm, refNum);
}

OSErr FSClose(short refNum) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  // The slot is freed before close reports, so the reference number is gone even when ioErr is
  // returned.
  f->open = false;
  return close(f->fd) == 0 ? OSErr(noErr) : OSErr(ioErr);
}

// *count is the number of bytes wanted on entry and the number read on return. Asking for 100 with
// 60 left gives 60 and eofErr; asking for exactly 60 gives noErr, as does asking for 0.
OSErr FSRead(short refNum, long *count, void *buffPtr) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (*count > 0 && !buffPtr)) return paramErr;
  long done = 0;
  while (done < *count) {
    ssize_t n = read(f->fd, static_cast<char *>(buffPtr) + done, size_t(*count - done));
    // A signal arrived before any byte was moved; the same request is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *count = done;
      return ioErr;
    }
    if (n == 0) break;
    done += n;
  }
  bool shortRead = done < *count;
  *count = done;
  return shortRead ? OSErr(eofErr) : OSErr(noErr);
}

OSErr FSWrite(short refNum, long *count, const void *buffPtr) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (*count > 0 && !buffPtr)) return paramErr;
  if (!f->writable) return wPrErr;
  long done = 0;
  // write may accept only part of the buffer, so the loop continues from done. On an error *count
  // still tells how many bytes reached the file, and the mark has moved by that much.
  while (done < *count) {
    ssize_t n = write(f->fd, static_cast<const char *>(buffPtr) + done, size_t(*count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *count = done;
      return errno == ENOSPC ? OSErr(-34) /* dskFulErr */ : OSErr(ioErr);
    }
    done += n;
  }
  *count = done;
  return noErr;
}

OSErr GetEOF(short refNum, long *logEOF) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  struct stat st;
  if (!logEOF || fstat(f->fd, &st) != 0) return ioErr;
  *logEOF = long(st.st_size);
  return noErr;
}

OSErr SetEOF(short refNum, long logEOF) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  if (logEOF < 0) return paramErr;
  if (!f->writable) return wPrErr;
  // Growing the file fills the new part with zeros. The mark is not moved, even if the file now
  // ends before it.
  return ftruncate(f->fd, off_t(logEOF)) == 0 ? OSErr(noErr) : OSErr(ioErr);
}

OSErr GetFPos(short refNum, long *filePos) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (!filePos || at < 0) return ioErr;
  *filePos = long(at);
  return noErr;
}

// A mark past the end stops at the end with eofErr, as on the Mac.
OSErr SetFPos(short refNum, short posMode, long posOff) {
  FileControlBlock *f = FcbOf(refNum);
  if (!f) return rfNumErr;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return ioErr;
  off_t here = lseek(f->fd, 0, SEEK_CUR);
  off_t target;
  switch (posMode) {
    case fsAtMark: return noErr;
    case fsFromStart: target = posOff; break;
    // Offsets from the end are normally negative: with 100 bytes, -10 puts the mark at 90.
    case fsFromLEOF: target = st.st_size + posOff; break;
    case fsFromMark: target = here + posOff; break;
    default: return paramErr;
  }
  // A target before the start is refused and the mark stays where it was.
  if (target < 0) return posErr;
  OSErr err = noErr;
  if (target > st.st_size) {
    target = st.st_size;
    err = eofErr;
  }
  return lseek(f->fd, target, SEEK_SET) < 0 ? OSErr(ioErr) : OSErr(err);
}

OSErr PBGetFCBInfoSync(FCBPBPtr pb) {
  if (!pb) return paramErr;
  short refNum = pb->ioRefNum;
  // A positive index picks the nth open file in slot order: with slots 0 and 2 open, index 2 gives
  // 1002. Resource files are not counted; they are found only by ioRefNum, with an index of 0 or
  // less.
  if (pb->ioFCBIndx > 0) {
    int seen = 0;
    refNum = 0;
    for (int i = 0; i < kMaxOpenFiles && !refNum; i++)
      if (fcbs[i].open && ++seen == pb->ioFCBIndx) refNum = short(kFirstRefNum + i);
    if (!refNum) return pb->ioResult = fnOpnErr;
    pb->ioRefNum = refNum;
  }
  FSSpec spec;
  // These zeros are what a resource file reports, because its branch fills in only the spec.
  long eof = 0, mark = 0, fileNumber = 0;
  short flags = 0;
  if (FileControlBlock *f = FcbOf(refNum)) {
    spec = f->spec;
    GetEOF(refNum, &eof);
    GetFPos(refNum, &mark);
    struct stat st;
    // The mask keeps the inode number within 31 bits, so it stays positive in a 32-bit field.
    if (fstat(f->fd, &st) == 0) fileNumber = long(st.st_ino & 0x7FFFFFFF);
    flags = f->writable ? 0x0100 : 0;
  } else if (IsResourceFile(refNum)) {
    OSErr err = ProgramFileSpec(&spec);
    if (err != noErr) return pb->ioResult = err;
  } else {
    return pb->ioResult = rfNumErr;
  }
  // Copies the length byte and as many characters as it counts; the caller's buffer must hold
  // them.
  if (pb->ioNamePtr) memcpy(pb->ioNamePtr, spec.name, size_t(spec.name[0]) + 1);
  pb->ioVRefNum = spec.vRefNum;
  pb->ioFCBVRefNum = spec.vRefNum;
  pb->ioFCBParID = spec.parID;
  pb->ioFCBFlNm = fileNumber;
  pb->ioFCBFlags = flags;
  pb->ioFCBStBlk = 0;
  pb->ioFCBEOF = eof;
  pb->ioFCBPLen = eof;
  pb->ioFCBCrPs = mark;
  pb->ioFCBClpSiz = 0;
  return pb->ioResult = noErr;
}
