// The layer moves are model arithmetic and live in model/transform.h; this
// name stays for the code that still includes it.
#pragma once
#include "model/transform.h"
