// Rotamer choice by the electron density around the residue under mutation.
#pragma once
#include <cstdint>

// Places and returns the rotamer of the residue under mutation that fits the
// current map best.
uint16_t FitRotamerToDensity();
// Places the rotamer with the best contact score and returns it (of equal
// scores the lowest number).
uint16_t ChooseBestRotamer();
