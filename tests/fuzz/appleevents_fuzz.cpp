// A document opened through the Open Documents Apple event, as the event loop
// hands it over: the first byte of the input picks a structure or a
// preference file name, the rest is the file.
#include "AppleEvents.h"
#include "Events.h"
#include "fuzz/harness.h"
#include "shell/appleevents.h"

int FuzzAppleEvents(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, HandleOpenDocuments, 0, false);
  std::string path = FuzzWriteInput(data[0] & 1 ? "document.prf" : "document.pdb", data + 1, size - 1);
  const char *paths[1] = {path.c_str()};
  if (PostCoreAppleEvent(kAEOpenDocuments, paths, 1) == noErr) {
    EventRecord e;
    for (int i = 0; i < 5; i++)
      if (WaitNextEvent(everyEvent, &e, 0, nullptr) && e.what == kHighLevelEvent) {
        AEProcessAppleEvent(&e);
        break;
      }
  }
  FuzzEnd();
  return 0;
}
