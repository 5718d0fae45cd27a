// The tuner's raw channel numbers as frequencies, and the names of the bands.
#pragma once
#include <string>

#include "tuner_state.h"

// Names the band and picks the AM formula from the tuner configuration in `mirror`.
// A band of the AM pair that the configuration does not offer keeps name and rule.
void ApplyBandNameRule(int band, TunerMirror& mirror);

// MHz in the FM bands, kHz in the others; 0 (with `ruleError` set) for an AM rule
// outside 0..2.
double ChannelFrequency(const TunerMirror& mirror, int band, int channel, bool halfStep, bool* ruleError);

// "%.2f" in the FM bands, "%.0f" in the others.
std::string FormatFrequency(int band, double frequency);
const char* FrequencyUnit(int band);
