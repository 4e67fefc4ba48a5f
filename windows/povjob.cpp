// The POV-Ray job dialog: the scene's file name, the picture size,
// antialiasing and stereo; the scene's path inside the POV-Ray folder.
#include <cstdio>
#include <cstring>
#include <string>
#include "display/povscene.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/dialogkit.h"

constexpr short kPovJobDialog = 201;
enum { kPovRender = 1, kPovCancel = 2, kPovSave = 4, kPovName = 5, kPovWidth = 6, kPovHeight = 7,
       kPovAntialias = 8, kPovStereo = 9 };
constexpr long kLargestPicture = 16384;  // pixels on either side

static void TogglePovCheck(DialogPtr d, short item) {
  if (item == kPovAntialias || item == kPovStereo) SetItemValue(d, item, short(!GetItemValue(d, item)));
}

// A picture size from its field; the old size when the field holds none.
static uint16_t PictureSize(DialogPtr d, short item, uint16_t old) {
  char text[32];
  GetItemText(d, item, text, sizeof text);
  if (!*text) return old;
  long n = GetItemInt(d, item);
  return n >= 1 && n <= kLargestPicture ? uint16_t(n) : old;
}

short AskPovJob(const char *jobName) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(kPovJobDialog, &run);
  if (!d) return 0;
  SetItemText(d, kPovName, jobName ? jobName : povJobFileName);
  SetItemInt(povWidth, d, kPovWidth);
  SetItemInt(povHeight, d, kPovHeight);
  SetItemValue(d, kPovAntialias, povAntialias);
  SetItemValue(d, kPovStereo, povStereo);
  SelectDialogItemText(d, kPovName, 0, 32767);
  ShowWindow(d);
  short hit;
  do hit = RunDialogUntil(d, nullptr, kPovSave, TogglePovCheck);
  while (hit != kPovRender && hit != kPovCancel && hit != kPovSave);
  if (hit != kPovCancel) {
    povWidth = PictureSize(d, kPovWidth, povWidth);
    povHeight = PictureSize(d, kPovHeight, povHeight);
    povAntialias = uint8_t(GetItemValue(d, kPovAntialias));
    povStereo = uint8_t(GetItemValue(d, kPovStereo));
    char name[sizeof povJobFileName - 8];
    GetItemText(d, kPovName, name, sizeof name);
    // The name stays a name inside the POV-Ray folder.
    for (char *c = name; *c; c++)
      if (*c == '/') *c = '_';
    snprintf(povJobFileName, sizeof povJobFileName, "%s", name);
    ReplaceExtension(povJobFileName, ".pov");
    std::string path = std::string(povPath) + "/" + povJobFileName;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  }
  EndDialogRun(&run);
  return hit == kPovCancel ? 0 : hit;
}
