// Non-relocatable blocks, block moves, the last Memory Manager error and the
// heap calls that only mattered on a fixed-size classic heap.
#include "Memory.h"
#include "memory_internal.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

OSErr memError = noErr;

// A pointer block carries its size in a header so GetPtrSize can answer;
// the header keeps the caller's block 16-byte aligned.  Live blocks are kept
// in a set so a stale or foreign pointer is refused, not followed.
struct alignas(16) PtrHeader {
  Size size;
};

// Never destroyed, so blocks still alive at exit stay reachable.
std::unordered_set<const void *> &LivePtrs() {
  static auto *live = new std::unordered_set<const void *>();
  return *live;
}

Ptr MakePtr(Size byteCount, bool clear) {
  if (byteCount < 0) {
    tbmem::SetMemError(memFullErr);
    return nullptr;
  }
  size_t bytes = sizeof(PtrHeader) + size_t(byteCount);
  PtrHeader *hd = static_cast<PtrHeader *>(clear ? calloc(1, bytes) : malloc(bytes));
  if (!hd) {
    tbmem::SetMemError(memFullErr);
    return nullptr;
  }
  hd->size = byteCount;
  LivePtrs().insert(hd + 1);
  tbmem::SetMemError(noErr);
  return reinterpret_cast<Ptr>(hd + 1);
}

PtrHeader *HeaderOf(Ptr p) {
  if (!p || !LivePtrs().count(p)) return nullptr;
  return reinterpret_cast<PtrHeader *>(p) - 1;
}

}  // namespace

OSErr tbmem::SetMemError(OSErr err) {
  memError = err;
  return err;
}

OSErr MemError() { return memError; }

Ptr NewPtr(Size byteCount) { return MakePtr(byteCount, false); }
Ptr NewPtrClear(Size byteCount) { return MakePtr(byteCount, true); }

void DisposePtr(Ptr p) {
  PtrHeader *hd = HeaderOf(p);
  if (!hd) {
    tbmem::SetMemError(p ? memWZErr : nilHandleErr);
    return;
  }
  LivePtrs().erase(p);
  free(hd);
  tbmem::SetMemError(noErr);
}

Size GetPtrSize(Ptr p) {
  PtrHeader *hd = HeaderOf(p);
  if (!hd) {
    tbmem::SetMemError(p ? memWZErr : nilHandleErr);
    return 0;
  }
  tbmem::SetMemError(noErr);
  return hd->size;
}

// Overlapping moves are allowed, as on the Mac.
void BlockMove(const void *srcPtr, void *destPtr, Size byteCount) {
  if (byteCount > 0 && srcPtr && destPtr) memmove(destPtr, srcPtr, size_t(byteCount));
}

void BlockMoveData(const void *srcPtr, void *destPtr, Size byteCount) {
  BlockMove(srcPtr, destPtr, byteCount);
}

// The heap is the process heap: there is no zone to grow and no master
// pointer block to preallocate.
void MaxApplZone() { tbmem::SetMemError(noErr); }
void MoreMasters() { tbmem::SetMemError(noErr); }

// Programs compare these with the sizes they are about to ask for; report a
// large, fixed amount rather than a guess about the machine.
long FreeMem() { return 256L * 1024 * 1024; }
long MaxBlock() { return 256L * 1024 * 1024; }
