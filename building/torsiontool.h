// Side-chain torsion tool: the calls other subsystems make on it.
#pragma once

// Ends an open torsion edit and frees its two work buffers.
void EndTorsionTool();
