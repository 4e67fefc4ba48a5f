// Shared by the menu, dialog and control tests: the test resources compiled
// from tests/fixtures/toolbox/ui.r and opened, and small event helpers.
#pragma once
#include "HeadlessTest.h"
#include "Controls.h"
#include "Resources.h"
#include "support/fixtures.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The test resource file, compiled once per test program and opened.
inline short OpenUiTestResources() {
  static std::vector<unsigned char> image;
  static short ref = kResFileNotOpened;
  // Opened once; made the current file again for each test, as another
  // test's file may have become the current one since.
  if (ref != kResFileNotOpened) {
    UseResFile(ref);
    return ref;
  }
  std::string out = ScratchFolder("ui-resources") + "/ui.bin";
  std::string cmd = std::string(CELVANE_BINARY_DIR) + "/tools/rescomp/rescomp -b " + out + " " +
                    FixturePath("toolbox/ui.r");
  EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
  std::ifstream in(out, std::ios::binary);
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ref = OpenResourceImage("ui", 'rsrc', image.data(), long(image.size()));
  return ref;
}

// A key typed now (down and up), as the headless host reports it.
inline void TypeKey(UInt8 c, UInt16 modifiers = 0, UInt8 keyCode = 0) {
  HeadlessKeyDown(c, keyCode, modifiers);
  HeadlessKeyUp(c, keyCode, modifiers);
}

inline void TypeText(const char *s) {
  for (; *s; s++) TypeKey(UInt8(*s));
}

// A click (down now, up a few ticks later) at a global point.
inline void ClickAt(Point global, UInt16 modifiers = 0) {
  HeadlessMouseDown(global, modifiers);
  HeadlessMouseUp(global, modifiers);
}

// A length-prefixed copy of a C string, for Toolbox calls.
struct PStr {
  Str255 s;
  explicit PStr(const char *c) {
    size_t n = strlen(c) > 255 ? 255 : strlen(c);
    s[0] = UInt8(n);
    memcpy(s + 1, c, n);
  }
  operator const unsigned char *() const { return s; }
};

// A scroll action for the tests: counts its calls and moves the control by
// actionStep, back for the parts towards the start.
inline int actionCalls = 0;
inline short actionStep = 1;
inline void CountingAction(ControlHandle c, short part) {
  actionCalls++;
  bool back = part == inUpButton || part == inPageUp;
  SetControlValue(c, short(GetControlValue(c) + (back ? -actionStep : actionStep)));
}
