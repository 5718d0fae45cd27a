// What one paint of the radio screen shows, in drawing order.
#include <algorithm>
#include <cstdio>

#include "ce/gdi.h"
#include "frequency.h"
#include "layout.h"
#include "radio.h"

namespace {
constexpr int FONT_SMALL = 20;
constexpr int FONT_AM_PM = 30;
constexpr int FONT_MAIN = 40;
constexpr int FONT_LARGE = 50;
constexpr UINT LINE_LEFT = DT_SINGLELINE | DT_LEFT;
constexpr UINT LINE_CENTRED = DT_SINGLELINE | DT_CENTER;
constexpr int MAX_VOLUME = 50;
constexpr int PTY_ALARM = 31;

PaintOp picture(int id, int x, int y) {
  PaintOp op;
  op.picture = id;
  op.x = x;
  op.y = y;
  return op;
}
PaintOp picture(const tuner::Indicator& place) { return picture(place.picture, place.x, place.y); }
PaintOp text(std::string content, art::Rect rect, int height, UINT format) {
  PaintOp op;
  op.kind = PaintOp::TEXT;
  op.text = std::move(content);
  op.rect = rect;
  op.height = height;
  op.format = format;
  return op;
}

// The bits are tested in a fixed order and the first one set wins, so 0x60 gives CLASSIC, not
// ROCK. With none of the four set the text is empty.
const char* soundPresetText(uint8_t eq) {
  if (eq & 0x40) return "CLASSIC";
  if (eq & 0x20) return "ROCK";
  if (eq & 0x10) return "POP";
  if (eq & 0x80) return "FLAT";
  return "";
}

// Pads only below 10: 9 gives "09", 12 gives "12".
std::string twoDigits(int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, value < 10 ? "0%d" : "%d", value);
  return digits;
}
}  // namespace

// Builds the operations from back to front, so a later one lands on top of those before it.
// Composing is not read-only: composeMainDisplay may change the display mode and ask for another
// paint.
std::vector<PaintOp> CRadio::ComposeFrame() {
  using namespace tuner;
  std::vector<PaintOp> ops;
  const TunerMirror& t = m_tuner;
  // Band name and preset texts wait for both a status and a preset list, so a half-known band is
  // not painted.
  const bool shown = t.m_bStatusValid && t.m_bPresetListValid;

  ops.push_back(picture(IDB_RADIO_BG, 0, 0));
  if (m_controls.m_nPressedBmp != 0)
    ops.push_back(picture(m_controls.m_nPressedBmp, m_controls.m_ptPressed.x, m_controls.m_ptPressed.y));

  // 1.38 pixels a step, as integers so that 50 gives exactly 69.
  const int rows = t.m_bMute || m_status.telMute ? 0 : std::clamp(t.m_nVolume, 0, MAX_VOLUME) * 138 / 100;
  if (rows > 0) {
    // The bottom edge stays put and the top rises with the volume: 25 gives 25 * 138 / 100 = 34
    // rows, so the bar starts 34 above kVolumeBarBottom.
    PaintOp bar = picture(IDB_VOLUME_GRADIENT, kVolumeBarX, kVolumeBarBottom - rows);
    bar.rows = rows;
    ops.push_back(bar);
  }

  if (shown) ops.push_back(text(t.m_strBandName, kBandNameRect, FONT_SMALL, LINE_LEFT));
  // Manual mode wins, then the sensitivity of a running seek, then the plain local flag. A seek
  // whose sensitivity is not reported falls through to the local flag.
  const char* mode = "";
  if (t.m_bManual)
    mode = "MANUAL";
  else if (m_status.sensitivityKnown && t.m_bSeeking && m_status.seekSensitivity)
    mode = m_status.seekLocal ? "LOCAL" : "DX";
  else if (t.m_bLocal)
    mode = "LOCAL";
  ops.push_back(text(mode, kTuningModeRect, FONT_SMALL, LINE_LEFT));
  ops.push_back(text(t.m_strVolume, kVolumeNumberRect, FONT_SMALL, LINE_CENTRED));
  ops.push_back(text(soundPresetText(t.m_nEq), kSoundPresetRect, FONT_SMALL, LINE_LEFT));

  composeMainDisplay(ops);

  // Preset 0 means no current preset. The range check also keeps the button index in place: preset
  // 3 lights kRadioButtons[BTN_PRESET1 + 2].
  if (t.m_nCurPreset >= 1 && t.m_nCurPreset <= PRESET_COUNT) {
    const art::Rect& r = kRadioButtons[BTN_PRESET1 + t.m_nCurPreset - 1].rect;
    ops.push_back(picture(IDB_PRESET_LIGHT, r.left, r.top));
  }
  if (shown)
    for (int i = 1; i <= PRESET_COUNT; ++i)
      ops.push_back(text(presetText(i), kPresetTextRects[i - 1], FONT_SMALL, LINE_CENTRED));

  if (m_controls.m_bNaviVoice) {
    const art::Rect& r = kRadioButtons[BTN_NAVI_VOICE].rect;
    ops.push_back(picture(IDB_NAVI_VOICE_ON, r.left, r.top));
  }

  if (m_rds.m_bAfLit) ops.push_back(picture(kAf));
  if (m_rds.m_bTaOn) ops.push_back(picture(kTa));
  if (m_rds.m_bTp) ops.push_back(picture(kTp));
  if (m_rds.m_bPtyMode) ops.push_back(picture(kPty));
  if (m_rds.m_bEon) ops.push_back(picture(kEon));
  if (t.m_bStereo) ops.push_back(picture(kStereo));

  // For a text other than "1", dualDisplayD picks the picture; an empty text shows none.
  if (m_status.dualDisplay && t.m_bTextReceived) {
    if (t.m_strTunerText == "1")
      ops.push_back(picture(kDz));
    else if (!t.m_strTunerText.empty())
      ops.push_back(picture(m_status.dualDisplayD ? kDDz : kCDz));
  }

  if (m_status.medium1) ops.push_back(picture(kMediumDisc));
  if (m_status.medium2) ops.push_back(picture(kMediumCase));
  if (m_status.medium3) ops.push_back(picture(kMediumCard));
  return ops;
}

// Decides by rank: an announcement, then an FM seek, then the chosen display mode. A mode with
// nothing to show steps down through setDisplayMode, from PTY to PS and from PS to frequency; this
// paint then leaves the area empty and the next one, which setDisplayMode requests, shows the
// result. Frequency steps nowhere, so the chain ends.
void CRadio::composeMainDisplay(std::vector<PaintOp>& ops) {
  using namespace tuner;
  const int band = m_tuner.m_nBand;
  const bool fm = IsFmBand(band);
  const bool seekingFm = m_tuner.m_bSeeking && fm;
  const auto& ps = m_rds.m_szPs[band];
  auto mainLine = [&](std::string content) {
    ops.push_back(text(std::move(content), kMainLineRect, FONT_MAIN, DT_CENTER));
  };

  if (m_rds.m_bAnnounce) {
    mainLine(m_rds.m_bEonTa ? "EON TA" : m_rds.m_nStationPty == PTY_ALARM ? "ALARM" : "TRAFFIC");
    return;
  }
  // During a seek slot 0 holds the "SEEK PI" or "SEARCH" that applyStatusRds put there.
  if (seekingFm && m_rds.m_nDisplayMode != MODE_PTY) {
    mainLine(StationLabel(ps[0]));
    return;
  }
  switch (m_rds.m_nDisplayMode) {
    case MODE_CLOCK:
      composeClock(ops);
      return;
    case MODE_PTY:
      if (!m_rds.m_bPtyMode) {
        setDisplayMode(MODE_PS);
        return;
      }
      if (!m_tuner.m_bSeeking) {
        if (!m_rds.m_bPtySearch)
          mainLine(ptyName(m_rds.m_nPtyShown));
        else if (m_rds.m_bPtyNone)
          mainLine("PTY NONE");
      } else if (m_rds.m_bPtyNone && m_rds.m_nPtyShown != -1) {
        mainLine(ptyName(m_rds.m_nPtyShown));
      }
      return;
    case MODE_PS:
      if ((m_rds.m_abRds[band][0] && m_rds.m_abPsDone[0]) || seekingFm)
        mainLine(StationLabel(ps[0]));
      else
        setDisplayMode(MODE_FREQUENCY);
      return;
    default:
      if (m_tuner.m_bStatusValid && m_tuner.m_bPresetListValid) {
        ops.push_back(text(FormatFrequency(band, m_tuner.m_dFreq), kFrequencyRect, FONT_LARGE, LINE_CENTRED));
        ops.push_back(text(FrequencyUnit(band), kFrequencyUnitRect, FONT_SMALL, LINE_LEFT));
      }
      return;
  }
}

void CRadio::composeClock(std::vector<PaintOp>& ops) {
  using namespace tuner;
  const SYSTEMTIME now = m_host.LocalTime();
  char date[48];
  std::snprintf(date, sizeof date, "%d.%d.%d", now.wYear, now.wMonth, now.wDay);
  int hour = now.wHour;
  // AM or PM must be read before the hour is reduced: 0 becomes 12 AM, 12 stays 12 PM, 13 becomes
  // 01 PM.
  if (!m_controls.m_b24Hour) {
    ops.push_back(text(hour < 12 ? "AM" : "PM", kClockAmPmRect, FONT_AM_PM, LINE_LEFT));
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  ops.push_back(text(twoDigits(hour) + ":" + twoDigits(now.wMinute), kClockTimeRect, FONT_LARGE, DT_CENTER));
  ops.push_back(text(date, kClockDateRect, FONT_SMALL, LINE_LEFT));
}

std::string CRadio::presetText(int i) const {
  const int band = m_tuner.m_nBand;
  const bool fm = IsFmBand(band);
  // On an FM PTY page the buttons carry programme types: page 2, button 6 reads entry (2 - 1) * 6
  // + 5 = 11. The table pointer is null until the scheme is chosen, hence the empty text.
  if (m_rds.m_nPtyPage != 0 && fm)
    return m_rds.m_bPtyChosen ? ptyName(m_rds.m_anPtyPage[(m_rds.m_nPtyPage - 1) * PRESET_COUNT + (i - 1)]) : "";
  // Names replace frequencies only once all slots are done, so the row does not change piece by
  // piece. The name slots count from 1 here, the frequency array from 0.
  if (m_rds.m_abRds[band][i] && fm && m_rds.m_bAllPsDone) return StationLabel(m_rds.m_szPs[band][i]);
  return FormatFrequency(band, m_tuner.m_adPresetFreq[static_cast<size_t>(i - 1)]);
}
