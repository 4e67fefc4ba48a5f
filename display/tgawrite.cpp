// The Targa layout of the 3D view's picture: header and pixel rows.
#include "display/splash.h"

void MakeTGAHeader(int width, int height, unsigned char h[18]) {
  for (int i = 0; i < 18; i++) h[i] = 0;
  h[2] = 2;  // uncompressed true colour
  h[12] = static_cast<unsigned char>(width & 0xFF);
  h[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
  h[14] = static_cast<unsigned char>(height & 0xFF);
  h[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
  h[16] = 24;
  h[17] = 0x20;  // first row is the top row
}

void RGBRowToBGR(const unsigned char *rgb, unsigned char *bgr, int width) {
  for (int x = 0; x < width; x++) {
    bgr[3 * x] = rgb[3 * x + 2];
    bgr[3 * x + 1] = rgb[3 * x + 1];
    bgr[3 * x + 2] = rgb[3 * x];
  }
}
