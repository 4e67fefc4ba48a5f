// Stand-in for the extension-block reader until it lands: passes the block
// over, honouring only the "QORTAE" record that starts the next layer of a
// project file.
#include <cstring>
#include "model/extension.h"
#include "model/pdbread.h"
#include "model/textutil.h"

void ReadExtensionBlock(short, FILE *f, char *buf, bool) {
  do {
    if (strncmp(buf, "QORTAE", 6) == 0) {
      reader.anotherModel = true;
      reader.nextModelOffset = ftell(f);
      return;
    }
    if (strncmp(buf, "QORTA", 5) != 0) return;
  } while (!ReadPDBLine(f, buf));
}
