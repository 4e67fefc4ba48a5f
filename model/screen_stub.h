// Temporary: the main screen's size until the QuickDraw device calls
// (GetMainDevice) are merged in; then InitDefaults reads the device instead.
#pragma once
#include <cstdint>

void TemporaryMainScreenSize(int16_t *width, int16_t *height);
