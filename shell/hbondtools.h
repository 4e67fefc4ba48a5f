// The pick tools that add and remove one H-bond by hand (pick modes 11 and 12).
#pragma once

// Called when the tool starts (pickStage 999) and after each pick.
// 0, or 1 when memory ran out (add only).
short AddHBondTool();
short RemoveHBondTool();
