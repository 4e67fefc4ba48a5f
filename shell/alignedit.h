// Align-window editing as the picks, drags and keys use it.
#pragma once
#include <cstdint>
#include "building/alignedit.h"
#include "model/session.h"
