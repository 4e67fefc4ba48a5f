// Text windows: opening a file (gzip unpacked, kind from its first line, the
// line offsets indexed), the window and its scroll bar, drawing the visible
// lines in the colours of their record types, scrolling and closing.
#include "windows/textwindows.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "Controls.h"
#include "Events.h"
#include "Menus.h"
#include "QuickdrawResources.h"
#include "TextUtils.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Windows.h"
#include "building/loopsearch.h"
#include "building/peptidefit.h"
#include "building/sidechainfix.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

TextFile textFiles[kTextWindowCount];
uint16_t resultLineWidth = 0;
void (*loopListOpened)(short slot);

namespace {

constexpr short kMonaco = 4;
constexpr short kCharWidth = 7;       // pixels the window gives a character
constexpr short kScrollBarWidth = 16;

const RGBColor kBlack = {0, 0, 0};
const RGBColor kRed = {0xFFFF, 0, 0};
const RGBColor kLightBlue = {16000, 21000, 0xFFFF};
const RGBColor kDarkGrey = {0x6666, 0x6666, 0x6666};
const RGBColor kOrange = {0xFFFF, 32768, 0};

bool IsLoopKind(int16_t kind) { return kind == kTextPhiPsiLoops || kind == kTextDatabaseLoops; }

void DrawLoopHeader(const TextFile &t, short width);

bool ValidSlot(short slot) { return slot >= 0 && slot < kTextWindowCount; }

void ForgetFile(TextFile *t) {
  if (t->file) fclose(t->file);
  free(t->offsets);
  memset(t, 0, sizeof *t);
}

// The space group a "#SYMOP" window looks for: the layer's number, or the
// symbol of its CRYST1 line (characters 56 to 66 without blanks).
void WantedSpaceGroup(int *number, char *symbol, size_t size) {
  *number = 0;
  symbol[0] = 0;
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  const Layer &l = layerTable[controlLayer];
  *number = l.spaceGroup;
  if (*number != 0 || !l.cryst1[0]) return;
  size_t n = 0, len = strlen(l.cryst1);
  for (size_t i = 55; i < 66 && i < len && n + 1 < size; i++)
    if (l.cryst1[i] != ' ') symbol[n++] = l.cryst1[i];
  symbol[n] = 0;
}

void CreateTextWindow(short slot) {
  WindowSlot &s = textWindows[slot];
  TextFile &t = textFiles[slot];
  short columns = TextWindowColumns(&t);
  if (IsLoopKind(t.kind) && t.count > 0) {
    // Lines are shown up to their '!' (the ratings after it are in the header).
    char line[kLineSize];
    resultLineWidth = kLineSize - 1;
    ReadTextWindowLine(&t, t.count > 6 ? 6 : t.count - 1, line);
    if (const char *mark = strchr(line, '!')) {
      resultLineWidth = uint16_t(mark - line);
      columns = short(resultLineWidth + 21);
    }
  }
  int width = kCharWidth * columns + 25;
  if (width > screenWidth - 20) width = screenWidth - 20;
  // At its default place a wide window keeps its step from the others and
  // is cut at the screen's right edge, its frame and scroll bar on it.
  Rect widths;
  GetWindowStructureWidths(nullptr, &widths);
  if (AtDefaultPlace(s) && screenWidth > 0 && s.savedLeft + width + widths.right > screenWidth)
    width = screenWidth - s.savedLeft - widths.right;
  if (width < 90) width = 90;
  // The window opens below the menu bar and keeps a title bar on the screen.
  const short lowest = short(GetMBarHeight() + kTitleBarHeight);
  short top = s.savedTop < lowest ? short(lowest + s.savedTop) : s.savedTop;
  const int lines = kTextLineHeight * (t.count + 5);
  auto heightAt = [&](short at) {
    const int fits = screenHeight - at - 50;
    return lines > fits ? (fits < 50 ? 50 : fits) : (lines < 50 ? 50 : lines);
  };
  short left = s.savedLeft;
  if (AtDefaultPlace(s)) {
    // Off the tool window, whose prompt line shows results and requests, the
    // Control Panel's header and the auxiliary windows, and where the screen
    // has room off the reports too; each further window a step lower (the
    // logs of loads step down one over another).  Where the auxiliary
    // windows fill the room it covers them, then the panel's header, before
    // the tool window: shorter below it rather than over its buttons.
    constexpr int kClear = kClearOfToolWindow | kClearOfPanelHeader | kClearOfInfoWindows;
    const int clearOf[] = {kClear | kClearOfReports, kClear, kClearOfToolWindow | kClearOfPanelHeader,
                           kClearOfToolWindow};
    const short first = TopClearOfWindows(nullptr, s.savedLeft, lowest, short(width), short(heightAt(lowest)), kClear);
    const short stepped = short(first + 16 * slot);
    top = PlaceClearOfWindows(nullptr, &left, stepped, short(width), short(heightAt(stepped)), 50, clearOf, 4);
  }
  // A place kept from another screen is brought back onto this one.
  const Rect bounds = FitOnScreen(nullptr, Rect{top, left, short(top + heightAt(top)), short(left + width)}, 90, 50);
  width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  s.rect = {0, 0, short(height), short(width)};
  int visible = height / kTextLineHeight - (IsLoopKind(t.kind) ? 4 : 0);
  s.visibleRows = uint16_t(visible < 1 ? 1 : visible);
  Str255 title;
  CopyCStringToPascal(pathBuffer, title);
  s.window = NewCWindow(nullptr, &bounds, title, false, documentProc, (WindowPtr)-1, true, 0);
  if (!s.window) return;
  NoteWindowFrame(s.window);
  Rect bar = {-1, short(width - 15), short(height - 14), short(width + 1)};
  s.vScroll = NewControl(s.window, &bar, PSTR(""), true, 0, 0, 100, scrollBarProc, 0);
  ShowWindow(s.window);
  SetTextScrollRange(slot);
}

// The scroll bar stands at the first visible line, in ten-thousandths.
void SyncScrollBar(short slot) {
  const TextFile &t = textFiles[slot];
  ControlHandle bar = textWindows[slot].vScroll;
  if (!bar) return;
  SetControlValue(bar, t.largestFirst > 0 ? short(long(t.firstVisible) * 10000 / t.largestFirst) : 0);
}

// The slot whose scroll bar is being tracked.
short trackedSlot = -1;

void TextScrollAction(ControlHandle control, short part) {
  if (!ValidSlot(trackedSlot)) return;
  const short visible = short(textWindows[trackedSlot].visibleRows);
  short step = 0;
  switch (part) {
    case inUpButton: step = -1; break;
    case inDownButton: step = 1; break;
    case inPageUp: step = short(-visible); break;
    case inPageDown: step = visible; break;
    default: return;
  }
  (void)control;
  ScrollTextWindowLines(trackedSlot, step);
}

}  // namespace

int16_t TextKindOfLine(const char *line) {
  if (strncmp(line, "#Loop", 5) == 0) return kTextDatabaseLoops;
  if (strncmp(line, "#LOOP", 5) == 0) return kTextPhiPsiLoops;
  if (strncmp(line, "#SYMOP", 6) == 0) return kTextSymmetry;
  if (strncmp(line, "#FRAGMENTS", 10) == 0) return kTextFragments;
  return kTextPlain;
}

void TextLineColour(const char *line, RGBColor *colour, short *skip) {
  *skip = 0;
  *colour = kBlack;
  if (strncmp(line, "HELI", 4) == 0 || strncmp(line, "CRYST", 5) == 0) *colour = kRed;
  else if (strncmp(line, "HEAD", 4) == 0 || strncmp(line, "SEQR", 4) == 0) *colour = kLightBlue;
  else if (strncmp(line, "ATOM", 4) == 0) *colour = kDarkGrey;
  else if (strncmp(line, "SHEE", 4) == 0) *colour = kOrange;
  else if (strncmp(line, "REMA", 4) == 0 && strlen(line) >= 15 && strncmp(line + 11, "RESO", 4) == 0) *colour = kRed;
  else if (line[0] == '/') {
    *colour = kRed;
    *skip = 1;
  } else if (line[0] == '|') {
    *colour = kLightBlue;
    *skip = 1;
  }
}

namespace {

// Indexes f from where it stands (a loop list's results follow its header).
short IndexLinesFromHere(FILE *f, int32_t block, int32_t **offsets, int32_t *count) {
  *count = 0;
  if (block < 2) block = 2;
  int32_t capacity = block;
  int32_t *table = (int32_t *)malloc(size_t(capacity) * sizeof(int32_t));
  *offsets = table;
  if (!table) return 1;
  short result = 0;
  long pos = ftell(f);
  if (pos < 0) pos = 0;
  int c = getc(f);
  while (c != EOF) {
    // Room for this line's start and the end entry after it.
    if (*count + 2 > capacity) {
      int32_t *grown = (int32_t *)realloc(table, size_t(capacity + block) * sizeof(int32_t));
      if (!grown) {
        result = 1;
        break;
      }
      table = grown;
      *offsets = table;
      capacity += block;
    }
    table[(*count)++] = int32_t(pos);
    while (c != EOF && c != '\n' && c != '\r') {
      pos++;
      c = getc(f);
    }
    if (c == '\r') {
      pos++;
      c = getc(f);
      if (c == '\n') {
        pos++;
        c = getc(f);
      }
    } else if (c == '\n') {
      pos++;
      c = getc(f);
    }
  }
  table[*count] = int32_t(pos);
  // Cut to the lines read and the end entry.
  if (int32_t *cut = (int32_t *)realloc(table, size_t(*count + 1) * sizeof(int32_t))) *offsets = cut;
  return result;
}

}  // namespace

short IndexTextLines(FILE *f, int32_t block, int32_t **offsets, int32_t *count) {
  rewind(f);
  return IndexLinesFromHere(f, block, offsets, count);
}

short ReadTextWindowLine(const TextFile *t, int32_t line, char *buf) {
  buf[0] = 0;
  if (!t->file || !t->offsets || line < 0 || line >= t->count) return 1;
  // Up to the line's end, not the next offset: a sorted loop list's lines
  // no longer follow one another.
  long length = long(t->offsets[t->count]) - t->offsets[line];
  if (length < 0) length = 0;
  if (length > kLineSize - 1) length = kLineSize - 1;
  // Read at the line's place without moving the stream: a seek on it costs
  // a system call to learn where it stands and a refill of its whole buffer
  // for each line, and every line a list holds is read at each sort.  What
  // the program writes into the file is flushed at once.
  const ssize_t got = pread(fileno(t->file), buf, size_t(length), off_t(t->offsets[line]));
  if (got < 0) return 1;
  buf[got] = 0;
  // The line ends at its first line break (or a NUL in it).
  buf[strcspn(buf, "\r\n")] = 0;
  return 0;
}

short TextWindowColumns(const TextFile *t) {
  if (t->kind == kTextFragments) return short(resultLineWidth + 46);
  if (t->kind != kTextPlain && t->kind != kTextSymmetry && !IsLoopKind(t->kind)) return 36;
  int w = 2;
  const int32_t first = t->count <= 100 ? 0 : 5;
  const int32_t last = t->count < 1000 ? t->count : 1000;
  for (int32_t i = first; i < last; i++) {
    int32_t n = t->offsets[i + 1] - t->offsets[i];
    if (n > w) w = n;
  }
  // A line longer than the line buffer is drawn cut to it.
  if (w > kLineSize - 1) w = kLineSize - 1;
  return short(w);
}

int32_t FindSpaceGroupLine(const TextFile *t, int number, const char *symbol) {
  const size_t symbolLength = strlen(symbol);
  if (number == 0 && symbolLength == 0) return -1;
  char line[kLineSize];
  for (int32_t i = 0; i < t->count; i++) {
    if (ReadTextWindowLine(t, i, line) || line[0] != '/') continue;
    if (number != 0) {
      if (atoi(line + 1) == number) return i;
      continue;
    }
    const char *p = line + 1;
    while (*p && !(*p >= 'A' && *p <= 'Z')) p++;
    if (*p && strncmp(p, symbol, symbolLength) == 0) return i;
  }
  return -1;
}

namespace {

// No text window left.  A command that may ask for many (a load of many
// files asks one for each) hears it once, when it is over; one that asks
// for a single window hears it at once, before what it says itself then.
short RefuseTextWindow(bool now) {
  constexpr char kNoneLeft[] = "Sorry can't open antother text window. Close some text windows first.";
  if (now) ShowMessage(kNoneLeft, false);
  else ShowMessageWhenIdle(kNoneLeft);
  return 1;
}

short OpenTextWindowSaying(unsigned short newCount, bool refuseNow, bool loadLog) {
  if (newCount > kTextWindowCount) return RefuseTextWindow(refuseNow);
  short slot = -1;
  for (short i = 0; i < kTextWindowCount && slot < 0; i++)
    if (!textWindows[i].window) slot = i;
  if (slot < 0) return RefuseTextWindow(refuseNow);
  TextFile &t = textFiles[slot];
  ForgetFile(&t);
  t.loadLog = loadLog;
  char message[kPathSize + 32];
  snprintf(message, sizeof message, "Can't open file:  %s", pathBuffer);
  t.file = OpenRegularFile(pathBuffer);
  if (!t.file) {
    ShowMessage(message, false);
    return 1;
  }
  char line[kLineSize];
  unsigned char magic[2] = {0, 0};
  size_t got = fread(magic, 1, 2, t.file);
  if (got == 2 && magic[0] == 0x1F && magic[1] == 0x8B) {
    fclose(t.file);
    t.file = nullptr;
    char packed[kPathSize];
    snprintf(packed, sizeof packed, "%s", pathBuffer);
    if (GunzipToFolder(packed, "tempfile.asc", true) != 0 || !(t.file = OpenRegularFile(pathBuffer))) {
      ShowMessage(message, false);
      ForgetFile(&t);
      return 1;
    }
  }
  rewind(t.file);
  if (ReadTextLine(t.file, line) != 0) line[0] = 0;
  t.kind = TextKindOfLine(line);
  loopSortKey = 0;
  if (t.kind == kTextFragments) {
    if (ReadFragmentHeader(line) == 0) {
      const int width = fragmentLength;
      resultLineWidth = uint16_t(width > kLineSize - 47 ? kLineSize - 47 : width);
    }
  }
  int32_t block = kTextOffsetBlock;
  if (IsLoopKind(t.kind)) {
    if (lastLayerIndex < 0) {
      ShowMessage("Sorry, you must open a pdb file before considering looking at loops", false);
      ForgetFile(&t);
      return 1;
    }
    // Applying a loop writes its ratings into its line.
    fclose(t.file);
    t.file = fopen(pathBuffer, "r+b");
    uint32_t found = 0;
    if (!t.file) ShowMessage(message, false);
    if (!t.file || OpenLoopResultFile(t.file, t.kind, &found) != 0) {
      ForgetFile(&t);
      return 1;
    }
    block = int32_t(found > 0x7FFFFFF ? 0x7FFFFFF : found);
  }
  ShowWatchCursor();
  int number = 0;
  char symbol[16];
  if (t.kind == kTextSymmetry) WantedSpaceGroup(&number, symbol, sizeof symbol);
  if (!IsLoopKind(t.kind)) rewind(t.file);
  if (IndexLinesFromHere(t.file, block, &t.offsets, &t.count) != 0) {
    if (!t.offsets) {
      InitCursor();
      ShowMessage("Not Enough Memory to read file", false);
      ForgetFile(&t);
      return 1;
    }
    ShowMessage("File too big to be fully read", false);
  }
  InitCursor();
  t.selected = t.count + 1;
  CreateTextWindow(slot);
  if (!textWindows[slot].window) {
    ForgetFile(&t);
    return 1;
  }
  if (IsLoopKind(t.kind) && loopListOpened) loopListOpened(slot);
  if (t.kind == kTextSymmetry) {
    int32_t found = FindSpaceGroupLine(&t, number, symbol);
    if (found >= 0) {
      t.firstVisible = found < t.largestFirst ? found : t.largestFirst;
      SyncScrollBar(slot);
      DrawTextWindow(slot, 0);
    } else {
      char text[160];
      snprintf(text, sizeof text,
               "Can't locate your space group in the file. you'll have to locate it yourself. %s", symbol);
      ShowMessage(text, false);
    }
  }
  return 0;
}

}  // namespace

short OpenTextWindow(unsigned short newCount) { return OpenTextWindowSaying(newCount, false, false); }

short OpenLoadLogWindow(unsigned short newCount) { return OpenTextWindowSaying(newCount, false, true); }

namespace {

short OpenTextWindowOnPath(const char *path, bool refuseNow) {
  // path may be pathBuffer itself.
  char wanted[kPathSize], saved[kPathSize];
  snprintf(wanted, sizeof wanted, "%s", path);
  snprintf(saved, sizeof saved, "%s", pathBuffer);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", wanted);
  textWindowCount++;
  short failed = OpenTextWindowSaying(uint16_t(textWindowCount), refuseNow, false);
  if (failed) textWindowCount--;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
  return failed;
}

}  // namespace

short OpenTextWindow(const char *path) { return OpenTextWindowOnPath(path, true); }

short OpenTextWindowOfSeries(const char *path) { return OpenTextWindowOnPath(path, false); }

void CloseTextWindow(short slot) {
  if (!ValidSlot(slot)) return;
  ForgetFile(&textFiles[slot]);
  if (!textWindows[slot].window) return;
  DisposeWindowRef(&textWindows[slot]);
  if (textWindowCount > 0) textWindowCount--;
}

void CloseLoopResultWindows() {
  for (short i = 0; i < kTextWindowCount; i++)
    if (textWindows[i].window && IsLoopKind(textFiles[i].kind)) CloseTextWindow(i);
}

short TextWindowSlot(WindowPtr window) {
  if (!window) return -1;
  for (short i = 0; i < kTextWindowCount; i++)
    if (textWindows[i].window == window) return i;
  return -1;
}

void SetTextScrollRange(short slot) {
  if (!ValidSlot(slot) || !textWindows[slot].window) return;
  TextFile &t = textFiles[slot];
  const int32_t visible = textWindows[slot].visibleRows;
  t.firstVisible = 0;
  t.largestFirst = t.count > visible ? t.count - visible : 0;
  if (ControlHandle bar = textWindows[slot].vScroll) {
    SetControlMinimum(bar, 0);
    SetControlMaximum(bar, t.largestFirst > 0 ? 10000 : 0);
    SetControlValue(bar, 0);
  }
}

void DrawTextWindow(short slot, short lineDelta) {
  if (!ValidSlot(slot) || !textWindows[slot].window) return;
  WindowSlot &s = textWindows[slot];
  const TextFile &t = textFiles[slot];
  GrafPtr before;
  GetPort(&before);
  SetPort(s.window);
  RGBColor savedColour;
  GetForeColor(&savedColour);
  TextFont(kMonaco);
  TextSize(9);
  const short width = short(s.window->portRect.right - s.window->portRect.left);
  const short height = short(s.window->portRect.bottom - s.window->portRect.top);
  const short top = IsLoopKind(t.kind) ? kLoopHeaderHeight : 0;
  const int visible = s.visibleRows;
  int from = 0, to = visible;
  if (lineDelta > 0) to = lineDelta < visible ? lineDelta : visible;
  if (lineDelta < 0) from = visible + lineDelta > 0 ? visible + lineDelta : 0;
  short cut = kLineSize - 1;
  if (t.kind == kTextFragments) cut = short(resultLineWidth + 46);
  if (IsLoopKind(t.kind)) {
    DrawLoopHeader(t, width);
    cut = short(resultLineWidth);
  }
  char line[kLineSize];
  for (int i = from; i < to; i++) {
    const int32_t n = t.firstVisible + i;
    const short baseline = short(top + 9 + kTextLineHeight * i);
    Rect strip = {short(baseline - 8), 0, short(baseline + 2), short(width - 15)};
    EraseRect(&strip);
    if (n >= t.count) continue;
    ReadTextWindowLine(&t, n, line);
    if (short(strlen(line)) > cut) line[cut] = 0;
    RGBColor colour;
    short skip;
    TextLineColour(line, &colour, &skip);
    if (n == t.selected) colour = kRed;
    RGBForeColor(&colour);
    MoveTo(10, baseline);
    DrawText(line, skip, short(strlen(line) - size_t(skip)));
  }
  // Below the last whole line.
  Rect rest = {short(top + kTextLineHeight * visible), 0, short(height - 15), short(width - 15)};
  if (lineDelta == 0 && rest.top < rest.bottom) EraseRect(&rest);
  RGBForeColor(&kBlack);
  DrawGrowIcon(s.window);
  RGBForeColor(&savedColour);
  SetPort(before);
}

void LoopHeaderRow(short row, char *buf, size_t size) {
  switch (row) {
    case 0: snprintf(buf, size, "clash score: %d", int(sidechainClashScore)); break;
    case 1: snprintf(buf, size, "PP: %.2f", double(loopThreadingEnergy)); break;
    case 2:
      if (loopForceFieldEnergy > 9.99999e8f) snprintf(buf, size, "FF: ***huge***");
      else snprintf(buf, size, "FF: %.1f", double(loopForceFieldEnergy));
      break;
    default: snprintf(buf, size, "  C-N+   CA-C-N+   C-N+-CA+"); break;
  }
}

short LoopHeaderRowOfKey(uint16_t key) {
  switch (key) {
    case 3: return 0;  // clash
    case 2: return 1;  // PP
    case 1: return 2;  // FF
    case 4: return 3;  // the lines' leading value
    default: return -1;
  }
}

namespace {

// The selected loop's ratings above a loop list, the sort key's in red.
void DrawLoopHeader(const TextFile &t, short width) {
  Rect header = {0, 0, kLoopHeaderHeight, short(width - 15)};
  EraseRect(&header);
  const short red = LoopHeaderRowOfKey(loopSortKey);
  char text[128];
  // The database list's own counts, its query and its sequences come with
  // the database scan; its ratings stand where its labels are clicked.
  struct Place {
    short x, baseline;
  };
  const Place phiPsi[4] = {{10, 9}, {10, 18}, {10, 27}, {10, 36}};
  const Place database[4] = {{short(width - 200), 9}, {short(width - 200), 27}, {10, 36}, {-1, 0}};
  for (short row = 0; row < 4; row++) {
    const Place at = t.kind == kTextDatabaseLoops ? database[row] : phiPsi[row];
    if (at.x < 0) continue;
    LoopHeaderRow(row, text, sizeof text);
    RGBForeColor(row == red ? &kRed : &kBlack);
    MoveTo(at.x, at.baseline);
    DrawText(text, 0, short(strlen(text)));
  }
  RGBForeColor(&kBlack);
  MoveTo(0, 39);
  LineTo(short(width - 15), 39);
}

}  // namespace

void ScrollTextWindowLines(short slot, short step) {
  if (!ValidSlot(slot) || !textWindows[slot].window) return;
  TextFile &t = textFiles[slot];
  int32_t line = t.firstVisible + step;
  if (line > t.largestFirst) line = t.largestFirst;
  if (line < 0) line = 0;
  if (line == t.firstVisible) return;
  t.firstVisible = line;
  SyncScrollBar(slot);
  DrawTextWindow(slot, 0);
}

void TrackTextScrollBar(short slot, ControlHandle control, short part, Point where) {
  if (!ValidSlot(slot)) return;
  if (part == inThumb) {
    if (TrackControl(control, where, nullptr)) {
      TextFile &t = textFiles[slot];
      t.firstVisible = int32_t(long(GetControlValue(control)) * t.largestFirst / 10000);
      DrawTextWindow(slot, 0);
    }
    return;
  }
  trackedSlot = slot;
  TrackControl(control, where, TextScrollAction);
  trackedSlot = -1;
}

void ScrollTextWindowByKey(short slot, char key) {
  if (!ValidSlot(slot) || !textWindows[slot].window) return;
  TextFile &t = textFiles[slot];
  const int32_t visible = textWindows[slot].visibleRows;
  switch (key) {
    case 1: t.firstVisible = 0; break;                      // Home
    case 4: t.firstVisible = t.largestFirst; break;         // End
    case 11:                                                // Page Up
      t.firstVisible = t.firstVisible - visible < 0 ? 0 : t.firstVisible - visible;
      break;
    case 12:                                                // Page Down
      t.firstVisible = t.firstVisible + visible > t.largestFirst ? t.largestFirst : t.firstVisible + visible;
      break;
    default: return;
  }
  SyncScrollBar(slot);
  DrawTextWindow(slot, 0);
}

void OpenLayerFileText() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  char saved[kPathSize];
  snprintf(saved, sizeof saved, "%s", pathBuffer);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", layerTable[controlLayer].path);
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) != 0) textWindowCount--;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
}

// The loop search's result windows show the layer that is being freed.
static void CloseLoopWindowsForLayer(short layer) {
  if (layer == loopLayer) CloseLoopResultWindows();
}
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool loopWindowsRegistered;
const bool loopWindowsRegistered = AddLayerRemovedStep(CloseLoopWindowsForLayer);
