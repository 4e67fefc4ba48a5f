// Pick tools of the 3D view: clicks while a pick is pending, and ending a
// pending pick.  (The pick state itself, pickMode and pickStage, is in
// model/session.h.)
#pragma once

// A click at window position (x, y) while pickStage is not 999; source 1 is
// the 3D view.
void HandlePickClick(short source, short x, short y, bool shift, bool control, bool alt);
// Draws the prompt and message lines of the tool window.
void DrawPromptArea();
// Ends a pending pick and restores the prompt and the tool mode.
void EndPickMode();
