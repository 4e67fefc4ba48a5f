// The program's own files in the user folder.
#include "model/userfiles.h"
#include <strings.h>
#include <cctype>
#include <cstring>

namespace {

// Files of fixed name, and the matrix folder.
const char *const kFixedNames[] = {
    "Default.prf", "recfiles.ini", "new_qorta",   "newqorta.gz", "tmpunzip.pdb", "tempfile.asc",         "user.htm",
    "temp-000.htm", "bestfit.txt", "bestfit.tmp", "tmpsrf.bin",  "_merge_.pdb",  "qorta_cnct_merge.tmp", "matrix",
};

// Files numbered in the run: stem, a number, suffix.  The run removes them at quit.
const struct {
  const char *stem, *suffix;
} kNumberedNames[] = {
    {"inputlog", ".txt"},
    {"AlignPrv", ".txt"},
    {"error_list", ".txt"},
    {"_loops_", ""},
};

// Files whose name begins so: the gzip files a load unpacks into the user folder,
// the private triangle files of a molecular surface.
const char *const kPrefixes[] = {"celvane-unpacked-", "celvane-tmpsrf."};

bool BeginsWith(const char *name, const char *prefix) { return strncasecmp(name, prefix, strlen(prefix)) == 0; }

// name is at a run of digits (at least one) followed by suffix and the end.
bool DigitsThen(const char *at, const char *suffix) {
  const char *p = at;
  while (isdigit((unsigned char)*p)) p++;
  return p > at && strcasecmp(p, suffix) == 0;
}

}  // namespace

bool IsProgramFileName(const char *name) {
  if (!name[0] || name[0] == '.') return true;
  for (const char *fixed : kFixedNames)
    if (strcasecmp(name, fixed) == 0) return true;
  for (const auto &n : kNumberedNames)
    if (BeginsWith(name, n.stem) && DigitsThen(name + strlen(n.stem), n.suffix)) return true;
  for (const char *prefix : kPrefixes)
    if (BeginsWith(name, prefix)) return true;
  // Energy reports: the layer name, ".E" and a number, all removed at quit when
  // the name ends in ".E".
  const char *e = strrchr(name, '.');
  return e && (e[1] == 'E' || e[1] == 'e') && (e[2] == 0 || DigitsThen(e + 2, ""));
}
