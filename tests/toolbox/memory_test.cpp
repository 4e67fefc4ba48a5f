// Memory Manager: handles and pointers, their sizes, states and errors.
#include "Memory.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Handles, NewClearResizeKeepsContents) {
  Handle h = NewHandleClear(8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 8);
  for (int i = 0; i < 8; i++) EXPECT_EQ((*h)[i], 0);
  memcpy(*h, "abcdefgh", 8);
  SetHandleSize(h, 1000);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 1000);
  // Resizing may move the block, so the contents are reached through *h again each time, never
  // through a pointer kept from before.
  EXPECT_EQ(memcmp(*h, "abcdefgh", 8), 0);
  SetHandleSize(h, 3);
  EXPECT_EQ(GetHandleSize(h), 3);
  EXPECT_EQ(memcmp(*h, "abc", 3), 0);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), noErr);
}

TEST(Handles, ZeroLengthHandleHasABlock) {
  Handle h = NewHandle(0);
  ASSERT_NE(h, nullptr);
  // A null master pointer is the mark of a purged handle, so an empty one needs a real block to be
  // told apart.
  EXPECT_NE(*h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 0);
  DisposeHandle(h);
}

TEST(Handles, StateBitsRoundTrip) {
  Handle h = NewHandle(4);
  EXPECT_EQ(HGetState(h), 0);
  HLock(h);
  EXPECT_EQ(HGetState(h) & kHandleLockedMask, kHandleLockedMask);
  // The saved state includes the lock bit, so HSetState locks the handle again after HUnlock.
  SInt8 saved = HGetState(h);
  HUnlock(h);
  EXPECT_EQ(HGetState(h) & kHandleLockedMask, 0);
  HSetState(h, saved);
  EXPECT_EQ(HGetState(h), saved);
  MoveHHi(h);
  EXPECT_EQ(MemError(), noErr);
  // A program cannot make a handle a resource by setting the bit.
  HSetState(h, SInt8(kHandleIsResourceMask));
  EXPECT_EQ(HGetState(h) & kHandleIsResourceMask, 0);
  DisposeHandle(h);
}

// Stale and foreign handles are refused with an error instead of being freed twice.
TEST(Handles, StaleAndNilHandlesReportErrors) {
  Handle h = NewHandle(4);
  DisposeHandle(h);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), memWZErr);
  // 0 is also the size of an empty handle; only MemError tells the two apart.
  EXPECT_EQ(GetHandleSize(h), 0);
  EXPECT_EQ(MemError(), memWZErr);
  DisposeHandle(nullptr);
  EXPECT_EQ(MemError(), nilHandleErr);
  char local[8];
  // &p has the type of a Handle but points at the stack, not at a block from NewHandle.
  Ptr p = local;
  EXPECT_EQ(GetHandleSize(&p), 0);
  EXPECT_EQ(MemError(), memWZErr);
}

TEST(Handles, NegativeSizesFail) {
  EXPECT_EQ(NewHandle(-1), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  Handle h = NewHandle(4);
  SetHandleSize(h, -5);
  EXPECT_EQ(MemError(), memFullErr);
  // The failed resize leaves the old block and its size alone.
  EXPECT_EQ(GetHandleSize(h), 4);
  DisposeHandle(h);
}

TEST(Handles, CopiesAreIndependent) {
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand("xyz", &h, 3), noErr);
  // HandToHand replaces the handle it is given with the new one, so the original stays in h to be
  // disposed of separately.
  Handle copy = h;
  ASSERT_EQ(HandToHand(&copy), noErr);
  EXPECT_NE(copy, h);
  (*copy)[0] = 'Q';
  EXPECT_EQ((*h)[0], 'x');
  EXPECT_EQ(GetHandleSize(copy), 3);
  DisposeHandle(h);
  DisposeHandle(copy);
}

TEST(Pointers, SizesAndErrors) {
  Ptr p = NewPtrClear(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetPtrSize(p), 100);
  for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  DisposePtr(p);
  EXPECT_EQ(MemError(), noErr);
  DisposePtr(p);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(NewPtr(-3), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
}

TEST(Pointers, BlockMoveHandlesOverlap) {
  char buf[] = "abcdefgh";
  // Source and target share four bytes. Copying upwards byte by byte would reread what it had just
  // written and give "abababab".
  BlockMove(buf, buf + 2, 6);
  EXPECT_STREQ(buf, "ababcdef");
  // The overlap the other way round: "abcdef" moves down by two and the old "ef" stays at the end.
  BlockMoveData(buf + 2, buf, 6);
  EXPECT_STREQ(buf, "abcdefef");
}

TEST(Heap, ZoneCallsSucceed) {
  MaxApplZone();
  for (int i = 0; i < 32; i++) MoreMasters();
  // The zone calls return nothing themselves, so an error could only show here.
  EXPECT_EQ(MemError(), noErr);
  EXPECT_GT(FreeMem(), 120016L);
}
