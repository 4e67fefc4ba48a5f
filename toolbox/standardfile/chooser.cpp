// SFGetFile and SFPutFile: the kit's own chooser dialogs (DLOG -6042 and
// -6043), drawn and run by the Dialog Manager.  The list of entries is a user
// item with a scroll bar beside it; the chooser's filter handles clicks and
// arrow keys in the list.  The headless host may answer without the dialog.
#include "StandardFile.h"
#include "Controls.h"
#include "Dialogs.h"
#include "OSUtils.h"
#include "HeadlessTest.h"
#include "toolbox/files/files_internal.h"
#include "toolbox/host/headless/chooseranswers.h"
#include "toolbox/host/host.h"
#include "toolbox/standardfile/sf_internal.h"
#include "toolbox/textedit/textedit_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Item numbers of DITL -6042 and -6043.
enum {
  kOpenItem = 1, kCancelItem = 2, kListItem = 3, kScrollItem = 4, kPathItem = 5, kNameItem = 6, kUpItem = 7,
  kPromptItem = 8, kNameLabelItem = 9, kRingItem = 10
};
const short kGetDialogID = -6042, kPutDialogID = -6043, kReplaceDialogID = -6044;
// DITL -6044.
enum { kReplaceCancel = 1, kReplaceReplace = 2, kReplaceText = 3, kReplaceRing = 4 };
// DITL -6046.
const short kRefusalDialogID = -6046;
enum { kRefusalOK = 1, kRefusalText = 2, kRefusalRing = 3 };
const short kRowHeight = 16;
const UInt8 kUpArrow = 30, kDownArrow = 31;

long curDirStore = 0;
short sfSaveDisk = 0;

struct Chooser {
  DialogPtr d;
  bool save;
  short numTypes;
  ConstSFTypeListPtr types;
  std::string folder;
  std::vector<tbsf::ChooserEntry> entries;
  int selected;  // -1: none
  int top;       // first row shown
  ControlHandle scroll;
  Rect list;     // the user item
  UInt32 lastClickTicks;
  int lastClickRow;
};
Chooser *running = nullptr;

bool IsFolder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string &folder, const std::string &name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Canonical(const std::string &path) {
  char buf[4096];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// A typed path: absolute, "~/..." from the home folder, or relative to the
// folder shown.
std::string Resolve(const std::string &folder, const std::string &typed) {
  if (typed[0] == '/') return typed;
  if (typed == "~" || typed.compare(0, 2, "~/") == 0) {
    const char *home = getenv("HOME");
    if (home && *home) return std::string(home) + typed.substr(1);
  }
  return Join(folder, typed);
}

int VisibleRows(const Chooser &c) { return (c.list.bottom - c.list.top - 2) / kRowHeight; }

void DrawList(DialogPtr d, short) {
  Chooser &c = *running;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  short font = d->txFont, size = d->txSize;
  TextFont(systemFont);
  TextSize(12);
  EraseRect(&c.list);
  FrameRect(&c.list);
  int rows = VisibleRows(c);
  for (int i = 0; i < rows && c.top + i < int(c.entries.size()); i++) {
    const tbsf::ChooserEntry &e = c.entries[size_t(c.top + i)];
    Rect row = {short(c.list.top + 1 + i * kRowHeight), short(c.list.left + 1),
                short(c.list.top + 1 + (i + 1) * kRowHeight), short(c.list.right - 1)};
    // Folders end in '/', as a shell lists them.
    std::string text = tbsf::DisplayName(e.name) + (e.folder ? "/" : "");
    Str255 s;
    s[0] = UInt8(text.size());
    memcpy(s + 1, text.data(), text.size());
    Rect clip = row;
    clip.right = short(clip.right - 2);
    MoveTo(short(row.left + 4), short(row.bottom - 4));
    // Long names are cut at the list's edge.
    while (s[0] > 0 && StringWidth(s) > clip.right - row.left - 4) s[0]--;
    DrawString(s);
    if (c.top + i == c.selected) InvertRect(&row);
  }
  TextFont(font);
  TextSize(size);
  SetPort(saved);
}

void Redraw(Chooser &c) {
  SetControlMaximum(c.scroll, short(std::max(0, int(c.entries.size()) - VisibleRows(c))));
  SetControlValue(c.scroll, short(c.top));
  c.top = GetControlValue(c.scroll);
  DrawList(c.d, kListItem);
}

// The path line: the end of the folder's path when all of it does not fit.
void ShowFolder(Chooser &c) {
  Handle h;
  short type;
  Rect r;
  GetDialogItem(c.d, kPathItem, &type, &h, &r);
  std::string text = tbsf::DisplayName(c.folder);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(c.d);
  Str255 s;
  for (;;) {
    s[0] = UInt8(std::min<size_t>(text.size(), 255));
    memcpy(s + 1, text.data() + (text.size() - s[0]), s[0]);
    if (StringWidth(s) <= r.right - r.left - 4 || text.size() <= 2) break;
    text = "\xC9" + text.substr(text.size() > 3 ? 3 : 1);  // an ellipsis, then the rest
  }
  SetPort(saved);
  SetDialogItemText(h, s);
}

bool EnterFolder(Chooser &c, const std::string &folder) {
  std::vector<tbsf::ChooserEntry> entries;
  std::string canonical = Canonical(folder);
  if (!tbsf::ListFolder(canonical, c.save ? -1 : c.numTypes, c.types, &entries)) {
    SysBeep(1);
    return false;
  }
  c.folder = canonical;
  c.entries = entries;
  c.selected = entries.empty() ? -1 : 0;
  c.top = 0;
  ShowFolder(c);
  Redraw(c);
  return true;
}

void ScrollTo(Chooser &c, int top) {
  int most = std::max(0, int(c.entries.size()) - VisibleRows(c));
  c.top = std::max(0, std::min(top, most));
  Redraw(c);
}

void Select(Chooser &c, int row) {
  if (row < 0 || row >= int(c.entries.size())) return;
  c.selected = row;
  if (row < c.top) c.top = row;
  if (row >= c.top + VisibleRows(c)) c.top = row - VisibleRows(c) + 1;
  // The save chooser offers a clicked file's name.
  if (c.save && !c.entries[size_t(row)].folder) {
    tbsf::SetItemString(c.d, kNameItem, c.entries[size_t(row)].name);
    SelectDialogItemText(c.d, kNameItem, 0, 32767);
  }
  Redraw(c);
}

void ScrollAction(ControlHandle control, short part) {
  Chooser &c = *running;
  int page = std::max(1, VisibleRows(c) - 1);
  switch (part) {
    case kControlUpButtonPart: ScrollTo(c, c.top - 1); break;
    case kControlDownButtonPart: ScrollTo(c, c.top + 1); break;
    case kControlPageUpPart: ScrollTo(c, c.top - page); break;
    case kControlPageDownPart: ScrollTo(c, c.top + page); break;
    default: c.top = GetControlValue(control); break;
  }
}

// Grows dialog d until its text item holds every line of text: the items
// below the text move down with the dialog's bottom edge.
void FitTextItem(DialogPtr d, short textItem, const std::string &text) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);  // the dialog's font draws the text
  const Rect box = tbsf::ItemRect(d, textItem);
  FontInfo fi;
  GetFontInfo(&fi);
  const short lines = tbte::TextBoxLines(text.data(), long(text.size()), short(box.right - box.left));
  const int extra = lines * (fi.ascent + fi.descent + fi.leading) - (box.bottom - box.top);
  SetPort(saved);
  if (extra <= 0) return;
  for (short i = 1; i <= CountDITL(d); i++) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, i, &type, &h, &r);
    if (i == textItem) {
      r.bottom = short(r.bottom + extra);
    } else if (r.top >= box.bottom) {
      OffsetRect(&r, 0, short(extra));
      if ((type & ~itemDisable) >= ctrlItem && (type & ~itemDisable) <= ctrlItem + resCtrl && h)
        MoveControl(reinterpret_cast<ControlHandle>(h), r.left, r.top);
    }
    SetDialogItem(d, i, type, h, &r);
  }
  const Rect &bounds = d->portRect;
  SizeWindow(d, short(bounds.right - bounds.left), short(bounds.bottom - bounds.top + extra), false);
}

// Shows the kit's dialog id with text in its text item until one of its
// first buttons items is hit (defaultItem, which Return and Esc answer, in
// the ring); that item.
short RunKitQuestion(short id, short textItem, const std::string &text, short defaultItem, short ring,
                     short buttons) {
  DialogPtr q = GetNewDialog(id, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!q) return 0;
  tbsf::SetItemString(q, textItem, text);
  FitTextItem(q, textItem, text.substr(0, 255));
  SetDialogDefaultItem(q, defaultItem);
  SetDialogCancelItem(q, defaultItem);
  tbsf::InstallDefaultRing(q, ring);
  tbsf::PlaceKitDialog(q, Point{-1, -1});
  ShowWindow(q);
  SelectWindow(q);
  short item = 0;
  while (item < 1 || item > buttons) ModalDialog(nullptr, &item);
  DisposeDialog(q);
  return item;
}

// "Replace the existing file?": true for Replace.
bool AskReplace(const std::string &name) {
  return RunKitQuestion(kReplaceDialogID, kReplaceText, "\xD2" + name + "\xD3 already exists. Do you want to replace it?",
                        kReplaceCancel, kReplaceRing, 2) == kReplaceReplace;
}

// Says why the save chooser cannot save as path, the reason first: "The
// folder cannot be used (No such file or directory). Cannot save as path."
// A path too long for the alert's text loses its middle.  Answered OK.
void TellRefusal(const std::string &reason, const std::string &path) {
  const std::string lead = reason + ". Cannot save as ";
  std::string shown = path;
  const size_t room = lead.size() + 1 < 255 ? 255 - lead.size() - 1 : 0;
  if (shown.size() > room && room > 8) {
    const size_t head = (room - 1) / 3;
    shown = shown.substr(0, head) + "\xC9" + shown.substr(shown.size() - (room - 1 - head));
  }
  const std::string text = lead + shown + ".";
  tbhost::NoteChooserRefusal(text);
  RunKitQuestion(kRefusalDialogID, kRefusalText, text, kRefusalOK, kRefusalRing, 1);
}

// Why a name that exists cannot be saved over ("" when it can): it is no
// regular file, nor a link to one.  A save renames its new file over the
// name: a pipe or device there would become a plain file.
std::string NotAFileReason(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "" : std::string("It cannot be reached (") + strerror(errno) + ")";
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return "";
  const char *what = S_ISFIFO(st.st_mode)                          ? "a named pipe"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                        ? "a socket"
                                                                   : "something else";
  return std::string("It is ") + what + ", not a regular file";
}

void Answer(SFReply *reply, const std::string &folder, const std::string &name) {
  short vol = 0;
  long dir = 0;
  UnixFolderToIDs(folder.c_str(), &vol, &dir);
  reply->good = true;
  reply->copy = false;
  reply->fType = tbfiles::TypeOfFileName(name.data(), name.size());
  reply->vRefNum = tbfiles::WorkingDirectoryOf(vol, dir);
  reply->version = 0;
  reply->fName[0] = UInt8(name.size());
  memcpy(reply->fName + 1, name.data(), name.size());
  sfSaveDisk = short(-vol);
  curDirStore = dir;
}

// The file to save at path, when it can be one: its folder exists and its
// name fits; an existing file only when the user agrees to replace it.  A
// path refused for what it is (not by the user) is said, with the reason.
bool AcceptSaveTarget(const std::string &path, std::string *folder, std::string *name) {
  size_t slash = path.find_last_of('/');
  *folder = slash == 0 ? "/" : path.substr(0, slash);
  *name = path.substr(slash + 1);
  std::string reason;
  struct stat st;
  if (name->empty() || *name == "." || *name == "..")
    reason = "No file name is given";
  else if (name->size() > 63)
    reason = "The name is longer than 63 characters";
  else if (stat(folder->c_str(), &st) != 0)
    reason = std::string("The folder cannot be used (") + strerror(errno) + ")";
  else if (!S_ISDIR(st.st_mode))
    reason = std::string("The folder cannot be used (") + strerror(ENOTDIR) + ")";
  else
    reason = NotAFileReason(path);
  if (!reason.empty()) {
    TellRefusal(reason, path);
    return false;
  }
  *folder = Canonical(*folder);
  if (IsRegularFile(Join(*folder, *name))) return AskReplace(*name);
  return !IsFolder(Join(*folder, *name));
}

// Open or Save (button, Return, double click).  True when the chooser ends.
bool Act(Chooser &c, SFReply *reply) {
  std::string typed = tbsf::ItemText(c.d, kNameItem);
  if (!typed.empty()) {
    std::string path = Resolve(c.folder, typed);
    if (IsFolder(path)) {
      if (EnterFolder(c, path)) tbsf::SetItemString(c.d, kNameItem, "");
      return false;
    }
    if (!c.save) {
      if (!IsRegularFile(path)) {
        SysBeep(1);
        return false;
      }
      std::string full = Canonical(path);
      size_t slash = full.find_last_of('/');
      std::string name = full.substr(slash + 1);
      if (name.size() > 63) {
        SysBeep(1);
        return false;
      }
      Answer(reply, slash == 0 ? "/" : full.substr(0, slash), name);
      return true;
    }
    std::string folder, name;
    if (!AcceptSaveTarget(path, &folder, &name)) return false;  // said, or the user kept the file
    Answer(reply, folder, name);
    return true;
  }
  if (c.selected < 0 || c.selected >= int(c.entries.size())) {
    SysBeep(1);
    return false;
  }
  const tbsf::ChooserEntry e = c.entries[size_t(c.selected)];
  if (e.folder) {
    EnterFolder(c, Join(c.folder, e.name));
    return false;
  }
  if (c.save) {
    SysBeep(1);  // a name to save under goes into the field
    return false;
  }
  Answer(reply, c.folder, e.name);
  return true;
}

// Clicks and arrow keys in the list; everything else goes to the Dialog Manager.
Boolean ChooserFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  Chooser &c = *running;
  if (e->what == mouseDown) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(d);
    Point pt = e->where;
    GlobalToLocal(&pt);
    SetPort(saved);
    WindowPtr w = nullptr;
    if (FindWindow(e->where, &w) != inContent || w != d) return false;
    Rect inner = c.list;
    InsetRect(&inner, 1, 1);
    if (!PtInRect(pt, &inner)) return false;
    int row = c.top + (pt.v - inner.top) / kRowHeight;
    if (row >= int(c.entries.size())) return true;
    bool twice = row == c.lastClickRow && e->when - c.lastClickTicks <= GetDoubleClickInterval();
    c.lastClickRow = row;
    c.lastClickTicks = e->when;
    if (!c.save) tbsf::SetItemString(d, kNameItem, "");
    Select(c, row);
    *itemHit = 0;
    if (twice) {
      c.lastClickRow = -1;
      // A folder opens in place; a file is chosen as by the default button
      // (the save chooser has just put its name in the field).
      if (c.entries[size_t(row)].folder) EnterFolder(c, Join(c.folder, c.entries[size_t(row)].name));
      else *itemHit = kOpenItem;
    }
    return true;
  }
  if (e->what == keyDown || e->what == autoKey) {
    UInt8 ch = UInt8(e->message & charCodeMask);
    if (ch == kUpArrow || ch == kDownArrow) {
      Select(c, c.selected < 0 ? 0 : c.selected + (ch == kUpArrow ? -1 : 1));
      *itemHit = 0;
      return true;
    }
  }
  return false;
}

bool Headless() { return tbhost::CurrentHost() == tbhost::HeadlessHost(); }

// A scripted answer of the headless host, checked as the dialog would.
void AnswerScripted(const std::string &path, bool save, short numTypes, ConstSFTypeListPtr types, SFReply *reply) {
  if (path.empty()) return;
  std::string full = path[0] == '/' ? path : Resolve(Canonical("."), path);
  if (save) {
    std::string folder, name;
    if (AcceptSaveTarget(full, &folder, &name)) Answer(reply, folder, name);
    else fprintf(stderr, "headless: the save chooser cannot save as %s\n", path.c_str());
    return;
  }
  size_t slash = full.find_last_of('/');
  std::string name = full.substr(slash + 1);
  if (!IsRegularFile(full) || name.size() > 63 || name[0] == '.' || !tbsf::PassesTypes(name, numTypes, types)) {
    fprintf(stderr, "headless: the open chooser does not offer %s\n", path.c_str());
    return;
  }
  Answer(reply, Canonical(slash == 0 ? "/" : full.substr(0, slash)), name);
}

std::string StartFolder() {
  std::string folder;
  if (curDirStore != 0 && tbfiles::FolderOfIDs(short(-sfSaveDisk), SInt32(curDirStore), &folder)) return folder;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("/");
}

void RunChooser(Point where, ConstStr255Param prompt, ConstStr255Param origName, bool save, short numTypes,
                ConstSFTypeListPtr typeList, SFReply *reply) {
  memset(reply, 0, sizeof *reply);
  if (save)
    tbhost::NoteOfferedSaveName(origName ? std::string(reinterpret_cast<const char *>(origName + 1), origName[0])
                                         : std::string());
  std::string scripted;
  bool cancel = false;
  if (tbhost::TakeFileAnswer(&scripted, &cancel)) {
    if (!cancel) AnswerScripted(scripted, save, numTypes, typeList, reply);
    return;
  }
  GrafPtr savedPort;
  GetPort(&savedPort);
  DialogPtr d = GetNewDialog(save ? kPutDialogID : kGetDialogID, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return;
  Chooser c = {d, save, numTypes, typeList, "", {}, -1, 0, nullptr, {0, 0, 0, 0}, 0, -1};
  Chooser *outer = running;
  running = &c;
  short type;
  Handle h;
  GetDialogItem(d, kScrollItem, &type, &h, &c.list);
  c.scroll = reinterpret_cast<ControlHandle>(h);
  SetControlAction(c.scroll, ScrollAction);
  c.list = tbsf::ItemRect(d, kListItem);
  tbsf::InstallUserProc(d, kListItem, DrawList);
  if (prompt) tbsf::SetItemString(d, kPromptItem, std::string(reinterpret_cast<const char *>(prompt + 1), prompt[0]));
  if (save) {
    static const unsigned char kSave[] = {4, 'S', 'a', 'v', 'e'};
    Rect r;
    GetDialogItem(d, kOpenItem, &type, &h, &r);
    SetControlTitle(reinterpret_cast<ControlHandle>(h), kSave);
    tbsf::SetItemString(d, kNameLabelItem, "Save as:");
    if (origName)
      tbsf::SetItemString(d, kNameItem, std::string(reinterpret_cast<const char *>(origName + 1), origName[0]));
  }
  SelectDialogItemText(d, kNameItem, 0, 32767);
  tbsf::InstallDefaultRing(d, kRingItem);
  SetPort(d);
  tbsf::PlaceKitDialog(d, where);
  if (!EnterFolder(c, StartFolder())) EnterFolder(c, "/");
  ShowWindow(d);
  SelectWindow(d);
  for (;;) {
    short item = 0;
    int unanswered = HeadlessUnansweredCount();
    ModalDialog(ChooserFilter, &item);
    if (item == kCancelItem) break;
    if (item == kUpItem) {
      size_t slash = c.folder.find_last_of('/');
      EnterFolder(c, slash == 0 ? "/" : c.folder.substr(0, slash));
    } else if (item == kScrollItem) {
      ScrollTo(c, GetControlValue(c.scroll));
    } else if (item == kNameItem && !save && c.selected >= 0) {
      // Typing takes over from the list.
      c.selected = -1;
      Redraw(c);
    } else if (item == kOpenItem) {
      if (Act(c, reply)) break;
      // Headless with nothing scripted: the chooser would wait for ever.
      if (Headless() && HeadlessUnansweredCount() > unanswered) break;
    }
  }
  if (!reply->good) {
    short vol = 0;
    long dir = 0;
    if (UnixFolderToIDs(c.folder.c_str(), &vol, &dir) == noErr) {
      sfSaveDisk = short(-vol);
      curDirStore = dir;
    }
  }
  running = outer;
  DisposeDialog(d);
  SetPort(savedPort);
}

}  // namespace

namespace {

void DrawDefaultRing(DialogPtr d, short item) {
  Rect r = tbsf::ItemRect(d, item);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  PenSize(3, 3);
  FrameRoundRect(&r, 16, 16);
  SetPenState(&pen);
  SetPort(saved);
}

}  // namespace

namespace tbsf {

void InstallDefaultRing(DialogPtr d, short ring) { InstallUserProc(d, ring, DrawDefaultRing); }

void InstallUserProc(DialogPtr d, short item, UserItemProcPtr proc) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  SetDialogItem(d, item, type, reinterpret_cast<Handle>(proc), &r);
}

Rect ItemRect(DialogPtr d, short item) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  return r;
}

void PlaceKitDialog(DialogPtr d, Point where) {
  Rect bounds = d->portRect;
  short width = short(bounds.right - bounds.left), height = short(bounds.bottom - bounds.top);
  Rect screen = qd.screenBits.bounds;
  short h = where.h, v = where.v;
  if (h < 0 || v < 0) {
    h = short((screen.right - screen.left - width) / 2);
    v = short((screen.bottom - screen.top - height) / 3);
  }
  h = short(std::max<int>(screen.left, std::min<int>(h, screen.right - width)));
  v = short(std::max<int>(screen.top + 20, std::min<int>(v, screen.bottom - height)));
  MoveWindow(d, h, v, false);
}

std::string ItemText(DialogPtr d, short item) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  Str255 s;
  GetDialogItemText(h, s);
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

void SetItemString(DialogPtr d, short item, const std::string &text) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  Str255 s;
  s[0] = UInt8(std::min<size_t>(text.size(), 255));
  memcpy(s + 1, text.data(), s[0]);
  SetDialogItemText(h, s);
}

}  // namespace tbsf

void SFGetFile(Point where, ConstStr255Param prompt, FileFilterUPP, short numTypes, ConstSFTypeListPtr typeList,
               DlgHookUPP, SFReply *reply) {
  if (reply) RunChooser(where, prompt, nullptr, false, numTypes, typeList, reply);
}

void SFPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, DlgHookUPP, SFReply *reply) {
  if (reply) RunChooser(where, prompt, origName, true, -1, nullptr, reply);
}

long LMGetCurDirStore() { return curDirStore; }
void LMSetCurDirStore(long dirID) { curDirStore = dirID; }
short LMGetSFSaveDisk() { return sfSaveDisk; }
void LMSetSFSaveDisk(short negatedVRefNum) { sfSaveDisk = negatedVRefNum; }
