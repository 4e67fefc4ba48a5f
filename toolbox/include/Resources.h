// Resource Manager: resource files held in memory (the program's own and the
// kit's "System" file), looking resources up by type and id or name, and
// what a resource handle is.
#pragma once
#include "MacTypes.h"

enum {
  resNotFound = -192,   // no such resource
  resFNotFound = -193,  // no such resource file
  mapReadErr = -199,    // a resource file image is damaged
  kResFileNotOpened = -1,
  kSystemResFile = 0,
};
enum { resSysHeap = 64, resPurgeable = 32, resLocked = 16, resProtected = 8, resPreload = 4, resChanged = 2 };

// Searches the current resource file, then the files opened before it.
Handle GetResource(ResType theType, short theID);
// Searches the current resource file only.
Handle Get1Resource(ResType theType, short theID);
Handle GetNamedResource(ResType theType, ConstStr255Param name);
Handle Get1NamedResource(ResType theType, ConstStr255Param name);
short CountResources(ResType theType);
short Count1Resources(ResType theType);
// index from 1, in id order.
Handle GetIndResource(ResType theType, short index);
Handle Get1IndResource(ResType theType, short index);
// Frees the handle; the next GetResource makes a new one.
void ReleaseResource(Handle theResource);
// The handle becomes the caller's, an ordinary handle.
void DetachResource(Handle theResource);
void LoadResource(Handle theResource);
void GetResInfo(Handle theResource, short *theID, ResType *theType, Str255 name);
short GetResAttrs(Handle theResource);
short HomeResFile(Handle theResource);
OSErr ResError();
short CurResFile();
void UseResFile(short refNum);
void SetResLoad(Boolean load);

// Porting kit: opens a resource file image held in memory (as made by
// tools/rescomp) and makes it the current resource file.  Returns its
// reference number, or -1 with ResError mapReadErr when the image is damaged.
// Opening the same image again returns the same number.
short OpenResourceImage(const char *fileName, OSType fileType, const void *image, long length);
