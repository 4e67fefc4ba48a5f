// What a chooser lists for a folder, filtered by the type list.
#include "toolbox/standardfile/sf_internal.h"
#include "toolbox/files/files_internal.h"
#include "toolbox/quickdraw/macroman.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace tbsf {

bool PassesTypes(const std::string &name, short numTypes, ConstSFTypeListPtr typeList) {
  // A missing list or a count of zero or less means no filter, so the name is not even looked up.
  if (numTypes <= 0 || !typeList) return true;
  OSType type = tbfiles::TypeOfFileName(name.data(), name.size());
  // An SFTypeList has room for four types, so a larger count is cut off there instead of reading
  // past its end.
  for (short i = 0; i < numTypes && i < 4; i++)
    if (typeList[i] == type) return true;
  return false;
}

std::string DisplayName(const std::string &name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    UInt8 c = UInt8(name[i]);
    uint32_t cp;
    // The lead byte gives the sequence length. A stray continuation byte gives 0, and the whole
    // name then goes back undecoded.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!n || i + n > name.size()) return name;
    // The mask strips the length bits: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 makes E9, the code
    // point of é.
    cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; k++) {
      UInt8 t = UInt8(name[i + k]);
      if ((t & 0xC0) != 0x80) return name;
      cp = cp << 6 | (t & 0x3F);
    }
    i += n;
    if (cp < 0x80) {
      out += char(cp);
      continue;
    }
    int mac = -1;
    for (int k = 0; k < 128 && mac < 0; k++)
      if (kMacRomanHigh[k] == cp) mac = 0x80 + k;
    if (mac < 0) return name;
    out += char(mac);
  }
  return out;
}

bool ListFolder(const std::string &folder, short numTypes, ConstSFTypeListPtr typeList,
                std::vector<ChooserEntry> *entries) {
  entries->clear();
  DIR *d = opendir(folder.c_str());
  if (!d) return false;
  while (struct dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || name.size() > 63) continue;
    struct stat st;
    // The root already ends in a slash, so none is added there.
    std::string path = folder + (folder == "/" ? "" : "/") + name;
    // stat follows links, so a link to a folder is listed as a folder.
    if (stat(path.c_str(), &st) != 0) continue;  // a dangling link
    if (S_ISDIR(st.st_mode)) entries->push_back({name, true});
    else if (S_ISREG(st.st_mode) && PassesTypes(name, numTypes, typeList)) entries->push_back({name, false});
  }
  closedir(d);
  std::sort(entries->begin(), entries->end(), [](const ChooserEntry &a, const ChooserEntry &b) {
    if (a.folder != b.folder) return a.folder;
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    // Names that differ just in case fall back to byte order, which keeps the list independent of
    // the order readdir gives.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return true;
}

}  // namespace tbsf
