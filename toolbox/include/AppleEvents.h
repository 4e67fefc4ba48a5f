// Apple Event Manager, the part a program needs for the four required
// events: descriptors and lists, parameters, the handler table and
// AEProcessAppleEvent.  Events arrive as kHighLevelEvent from WaitNextEvent
// (message: the event class; where: the event id).
#pragma once
#include "MacTypes.h"
#include "Events.h"
#include "Files.h"

typedef FourCharCode DescType;
typedef FourCharCode AEKeyword;
typedef FourCharCode AEEventClass;
typedef FourCharCode AEEventID;

struct AEDesc {
  DescType descriptorType;
  Handle dataHandle;  // the data; for lists and records our own layout
};
typedef AEDesc AEDescList;
typedef AEDesc AERecord;
typedef AEDesc AppleEvent;
typedef AEDesc AEAddressDesc;

enum : FourCharCode {
  kCoreEventClass = FOUR_CHAR("aevt"),
  kAEOpenApplication = FOUR_CHAR("oapp"),
  kAEOpenDocuments = FOUR_CHAR("odoc"),
  kAEPrintDocuments = FOUR_CHAR("pdoc"),
  kAEQuitApplication = FOUR_CHAR("quit"),
  keyDirectObject = FOUR_CHAR("----"),
  typeNull = FOUR_CHAR("null"),
  typeWildCard = FOUR_CHAR("****"),
  typeAEList = FOUR_CHAR("list"),
  typeAERecord = FOUR_CHAR("reco"),
  typeAppleEvent = FOUR_CHAR("aevt"),
  typeFSS = FOUR_CHAR("fss "),
  typeChar = FOUR_CHAR("TEXT"),
  typeLongInteger = FOUR_CHAR("long"),
  typeShortInteger = FOUR_CHAR("shor"),
};

enum {
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  errAEWrongDataType = -1703,
  errAEEventNotHandled = -1708,
  errAENotAppleEvent = -1707,
  errAEIllegalIndex = -1719,
  errAEHandlerNotFound = -1717,
};

typedef OSErr (*AEEventHandlerProcPtr)(const AppleEvent *theAppleEvent, AppleEvent *reply, long handlerRefcon);
typedef AEEventHandlerProcPtr AEEventHandlerUPP;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr p) { return p; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

// Handlers: one per class and id; installing again replaces it.  typeWildCard
// as class or id matches any.  The system-handler flag is accepted and ignored.
OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            long handlerRefcon, Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
// Runs the handler of the Apple event that theEventRecord (a kHighLevelEvent
// from WaitNextEvent) announces, then disposes of the event.
// errAEEventNotHandled when no handler is installed for it.
OSErr AEProcessAppleEvent(const EventRecord *theEventRecord);

// Descriptors.  Data is copied.
OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result);
OSErr AEDisposeDesc(AEDesc *theAEDesc);
OSErr AEDuplicateDesc(const AEDesc *theAEDesc, AEDesc *result);
// factoringPtr and factoredSize are ignored; isRecord makes an AERecord.
OSErr AECreateList(const void *factoringPtr, Size factoredSize, Boolean isRecord, AEDescList *resultList);
OSErr AECountItems(const AEDescList *theAEDescList, long *theCount);
// index 0 appends; otherwise the item at index (from 1) is replaced.
OSErr AEPutPtr(AEDescList *theAEDescList, long index, DescType typeCode, const void *dataPtr, Size dataSize);
OSErr AEPutDesc(AEDescList *theAEDescList, long index, const AEDesc *theAEDesc);
// Copies at most maximumSize bytes of item index into dataPtr; *actualSize is
// the item's whole size.  desiredType must be the item's type or typeWildCard.
OSErr AEGetNthPtr(const AEDescList *theAEDescList, long index, DescType desiredType, AEKeyword *theAEKeyword,
                  DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize);
OSErr AEGetNthDesc(const AEDescList *theAEDescList, long index, DescType desiredType, AEKeyword *theAEKeyword,
                   AEDesc *result);

// Apple events.  The target is ignored: every event goes to this program.
OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc *target,
                         short returnID, long transactionID, AppleEvent *result);
OSErr AEPutParamDesc(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, const AEDesc *theAEDesc);
OSErr AEPutParamPtr(AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType typeCode, const void *dataPtr,
                    Size dataSize);
OSErr AEGetParamDesc(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType, AEDesc *result);
OSErr AEGetParamPtr(const AppleEvent *theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                    DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize);

// Porting kit: queues a copy of the event for this program; WaitNextEvent
// announces it with a kHighLevelEvent.
OSErr PostAppleEvent(const AppleEvent *theAppleEvent);
// Queues a required event of class 'aevt' ('oapp', 'odoc', 'pdoc', 'quit');
// for 'odoc' and 'pdoc' the direct parameter lists the files (Unix paths)
// as FSSpecs.  fnfErr or dirNFErr when a path names no file.
OSErr PostCoreAppleEvent(AEEventID eventID, const char *const *unixPaths, short pathCount);
