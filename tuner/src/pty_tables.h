// Programme-type names and the pages of programme types on the preset buttons, in
// the European (RDS) and the North American (RBDS) scheme. The doubled ampersands
// are the drawing escape for one.
#pragma once
#include "tuner_state.h"

extern const char* const kPtyNamesEuropean[PTY_CODES];
extern const char* const kPtyNamesNorthAmerican[PTY_CODES];
// Codes of buttons 1..6 of pages 1..5, row after row; code 0 leaves a button empty.
extern const int kPtyPagesEuropean[PTY_PAGES * PRESET_COUNT];
extern const int kPtyPagesNorthAmerican[PTY_PAGES * PRESET_COUNT];
