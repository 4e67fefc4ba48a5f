// The Apple Event Manager: required events reach installed handlers through
// WaitNextEvent and AEProcessAppleEvent, with their documents as FSSpecs.
#include "AppleEvents.h"
#include "Files.h"
#include "HeadlessTest.h"
#include "toolbox/appleevents/appleevents_internal.h"
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Seen {
  std::vector<AEEventID> ids;
  std::vector<std::string> paths;
  long refcon = 0;
};
// Global because the handler is a plain function that gets no test object; SetUp empties it before
// each test.
Seen seen;

// As a program's 'odoc' handler reads its documents.  Each test installs it
// with the event id (or a marker) as the refcon, so the refcon says which
// handler ran.
OSErr RecordEvent(const AppleEvent *event, AppleEvent *, long refcon) {
  seen.refcon = refcon;
  // This records the refcon given at installation, not the id inside the event. That is how the
  // wildcard test can tell its two handlers apart.
  seen.ids.push_back(AEEventID(refcon));
  AEDescList docs;
  // Events without documents, such as quit, have no direct object. That is no error for the
  // handler, and no list was obtained that would need disposing.
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &docs) != noErr) return noErr;
  long n = 0;
  AECountItems(&docs, &n);
  // Items of a descriptor list count from 1 up to and including n.
  for (long i = 1; i <= n; i++) {
    FSSpec spec;
    AEKeyword key;
    DescType got;
    Size actual;
    if (AEGetNthPtr(&docs, i, typeFSS, &key, &got, &spec, 72, &actual) != noErr) continue;
    char path[1024];
    if (FSSpecToUnixPath(&spec, path, sizeof path) == noErr) seen.paths.push_back(path);
  }
  // The list fetched from the event belongs to the handler, which has to release it.
  AEDisposeDesc(&docs);
  return noErr;
}

// The event loop's part: a high-level event goes to AEProcessAppleEvent.
OSErr ProcessNext(AEEventID *announced) {
  EventRecord e;
  // Other kinds of events may come first and are passed over, but only five waits are made, so a
  // missing event fails the test instead of hanging it.
  for (int i = 0; i < 5; i++) {
    if (WaitNextEvent(everyEvent, &e, 0, nullptr) && e.what == kHighLevelEvent) {
      // A high-level event carries its id in the mouse position: v is the upper half and h the
      // lower. For 'odoc' these are 0x6F64 and 0x6F63, giving 0x6F646F63. The UInt16 casts stop a
      // negative half from spreading its sign into the upper bits.
      if (announced) *announced = (AEEventID(UInt16(e.where.v)) << 16) | UInt16(e.where.h);
      EXPECT_EQ(e.message, kCoreEventClass);
      return AEProcessAppleEvent(&e);
    }
  }
  return -1;
}

class AppleEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    seen = Seen();
  }
};

}  // namespace

TEST_F(AppleEvents, OpenDocumentsReachesTheHandlerWithBothPaths) {
  std::string dir = ScratchFolder("aevt-odoc");
  std::vector<std::string> files = {dir + "/1ubq.pdb", dir + "/Default.prf"};
  // Creates both files empty before they are posted as documents.
  for (const std::string &f : files) fclose(fopen(f.c_str(), "w"));
  ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(RecordEvent),
                                  long(kAEOpenDocuments), false),
            noErr);
  const char *paths[] = {files[0].c_str(), files[1].c_str()};
  ASSERT_EQ(PostCoreAppleEvent(kAEOpenDocuments, paths, 2), noErr);
  // Only WaitNextEvent hands out high-level events.
  EventRecord e;
  // The refused event must also stay queued, since ProcessNext fetches it right after this call.
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  AEEventID id = 0;
  ASSERT_EQ(ProcessNext(&id), noErr);
  EXPECT_EQ(id, kAEOpenDocuments);
  ASSERT_EQ(seen.ids.size(), 1u);
  EXPECT_EQ(seen.paths, files);
  EXPECT_EQ(seen.refcon, long(kAEOpenDocuments));
}

TEST_F(AppleEvents, UnhandledEventsAndTheWildcard) {
  ASSERT_EQ(PostCoreAppleEvent(kAEPrintDocuments, nullptr, 0), noErr);
  // With no handler installed the event is still taken off the queue; otherwise it would show up
  // again as an extra entry in the ids checked below.
  EXPECT_EQ(ProcessNext(nullptr), errAEEventNotHandled);
  // The refcon 7 is no event id, so a 7 in the ids can only come from the wildcard handler.
  AEInstallEventHandler(kCoreEventClass, typeWildCard, RecordEvent, 7, false);
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, RecordEvent, long(kAEQuitApplication), false);
  ASSERT_EQ(PostCoreAppleEvent(kAEPrintDocuments, nullptr, 0), noErr);
  ASSERT_EQ(PostCoreAppleEvent(kAEQuitApplication, nullptr, 0), noErr);
  ASSERT_EQ(ProcessNext(nullptr), noErr);
  ASSERT_EQ(ProcessNext(nullptr), noErr);
  EXPECT_EQ(seen.ids, (std::vector<AEEventID>{7, kAEQuitApplication}));  // the exact handler wins for 'quit'
  const char *missing[] = {"/nonexistent-folder/x.pdb"};
  // A document whose folder doesn't exist is refused when posted, before any handler is involved.
  EXPECT_NE(PostCoreAppleEvent(kAEOpenDocuments, missing, 1), noErr);
}

// The start event survives the program's FlushEvents at start.
TEST_F(AppleEvents, OpenApplicationComesWithTheFirstWait) {
  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, RecordEvent, long(kAEOpenApplication), false);
  // The order is the point here: the start event is armed first, then everything is flushed, and
  // the first wait must still deliver it.
  tbae::ArmStartEvent();
  FlushEvents(everyEvent, 0);
  AEEventID id = 0;
  ASSERT_EQ(ProcessNext(&id), noErr);
  EXPECT_EQ(id, kAEOpenApplication);
  EXPECT_EQ(seen.ids, (std::vector<AEEventID>{kAEOpenApplication}));
  EventRecord e;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, nullptr));  // only once
}

TEST_F(AppleEvents, DescriptorsAndLists) {
  AEDescList list;
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  // A start value no count can have, so the 0 below must have been written by AECountItems.
  long n = -1;
  ASSERT_EQ(AECountItems(&list, &n), noErr);
  EXPECT_EQ(n, 0);
  // Index 0 appends, while an existing index replaces that item. Three puts therefore leave two
  // items.
  ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "first", 5), noErr);
  ASSERT_EQ(AEPutPtr(&list, 0, typeLongInteger, "\1\0\0\0", 4), noErr);
  ASSERT_EQ(AEPutPtr(&list, 1, typeChar, "one", 3), noErr);  // replaces item 1
  ASSERT_EQ(AECountItems(&list, &n), noErr);
  EXPECT_EQ(n, 2);
  // Zeroed so that the two bytes copied below are already followed by a terminator and can be read
  // as a string.
  char buf[8] = {};
  DescType type = 0;
  Size actual = 0;
  ASSERT_EQ(AEGetNthPtr(&list, 1, typeWildCard, nullptr, &type, buf, 2, &actual), noErr);
  EXPECT_EQ(type, typeChar);
  EXPECT_EQ(actual, 3);  // the whole size, though only 2 bytes were copied
  EXPECT_EQ(std::string(buf), "on");
  // The item exists, but a long integer can't be turned into a file specification; that is a
  // different error from an index outside 1 to 2.
  EXPECT_EQ(AEGetNthPtr(&list, 2, typeFSS, nullptr, &type, buf, 8, &actual), errAECoercionFail);
  EXPECT_EQ(AEGetNthPtr(&list, 0, typeWildCard, nullptr, &type, buf, 8, &actual), errAEIllegalIndex);
  EXPECT_EQ(AEGetNthPtr(&list, 3, typeWildCard, nullptr, &type, buf, 8, &actual), errAEIllegalIndex);

  AppleEvent event;
  ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, 0, 0, &event), noErr);
  AEDesc got;
  EXPECT_EQ(AEGetParamDesc(&event, keyDirectObject, typeAEList, &got), errAEDescNotFound);
  ASSERT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);
  // Now that the parameter is there, asking for the wrong type reports a failed coercion, where
  // the missing parameter above gave errAEDescNotFound.
  EXPECT_EQ(AEGetParamDesc(&event, keyDirectObject, typeChar, &got), errAECoercionFail);
  ASSERT_EQ(AEGetParamDesc(&event, keyDirectObject, typeAEList, &got), noErr);
  ASSERT_EQ(AECountItems(&got, &n), noErr);
  EXPECT_EQ(n, 2);
  AEDesc plain;
  ASSERT_EQ(AECreateDesc(typeChar, "x", 1, &plain), noErr);
  EXPECT_EQ(AECountItems(&plain, &n), errAEWrongDataType);
  // The event and the list fetched from it hold their own copies of the data, so all four
  // descriptors are disposed of separately and each must succeed.
  for (AEDesc *d : {&list, &event, &got, &plain}) EXPECT_EQ(AEDisposeDesc(d), noErr);
  EXPECT_EQ(list.dataHandle, nullptr);
}
