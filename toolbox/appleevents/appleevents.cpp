// The Apple Event Manager: descriptors whose data lives in handles, lists,
// records and events laid out as items, the handler table, and the queue of
// events waiting for AEProcessAppleEvent.
//
// Layout of a list, record or event's data: for an event the class and id
// (4 bytes each) first; then a 4-byte item count and each item as keyword,
// type, size (4 bytes each) and the bytes of its data.
#include "AppleEvents.h"
#include "Memory.h"
#include "toolbox/appleevents/appleevents_internal.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/files/files_internal.h"
#include "toolbox/host/host.h"

#include <cstring>
#include <deque>
#include <vector>

namespace {

// One entry of a container after Decode. AEPutPtr and AEPutDesc store keyword 0 for list items, so
// the keyword only tells items apart in records and events. The data is a private copy,
// independent of the handle it was read from.
struct Item {
  AEKeyword keyword;
  DescType type;
  std::vector<char> data;
};

// The class and id may each be typeWildCard, which HandlerFor matches against whatever arrives.
// The refcon is not read here; it is handed back to proc with the event.
struct Handler {
  AEEventClass eventClass;
  AEEventID eventID;
  AEEventHandlerUPP proc;
  long refcon;
};

// Holds at most one entry per exact class and id pair, since AEInstallEventHandler overwrites an
// existing one. Installing or removing can move the entries, so a pointer into the vector must not
// be kept across either.
std::vector<Handler> handlers;
// Each entry owns its data handle. AEProcessAppleEvent takes that ownership when it removes an
// entry, and ResetAppleEvents disposes what is left.
std::deque<AppleEvent> pending;  // posted, not yet processed
bool startEventArmed = false;

bool IsContainer(DescType t) { return t == typeAEList || t == typeAERecord || t == typeAppleEvent; }
// Bytes that come before the item count: the class and id of an event, nothing for lists and
// records.
size_t HeaderSize(DescType t) { return t == typeAppleEvent ? 8 : 0; }

// Copies through memcpy because items follow one another without padding, so a field can start at
// an unaligned address. The byte order is the host's, matching Put32.
UInt32 Get32(const char *p) {
  UInt32 v;
  memcpy(&v, p, 4);
  return v;
}
void Put32(std::vector<char> *out, UInt32 v) {
  const char *p = reinterpret_cast<const char *>(&v);
  out->insert(out->end(), p, p + 4);
}

// Returns a copy, so callers can replace or dispose the handle while they still work on the bytes.
// A null descriptor, handle or master pointer gives an empty vector.
std::vector<char> BytesOf(const AEDesc *d) {
  if (!d || !d->dataHandle || !*d->dataHandle) return {};
  Size n = GetHandleSize(d->dataHandle);
  return std::vector<char>(*d->dataHandle, *d->dataHandle + n);
}

// False for data that does not hold together (sizes past the end).
bool Decode(const AEDesc *d, std::vector<char> *header, std::vector<Item> *items) {
  std::vector<char> bytes = BytesOf(d);
  size_t at = HeaderSize(d->descriptorType);
  // A list or record with no data at all counts as empty, and then header is left as the caller
  // passed it. An event must have at least 12 bytes: 8 of header and 4 of count.
  if (bytes.size() < at + 4) return bytes.empty() && at == 0 ? (items->clear(), true) : false;
  header->assign(bytes.begin(), bytes.begin() + long(at));
  UInt32 count = Get32(&bytes[at]);
  at += 4;
  items->clear();
  for (UInt32 i = 0; i < count; i++) {
    // at never passes bytes.size(), so this unsigned subtraction cannot wrap. Comparing what
    // remains, rather than at + size with the end, also keeps a huge stored size from overflowing
    // the sum.
    if (bytes.size() - at < 12) return false;
    Item it;
    it.keyword = Get32(&bytes[at]);
    it.type = Get32(&bytes[at + 4]);
    UInt32 size = Get32(&bytes[at + 8]);
    at += 12;
    if (bytes.size() - at < size) return false;
    it.data.assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
    at += size;
    items->push_back(std::move(it));
  }
  return true;
}

// The new handle is allocated and filled before the old one is disposed, so a failed allocation
// leaves the descriptor with its former data. The dataHandle must be null or valid on entry.
OSErr SetBytes(AEDesc *d, const std::vector<char> &bytes) {
  Handle h = NewHandle(Size(bytes.size()));
  if (!h) return memFullErr;
  if (!bytes.empty()) memcpy(*h, bytes.data(), bytes.size());
  if (d->dataHandle) DisposeHandle(d->dataHandle);
  d->dataHandle = h;
  return noErr;
}

// Writes the layout that Decode reads and replaces the container's whole data. An empty list takes
// 4 bytes; a list with one 2-byte item takes 4 + 12 + 2 = 18.
OSErr Encode(AEDesc *d, const std::vector<char> &header, const std::vector<Item> &items) {
  std::vector<char> out(header);
  Put32(&out, UInt32(items.size()));
  for (const Item &it : items) {
    Put32(&out, it.keyword);
    Put32(&out, it.type);
    Put32(&out, UInt32(it.data.size()));
    out.insert(out.end(), it.data.begin(), it.data.end());
  }
  return SetBytes(d, out);
}

// Treats result as uninitialised: its handle is set to null first so that SetBytes does not
// dispose a stray value. A descriptor that still owns data must therefore be disposed before it is
// passed here. The caller owns the new handle.
OSErr MakeDesc(DescType type, const std::vector<char> &data, AEDesc *result) {
  result->descriptorType = type;
  result->dataHandle = nullptr;
  return SetBytes(result, data);
}

// Only same-type answers (or any type for typeWildCard); lists stay lists.
bool Coerces(DescType have, DescType want) { return want == typeWildCard || want == have; }

// Shared by the list and parameter calls. It decodes the container, changes one item and encodes
// everything again, so each put costs time in proportion to the container's size. The index counts
// only for lists, and the keyword lookup only for records and events.
OSErr PutItem(AEDesc *container, long index, AEKeyword keyword, DescType type, const void *data, Size size) {
  // A null data pointer is accepted when size is 0, which is what an empty vector's data() may
  // give AEPutDesc and AEPutParamDesc.
  if (!container || !IsContainer(container->descriptorType) || size < 0 || (size > 0 && !data)) return paramErr;
  std::vector<char> header;
  std::vector<Item> items;
  if (!Decode(container, &header, &items)) return errAEWrongDataType;
  Item it{keyword, type, std::vector<char>(static_cast<const char *>(data), static_cast<const char *>(data) + size)};
  if (container->descriptorType != typeAEList) {
    // Records and events: one item per keyword.
    for (Item &old : items)
      if (old.keyword == keyword) {
        old = std::move(it);
        return Encode(container, header, items);
      }
    items.push_back(std::move(it));
  } else if (index == 0 || index == long(items.size()) + 1) {
    // Index 0 and one past the end both append. With 3 items, 0 and 4 append, 2 replaces the
    // second item, and 5 or -1 gives errAEIllegalIndex with the list unchanged.
    items.push_back(std::move(it));
  } else if (index >= 1 && index <= long(items.size())) {
    items[size_t(index - 1)] = std::move(it);
  } else {
    return errAEIllegalIndex;
  }
  return Encode(container, header, items);
}

// A positive index picks by position and ignores the keyword; otherwise the first item with the
// keyword is taken. The list calls reject an index below 1 themselves, because 0 would turn into a
// search for keyword 0 here and find a list's first item.
bool FindItem(const AEDesc *container, long index, AEKeyword keyword, Item *out) {
  std::vector<char> header;
  std::vector<Item> items;
  if (!container || !IsContainer(container->descriptorType) || !Decode(container, &header, &items)) return false;
  if (index > 0) {
    if (index > long(items.size())) return false;
    *out = items[size_t(index - 1)];
    return true;
  }
  for (const Item &it : items)
    if (it.keyword == keyword) {
      *out = it;
      return true;
    }
  return false;
}

// The reported size is the item's full size even when the copy is cut short: a 10-byte item with
// maximumSize 4 copies 4 bytes and reports 10, so a caller can detect truncation. On a coercion
// failure none of the outputs is written.
OSErr CopyItemOut(const Item &it, DescType desiredType, DescType *typeCode, void *dataPtr, Size maximumSize,
                  Size *actualSize) {
  if (!Coerces(it.type, desiredType)) return errAECoercionFail;
  if (typeCode) *typeCode = it.type;
  if (actualSize) *actualSize = Size(it.data.size());
  Size n = Size(it.data.size()) < maximumSize ? Size(it.data.size()) : maximumSize;
  if (n > 0 && dataPtr) memcpy(dataPtr, it.data.data(), size_t(n));
  return noErr;
}

// Gives 0 for both when the data is too short to hold the header.
void EventIDs(const AppleEvent *e, AEEventClass *cls, AEEventID *id) {
  std::vector<char> bytes = BytesOf(e);
  *cls = bytes.size() >= 8 ? Get32(&bytes[0]) : 0;
  *id = bytes.size() >= 8 ? Get32(&bytes[4]) : 0;
}

// Returns a pointer into handlers, valid only until the table changes, or null when nothing
// matches.
const Handler *HandlerFor(AEEventClass cls, AEEventID id) {
  const Handler *best = nullptr;
  int bestScore = -1;
  for (const Handler &h : handlers) {
    if ((h.eventClass != cls && h.eventClass != typeWildCard) || (h.eventID != id && h.eventID != typeWildCard))
      continue;
    // An exact class outweighs an exact id: both exact score 3, class only 2, id only 1, two
    // wildcards 0. bestScore starts at -1 so that the double wildcard can still win, and the
    // strict comparison keeps the earlier entry on a tie.
    int score = (h.eventClass == cls ? 2 : 0) + (h.eventID == id ? 1 : 0);
    if (score > bestScore) {
      best = &h;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result) {
  if (!result || dataSize < 0 || (dataSize > 0 && !dataPtr)) return paramErr;
  const char *p = static_cast<const char *>(dataPtr);
  return MakeDesc(typeCode, std::vector<char>(p, p + dataSize), result);
}

// Leaves a null handle and typeNull behind, so disposing the same descriptor twice does no harm.
OSErr AEDisposeDesc(AEDesc *theAEDesc) {
  if (!theAEDesc) return paramErr;
  if (theAEDesc->dataHandle) DisposeHandle(theAEDesc->dataHandle);
  theAEDesc->dataHandle = nullptr;
  theAEDesc->descriptorType = typeNull;
  return noErr;
}

// The duplicate gets its own handle, so each of the two must be disposed separately.
OSErr AEDuplicateDesc(const AEDesc *theAEDesc, AEDesc *result) {
  if (!theAEDesc || !result) return paramErr;
  return MakeDesc(theAEDesc->descriptorType, BytesOf(theAEDesc), result);
}

// The first two arguments are ignored, so items are stored in full. Even an empty list gets a
// handle, holding a count of 0.
OSErr AECreateList(const void *, Size, Boolean isRecord, AEDescList *resultList) {
  if (!resultList) return paramErr;
  resultList->descriptorType = isRecord ? typeAERecord : typeAEList;
  resultList->dataHandle = nullptr;
  return Encode(resultList, {}, {});
}

// Decodes the whole container rather than trusting the stored count, so data that is cut off gives
// an error instead of a number.
OSErr AECountItems(const AEDescList *theAEDescList, long *theCount) {
  if (!theAEDescList || !theCount) return paramErr;
  std::vector<char> header;
  std::vector<Item> items;
  if (!IsContainer(theAEDescList->descriptorType) || !Decode(theAEDescList, &header, &items))
    return errAEWrongDataType;
  *theCount = long(items.size());
  return noErr;
}

OSErr AEPutPtr(AEDescList *theAEDescList, long index, DescType typeCode, const void *dataPtr, Size dataSize) {
  return PutItem(theAEDescList, index, 0, typeCode, dataPtr, dataSize);
}

// Copies the descriptor's bytes into the list, and the caller still owns theAEDesc. Since the
// bytes are stored as they are, a list or record can be nested as an item.
OSErr AEPutDesc(AEDescList *theAEDescList, long index, const AEDesc *theAEDesc) {
  if (!theAEDesc) return paramErr;
  std::vector<char> bytes = BytesOf(theAEDesc);
  return PutItem(theAEDescList, index, 0, theAEDesc->descriptorType, bytes.data(), Size(bytes.size()));
}

// The keyword is written before the coercion check, so it is set even when the call then returns
// errAECoercionFail.
OSErr AEGetNthPtr(const AEDescList *theAEDescList, long index, DescType desiredType, AEKeyword *theAEKeyword,
                  DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize) {
  if (!theAEDescList || !IsContainer(theAEDescList->descriptorType)) return errAEWrongDataType;
  Item it;
  if (index < 1 || !FindItem(theAEDescList, index, 0, &it)) return errAEIllegalIndex;
  if (theAEKeyword) *theAEKeyword = it.keyword;
  return CopyItemOut(it, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetNthDesc(const AEDescList *theAEDescList, long index, DescType desiredType, AEKeyword *theAEKeyword,
                   AEDesc *result) {
  if (!result) return paramErr;
  if (!theAEDescList || !IsContainer(theAEDescList->descriptorType)) return errAEWrongDataType;
  Item it;
  if (index < 1 || !FindItem(theAEDescList, index, 0, &it)) return errAEIllegalIndex;
  if (!Coerces(it.type, desiredType)) return errAECoercionFail;
  if (theAEKeyword) *theAEKeyword = it.keyword;
  // The result is a separate copy that the caller disposes; it does not point into the list.
  return MakeDesc(it.type, it.data, result);
}

// The target address and the two numbers after it are ignored. Only the class and id are stored,
// as the 8-byte header that EventIDs reads back.
OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc *, short, long,
                         AppleEvent *result) {
  if (!result) return paramErr;
  std::vector<char> header;
  Put32(&header, theAEEventClass);
  Put32(&header, theAEEventID);
  result->descriptorType = typeAppleEvent;
  result->dataHandle = nullptr;
  return Encode(result, header, {});
}

// The index of 0 is a filler, as PutItem looks up events by keyword: putting the same keyword
// again replaces the earlier parameter.
OSErr AEPutParamPtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                    Size dataSize) {
  return PutItem(theAppleEvent, 0, theAEKeyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutParamDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc) {
  if (!theAEDesc) return paramErr;
  std::vector<char> bytes = BytesOf(theAEDesc);
  return PutItem(theAppleEvent, 0, theAEKeyword, theAEDesc->descriptorType, bytes.data(), Size(bytes.size()));
}

OSErr AEGetParamDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result) {
  if (!result) return paramErr;
  // Cleared before anything can fail, so the caller may dispose result whether or not the
  // parameter was found.
  result->descriptorType = typeNull;
  result->dataHandle = nullptr;
  Item it;
  if (!theAppleEvent || theAppleEvent->descriptorType == typeAEList || !FindItem(theAppleEvent, 0, theAEKeyword, &it))
    return errAEDescNotFound;
  if (!Coerces(it.type, desiredType)) return errAECoercionFail;
  return MakeDesc(it.type, it.data, result);
}

OSErr AEGetParamPtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                    DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize) {
  Item it;
  if (!theAppleEvent || theAppleEvent->descriptorType == typeAEList || !FindItem(theAppleEvent, 0, theAEKeyword, &it))
    return errAEDescNotFound;
  return CopyItemOut(it, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

// A second install for the same class and id replaces the first in place. The last argument is
// ignored, so there is a single table.
OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            long handlerRefcon, Boolean) {
  if (!handler) return paramErr;
  for (Handler &h : handlers)
    if (h.eventClass == theAEEventClass && h.eventID == theAEEventID) {
      h.proc = handler;
      h.refcon = handlerRefcon;
      return noErr;
    }
  handlers.push_back({theAEEventClass, theAEEventID, handler, handlerRefcon});
  return noErr;
}

// Compares class and id exactly, so a wildcard entry goes only when the wildcards themselves are
// named. A null handler removes the entry whichever procedure it holds.
OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean) {
  for (auto it = handlers.begin(); it != handlers.end(); ++it)
    if (it->eventClass == theAEEventClass && it->eventID == theAEEventID && (!handler || it->proc == handler)) {
      handlers.erase(it);
      return noErr;
    }
  return errAEHandlerNotFound;
}

// Queues a copy of the event and a matching kHighLevelEvent record. The caller keeps and disposes
// its own event.
OSErr PostAppleEvent(const AppleEvent *theAppleEvent) {
  if (!theAppleEvent || theAppleEvent->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  AppleEvent copy;
  OSErr err = AEDuplicateDesc(theAppleEvent, &copy);
  if (err != noErr) return err;
  AEEventClass cls;
  AEEventID id;
  EventIDs(&copy, &cls, &id);
  pending.push_back(copy);
  EventRecord e = {};
  e.what = kHighLevelEvent;
  e.message = cls;
  // The 32-bit id is split over the two 16-bit halves of where: 'oapp', 0x6F617070, gives v 0x6F61
  // and h 0x7070. AEProcessAppleEvent joins them again to find the pending event.
  e.where.v = short(id >> 16);
  e.where.h = short(id & 0xFFFF);
  e.when = TickCount();
  e.modifiers = tbevt::CurrentModifiers();
  tbevt::QueueEvent(e);
  return noErr;
}

// For the open and print events the paths become a list of FSSpecs under keyDirectObject. One path
// that fails stops the loop and nothing is posted. Other events ignore the paths.
OSErr PostCoreAppleEvent(AEEventID eventID, const char *const *unixPaths, short pathCount) {
  AppleEvent event;
  OSErr err = AECreateAppleEvent(kCoreEventClass, eventID, nullptr, 0, 0, &event);
  if (err != noErr) return err;
  if (eventID == kAEOpenDocuments || eventID == kAEPrintDocuments) {
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    for (short i = 0; i < pathCount && err == noErr; i++) {
      FSSpec spec;
      err = unixPaths && unixPaths[i] ? tbfiles::SpecOfUnixPath(unixPaths[i], &spec) : OSErr(paramErr);
      if (err == noErr) err = AEPutPtr(&list, 0, typeFSS, &spec, sizeof spec);
    }
    if (err == noErr) err = AEPutParamDesc(&event, keyDirectObject, &list);
    // The event holds its own copy of the list by now, so the list is disposed on success and on
    // failure alike.
    AEDisposeDesc(&list);
  }
  if (err == noErr) err = PostAppleEvent(&event);
  AEDisposeDesc(&event);
  return err;
}

OSErr AEProcessAppleEvent(const EventRecord *theEventRecord) {
  if (!theEventRecord || theEventRecord->what != kHighLevelEvent) return errAENotAppleEvent;
  AEEventClass cls = AEEventClass(theEventRecord->message);
  // Going through UInt16 stops a half with its top bit set from being sign-extended over the other
  // one.
  AEEventID id = (AEEventID(UInt16(theEventRecord->where.v)) << 16) | UInt16(theEventRecord->where.h);
  // Taken off the queue first: the handler may wait for events itself.
  AppleEvent event = {typeNull, nullptr};
  // Searches from the oldest entry, so two events with the same class and id are handled in the
  // order they were posted.
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    AEEventClass c;
    AEEventID i;
    EventIDs(&*it, &c, &i);
    if (c == cls && i == id) {
      event = *it;
      // Erasing drops only the descriptor; the data handle now belongs to event and is disposed at
      // the end.
      pending.erase(it);
      break;
    }
  }
  if (event.descriptorType != typeAppleEvent) return errAENotAppleEvent;
  const Handler *h = HandlerFor(cls, id);
  OSErr err = errAEEventNotHandled;
  if (h) {
    Handler copy = *h;  // the handler may install or remove handlers
    // The handler gets an empty reply, and whatever it puts there is disposed unread. Only its
    // result code goes back to the caller.
    AppleEvent reply = {typeNull, nullptr};
    err = copy.proc(&event, &reply, copy.refcon);
    AEDisposeDesc(&reply);
  }
  AEDisposeDesc(&event);
  return err;
}

namespace tbae {

void ArmStartEvent() { startEventArmed = true; }

void DeliverStartEvent() {
  if (!startEventArmed) return;
  // Disarmed before posting, so one ArmStartEvent gives at most one 'oapp' however often this is
  // called.
  startEventArmed = false;
  PostCoreAppleEvent(kAEOpenApplication, nullptr, 0);
}

void ResetAppleEvents() {
  // Clearing the deque alone would leak the handles, as AppleEvent is a plain record that frees
  // nothing itself.
  for (AppleEvent &e : pending) AEDisposeDesc(&e);
  pending.clear();
  handlers.clear();
  startEventArmed = false;
}

}  // namespace tbae
