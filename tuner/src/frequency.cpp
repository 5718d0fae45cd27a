/*
 * Converts channel numbers for display and tuning state, and names the bands. ApplyBandNameRule
 * stores the AM rule in the mirror and ChannelFrequency reads it back, so the rule has to be
 * applied before a channel outside FM is converted. FM conversion does not look at the rule.
 */
#include "frequency.h"

#include <cstdio>

void ApplyBandNameRule(int band, TunerMirror& mirror) {
  static const char* const kFmNames[] = {"FM1", "FM2", "FM3"};
  if (IsFmBand(band)) {
    // The index needs the FM bands to be numbered 0 to 2.
    mirror.m_strBandName = kFmNames[band];
    return;
  }
  if (band == BAND_LW) {
    mirror.m_strBandName = "LW";
    mirror.m_nAmRule = AM_RULE_LW;
    return;
  }
  const bool first = band == BAND_AM1;
  if (mirror.m_bMwAvail) {
    if (mirror.m_nArea != 0) {
      mirror.m_strBandName = first ? "AM1" : "AM2";
      mirror.m_nAmRule = AM_RULE_AM;
    } else {
      mirror.m_strBandName = first ? "MW1" : "MW2";
      mirror.m_nAmRule = AM_RULE_MW;
    }
  } else if (mirror.m_bLwAvail) {
    mirror.m_strBandName = "LW";
    mirror.m_nAmRule = AM_RULE_LW;
  }
}

double ChannelFrequency(const TunerMirror& mirror, int band, int channel, bool halfStep, bool* ruleError) {
  if (ruleError) *ruleError = false;
  const double c = channel;
  if (IsFmBand(band)) {
    // The half step plays no part here; the fine value adds hundredths instead: channel 20 with
    // fine 3 is 65 + 1 + 0.03 = 66.03.
    if (band == BAND_FM3 && mirror.m_bOirt) return 65.0 + c * 0.05 + mirror.m_nFine * 0.01;
    return 87.5 + c * 0.1 + (halfStep ? 0.05 : 0.0);
  }
  switch (mirror.m_nAmRule) {
    case AM_RULE_MW:
      return 522 + 9 * c;
    case AM_RULE_LW:
      return 144 + c;
    case AM_RULE_AM:
      switch (mirror.m_nArea) {
        case 1:
          return 530 + 10 * c;
        case 2:
          return 531 + 9 * c;
        case 3:
          return 520 + 10 * c;
        default:
          return 522 + 9 * c;
      }
  }
  if (ruleError) *ruleError = true;
  return 0;
}

std::string FormatFrequency(int band, double frequency) {
  char text[32];
  std::snprintf(text, sizeof text, IsFmBand(band) ? "%.2f" : "%.0f", frequency);
  return text;
}

const char* FrequencyUnit(int band) { return IsFmBand(band) ? "MHz" : "KHz"; }
