// Helpers for QuickDraw tests: a scratch port and pictures of its pixels as
// rows of characters ('#' black, '.' white, '?' anything else).
#pragma once
#include "Quickdraw.h"
#include <string>
#include <vector>

struct ScratchPort {
  GrafPort port;
  ScratchPort(short w, short h) {
    InitGraf(nullptr);
    InitPortForBuffer(&port, w, h);
    SetPort(&port);
  }
  ~ScratchPort() { DisposePortBuffer(&port); }
  UInt32 At(short h, short v) const {
    return port.pixels[size_t(v - port.pixBounds.top) * port.rowPixels + (h - port.pixBounds.left)] & 0xFFFFFF;
  }
  // The rectangle (local coordinates) as text, one string per row.
  std::vector<std::string> Picture(short left, short top, short right, short bottom) const {
    std::vector<std::string> rows;
    for (short v = top; v < bottom; v++) {
      std::string s;
      for (short h = left; h < right; h++) {
        UInt32 p = At(h, v);
        s += p == 0 ? '#' : p == 0xFFFFFF ? '.' : '?';
      }
      rows.push_back(s);
    }
    return rows;
  }
  int CountNonWhite() const {
    int n = 0;
    for (short v = port.pixBounds.top; v < port.pixBounds.bottom; v++)
      for (short h = port.pixBounds.left; h < port.pixBounds.right; h++) n += At(h, v) != 0xFFFFFF;
    return n;
  }
};
