// The torsion pick tools of the 3D view.
#pragma once

// The tool's step (pick mode 8): starts the pick, opens the edit of the
// picked group, or asks Accept / Discard for the open edit.
void TorsionTool();
// Pick tool (mode 2) writing omega, phi and psi of the picked residue.
void ShowPhiPsiOmega();
