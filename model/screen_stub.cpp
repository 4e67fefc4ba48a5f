// Temporary stand-in for the main graphics device's bounds.
#include "model/screen_stub.h"

void TemporaryMainScreenSize(int16_t *width, int16_t *height) {
  *width = 1280;
  *height = 1024;
}
