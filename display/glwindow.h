// The 3D window's drawing area as other subsystems see it.
#pragma once

// When the drawing area exists: its x and y into the saved left and top of
// graphicWindowSlot, its width and height into pictureWidth/pictureHeight,
// viewWidth/viewHeight and the slot's size.  Otherwise nothing.
void ReadGLWindowGeometry();
