// Standard File internals: the entries a chooser lists for a folder, and
// what the kit's own dialogs (choosers, colour picker) share.
#pragma once
#include "StandardFile.h"

#include <string>
#include <vector>

namespace tbsf {

struct ChooserEntry {
  std::string name;  // the Unix name's bytes
  bool folder;
};

// Does a file of this name pass the open chooser's type list?
bool PassesTypes(const std::string &name, short numTypes, ConstSFTypeListPtr typeList);
// The folder's entries: sub-folders first, then the regular files that pass
// the type list (every file when numTypes <= 0), each group sorted without
// regard to case.  Hidden names (a leading '.') and names too long for an
// FSSpec are left out.  False when the folder cannot be read.
bool ListFolder(const std::string &folder, short numTypes, ConstSFTypeListPtr typeList,
                std::vector<ChooserEntry> *entries);

// Moves an invisible dialog to where (its top-left, global), or centred
// across the screen and a third down when a coordinate is negative.
void PlaceKitDialog(DialogPtr d, Point where);
// Makes user item `ring` draw the bold ring of the default button around it.
void InstallDefaultRing(DialogPtr d, short ring);
// A user item's drawing procedure, and an item's rectangle.
void InstallUserProc(DialogPtr d, short item, UserItemProcPtr proc);
Rect ItemRect(DialogPtr d, short item);
// A Unix name as QuickDraw draws it: UTF-8 made Mac Roman where every
// character has a Mac Roman one, else the bytes as they are.
std::string DisplayName(const std::string &unixName);
// Item texts as C++ strings (Mac Roman bytes).
std::string ItemText(DialogPtr d, short item);
void SetItemString(DialogPtr d, short item, const std::string &text);

}  // namespace tbsf
