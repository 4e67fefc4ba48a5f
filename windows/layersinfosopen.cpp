// Opening and sizing the Layers Infos window.  Kept apart from the drawing
// so a test can stand in for the opening.
#include "model/session.h"
#include "windows/infowindows.h"
#include "windows/layersinfos.h"
#include "windows/windowslots.h"

void OpenLayersInfos() { OpenInfoWindow(&layersInfoSlot, "Layers Infos", 460, LayersInfosHeight()); }

void ResizeLayersInfos() {
  if (RefitInfoWindow(&layersInfoSlot, 460, LayersInfosHeight())) redrawFlags |= 0x20;
}
