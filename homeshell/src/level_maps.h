// Code bytes of the audio status to levels; each undoes the map of the same letter
// that the commands use when a level is sent.
#pragma once
#include <cstdint>

// Bass and treble: -10..10 in steps of 2; 5 and unknown codes give 0.
int ToneLevelFromCode(uint8_t code);
// Balance: low nibble to the right 1..10, high nibble to the left -1..-10.
int BalanceLevelFromCode(uint8_t code);
// Fader: the balance map with the sign inverted.
int FaderLevelFromCode(uint8_t code);
