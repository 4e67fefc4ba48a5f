// The mutation pick tool of the 3D view.
#pragma once

// Mutation pick tool (pick mode 7); HandlePickClick calls it with (true, -1).
short MutateTool(bool confirm, short rotamer);
// A tool's pick ends: tool mode back, nothing pending, prompt and message
// line cleared.
void EndToolPick();
