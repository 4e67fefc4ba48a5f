// Pick tools of the 3D view: ending a pending pick.  (The pick state itself,
// pickMode and pickStage, is in model/session.h.)
#pragma once

// Ends a pending pick and restores the prompt and the tool mode.
void EndPickMode();
