// Iterative superposition through the structural alignment.
#pragma once

// Superposes layer rmsLayerB onto rmsLayerA through the structural alignment,
// refitting on ever looser cores while the RMS improves.  0 done, 1 failed
// (the alignment as it was before).
short ImproveFit();
