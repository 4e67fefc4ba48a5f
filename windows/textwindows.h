// Text windows: the calls other subsystems make on them.
#pragma once

// Closes every text window showing loop results ("#LOOP" and "#Loop").
void CloseLoopResultWindows();
