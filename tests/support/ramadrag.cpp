/*
 * Opens a layer's Ramachandran plot in a window of fixed size, then replays a press, move and
 * release through the plot's own tracking. DragRamaPoint reads the window from ramaWindowSlot, so
 * the plot must be open first.
 */
#include "support/ramadrag.h"

#include "Events.h"
#include "HeadlessTest.h"
#include "OSUtils.h"
#include "model/layers.h"
#include "model/settings.h"
#include "shell/commands/ramaclick.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"

short OpenRamaPlotOfEveryGroup(short layer) {
  for (int g = 0; g < layerTable[layer].groupCount; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
  ramaIgnoreGly = ramaIgnorePro = 0;
  ramaWindowSlot.rect = {0, 0, 440, 440};  // a plot of 360 x 360 pixels: one a degree
  ramaWindowSlot.savedTop = 60;
  ramaWindowSlot.savedLeft = 40;
  return OpenRamaWindow(layer);
}

void DragRamaPoint(short layer, uint16_t group, short x, short y) {
  HeadlessWindowState s;
  HeadlessGetWindow(ramaWindowSlot.window, &s);
  auto onScreen = [&](short h, short v) { return Point{short(s.content.top + v), short(s.content.left + h)}; };
  const Point press = onScreen(ramaPlotPoints[2 * group], ramaPlotPoints[2 * group + 1]), to = onScreen(x, y);
  HeadlessMoveMouse(press);
  HeadlessMouseDown(press);
  // Takes the press off the queue, as an event loop does before it hands a click to the tracking.
  EventRecord e;
  GetNextEvent(mDownMask, &e);
  const UInt32 t = TickCount();
  // Both inputs are scheduled ahead because TrackRamaClick keeps control during the drag; the move
  // comes 100 ticks before the release.
  HeadlessSchedule(t + 1000, HeadlessInput{HeadlessInput::kMove, to, 0, 0, 0});
  HeadlessSchedule(t + 1100, HeadlessInput{HeadlessInput::kMouseUp, to, 0, 0, 0});
  TrackRamaClick(layer, ramaPlotPoints, false);
}
