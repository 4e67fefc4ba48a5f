// The Resource Manager's map: open resource file images, the search chain
// (the current file, then the files opened before it) and resource handles.
// A resource is copied into a handle the first time it is asked for; the
// same handle is returned until it is released or detached.
#include "Resources.h"
#include "Memory.h"
#include "PortingKit.h"
#include "toolbox/memory/memory_internal.h"
#include "toolbox/resources/resfile_format.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct ResEntry {
  ResType type;
  short id;
  UInt16 attrs;
  const unsigned char *name;  // length-prefixed, or null
  const UInt8 *data;
  UInt32 size;
  Handle handle;  // loaded copy, or null
  short refNum;   // file it lives in
};

struct ResFile {
  std::string name;
  OSType type;
  const void *image;
  std::vector<ResEntry> entries;
};

// Never destroyed, so resource handles stay reachable until the process ends.
std::vector<ResFile> &files = *new std::vector<ResFile>();  // in opening order; refNum = index + 1
short currentFile = 0;  // refNum, 0 before anything is open
OSErr resError = noErr;
std::unordered_map<Handle, ResEntry *> &loaded = *new std::unordered_map<Handle, ResEntry *>();

UInt32 Read32(const UInt8 *p) { return UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24; }

// Checks every count, offset and size against the image length.
bool ParseImage(const UInt8 *img, long length, short refNum, std::vector<ResEntry> *out) {
  if (!img || length < long(resfile::kHeaderSize) || memcmp(img, resfile::kMagic, 4) != 0 ||
      Read32(img + 4) != resfile::kVersion)
    return false;
  size_t len = size_t(length);
  size_t count = Read32(img + 8);
  if (count > (len - resfile::kHeaderSize) / resfile::kEntrySize) return false;
  for (size_t i = 0; i < count; i++) {
    const UInt8 *e = img + resfile::kHeaderSize + i * resfile::kEntrySize;
    ResEntry r = {};
    r.type = Read32(e);
    r.id = short(UInt16(e[4] | e[5] << 8));
    r.attrs = UInt16(e[6] | e[7] << 8);
    size_t nameOffset = Read32(e + 8), dataOffset = Read32(e + 12), size = Read32(e + 16);
    if (nameOffset) {
      if (nameOffset >= len || img[nameOffset] > len - nameOffset - 1) return false;
      r.name = img + nameOffset;
    }
    if (dataOffset > len || size > len - dataOffset) return false;
    r.data = img + dataOffset;
    r.size = UInt32(size);
    r.refNum = refNum;
    out->push_back(r);
  }
  return true;
}

// Without StartLatitude (tools, unit tests) the kit's own file is opened on
// first use, so the Toolbox always finds its resources.
void EnsureSystemFile() {
  if (files.empty()) OpenResourceImage("System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize);
}

ResFile *FileOf(short refNum) {
  EnsureSystemFile();
  if (refNum == kSystemResFile) refNum = 1;
  return refNum >= 1 && size_t(refNum) <= files.size() ? &files[size_t(refNum - 1)] : nullptr;
}

template <typename Match>
ResEntry *Find(bool oneFile, Match match) {
  EnsureSystemFile();
  for (short f = currentFile; f >= 1; f--) {
    for (ResEntry &e : files[size_t(f - 1)].entries)
      if (match(e)) return &e;
    if (oneFile) break;
  }
  return nullptr;
}

Handle Load(ResEntry *e) {
  if (!e) {
    resError = resNotFound;
    return nullptr;
  }
  if (!e->handle) {
    Handle h = NewHandle(Size(e->size));
    if (!h) {
      resError = memFullErr;
      return nullptr;
    }
    if (e->size) memcpy(*h, e->data, e->size);
    tbmem::MarkResourceHandle(h, true);
    e->handle = h;
    loaded[h] = e;
  }
  resError = noErr;
  return e->handle;
}

bool SameName(const ResEntry &e, ConstStr255Param name) {
  return e.name && name && e.name[0] == name[0] && memcmp(e.name + 1, name + 1, name[0]) == 0;
}

// The index-th (from 1) resource of the type in id order across the chain.
ResEntry *Indexed(ResType type, short index, bool oneFile) {
  short n = 0;
  return Find(oneFile, [&](const ResEntry &e) { return e.type == type && ++n == index; });
}

short Count(ResType type, bool oneFile) {
  short n = 0;
  Find(oneFile, [&](const ResEntry &e) {
    if (e.type == type) n++;
    return false;
  });
  resError = noErr;
  return n;
}

ResEntry *EntryOf(Handle h) {
  auto it = loaded.find(h);
  resError = it == loaded.end() ? OSErr(resNotFound) : OSErr(noErr);
  return it == loaded.end() ? nullptr : it->second;
}

void Unload(ResEntry *e) {
  loaded.erase(e->handle);
  tbmem::MarkResourceHandle(e->handle, false);
  e->handle = nullptr;
}

}  // namespace

short OpenResourceImage(const char *fileName, OSType fileType, const void *image, long length) {
  // The kit's System file always comes first in the chain.
  if (files.empty() && image != latitudeSystemFork) EnsureSystemFile();
  for (size_t i = 0; i < files.size(); i++) {
    if (files[i].image == image) {
      currentFile = short(i + 1);
      resError = noErr;
      return currentFile;
    }
  }
  short refNum = short(files.size() + 1);
  ResFile f{fileName ? fileName : "", fileType, image, {}};
  if (!ParseImage(static_cast<const UInt8 *>(image), length, refNum, &f.entries)) {
    resError = mapReadErr;
    return kResFileNotOpened;
  }
  files.push_back(std::move(f));
  currentFile = refNum;
  resError = noErr;
  return refNum;
}

void tbmem::ForgetResourceHandle(Handle h) {
  auto it = loaded.find(h);
  if (it == loaded.end()) return;
  it->second->handle = nullptr;
  loaded.erase(it);
}

Handle GetResource(ResType theType, short theID) {
  return Load(Find(false, [&](const ResEntry &e) { return e.type == theType && e.id == theID; }));
}

Handle Get1Resource(ResType theType, short theID) {
  return Load(Find(true, [&](const ResEntry &e) { return e.type == theType && e.id == theID; }));
}

Handle GetNamedResource(ResType theType, ConstStr255Param name) {
  return Load(Find(false, [&](const ResEntry &e) { return e.type == theType && SameName(e, name); }));
}

Handle Get1NamedResource(ResType theType, ConstStr255Param name) {
  return Load(Find(true, [&](const ResEntry &e) { return e.type == theType && SameName(e, name); }));
}

short CountResources(ResType theType) { return Count(theType, false); }
short Count1Resources(ResType theType) { return Count(theType, true); }
Handle GetIndResource(ResType theType, short index) { return Load(Indexed(theType, index, false)); }
Handle Get1IndResource(ResType theType, short index) { return Load(Indexed(theType, index, true)); }

void ReleaseResource(Handle theResource) {
  ResEntry *e = EntryOf(theResource);
  if (!e) return;
  Unload(e);
  DisposeHandle(theResource);
}

void DetachResource(Handle theResource) {
  ResEntry *e = EntryOf(theResource);
  if (e) Unload(e);
}

void LoadResource(Handle theResource) { EntryOf(theResource); }

void GetResInfo(Handle theResource, short *theID, ResType *theType, Str255 name) {
  ResEntry *e = EntryOf(theResource);
  if (!e) return;
  if (theID) *theID = e->id;
  if (theType) *theType = e->type;
  if (name) {
    name[0] = 0;
    if (e->name) memcpy(name, e->name, size_t(e->name[0]) + 1);
  }
}

short GetResAttrs(Handle theResource) {
  ResEntry *e = EntryOf(theResource);
  return e ? short(e->attrs) : 0;
}

short HomeResFile(Handle theResource) {
  ResEntry *e = EntryOf(theResource);
  return e ? e->refNum : short(kResFileNotOpened);
}

OSErr ResError() { return resError; }

short CurResFile() {
  EnsureSystemFile();
  return currentFile;
}

void UseResFile(short refNum) {
  if (!FileOf(refNum)) {
    resError = resFNotFound;
    return;
  }
  currentFile = refNum == kSystemResFile ? 1 : refNum;
  resError = noErr;
}

// Resources are always loaded: they are already in memory.
void SetResLoad(Boolean) {}
