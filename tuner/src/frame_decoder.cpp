// The frames the link manager forwards to the radio: the check, and what each one
// changes in the tuner mirror.
#include <algorithm>
#include <cstdio>

#include "frequency.h"
#include "linkmsg/app_table.h"
#include "linkmsg/frame_check.h"
#include "radio.h"
#include "station_text.h"

namespace {
constexpr int IDENT_TEXT_SIZE = 32;
constexpr size_t TUNER_TEXT_POSITION = 6;
constexpr const char* DASHES = "---------------------------";

bool bit(uint8_t byte, int position) { return (byte >> position & 1) != 0; }
}  // namespace

void CRadio::OnLinkRecord(const LinkMessage& record) {
  // Cleared first so that a record shorter than the frame leaves zeros behind its data and not
  // bytes of the previous frame.
  m_abFrame.fill(0);
  const int count = std::clamp(record.length, 0, LINK_FRAME_LENGTH);
  std::copy_n(record.data, count, m_abFrame.begin());
  DecodeFrame();
}

bool CRadio::DecodeFrame() {
  if (!LinkFrameIntact(m_abFrame)) return false;

  const int group = byteAt(2), sub = byteAt(3);
  // Group 0, sub 0 passes the check but changes nothing, so it brings neither a step request nor a
  // repaint.
  if (group == 0 && sub == 0) return true;
  if (group == 0 && sub == 1)
    decodeAudioStatus();
  else if (group == 0 && sub == 4)
    decodeTunerConfig();
  else if (group == 0 && sub == 5)
    decodeClock();
  else if (group == 1 && sub == 0)
    decodeTunerStatus();
  else if (group == 1 && sub == 1)
    decodePresetList();
  else if (group == 1 && sub == 2)
    decodeServiceName();
  else if (group == 1 && sub == 3)
    decodeIdentification();
  else if (group == 1 && sub == 4)
    m_tuner.m_bLwAvail = byteAt(4) != 0;
  else if (group == 2 && sub == 0)
    m_host.PostKeyToSelf(byteAt(4));

  // Tested after the dispatch, so the first tuner status frame already counts. Pairs that no
  // branch handles still get here and cause a repaint.
  if (m_tuner.m_bStatusSeen) requestStep();
  m_host.Invalidate();
  return true;
}

void CRadio::decodeAudioStatus() {
  m_tuner.m_bAudioReceived = true;
  m_tuner.m_nEq = byteAt(4);
  m_tuner.m_nVolume = byteAt(5);
  m_tuner.m_strVolume = std::to_string(m_tuner.m_nVolume);
}

void CRadio::decodeTunerConfig() {
  // One byte holds it all: 0x1C gives area 1, medium and long wave available, OIRT off. Band name
  // and AM rule stay as they are until ApplyBandNameRule runs again, as it does for status and
  // preset list frames.
  const uint8_t config = byteAt(4);
  m_tuner.m_bConfigReceived = true;
  m_tuner.m_nArea = config >> 4;
  m_tuner.m_bMwAvail = bit(config, 3);
  m_tuner.m_bLwAvail = bit(config, 2);
  m_tuner.m_bOirt = bit(config, 1);
}

// Bit 6 of the hour byte says the date travels as a Modified Julian Day, which these
// bytes cannot be read as; such a frame leaves the clock alone.
void CRadio::decodeClock() {
  if (bit(byteAt(4), 6)) {
    m_host.DebugLine("[RADIO] clock frame with a Julian day, clock not set\r\n");
    return;
  }
  SYSTEMTIME time{};
  time.wHour = byteAt(4) & 0x3F;
  time.wMinute = byteAt(5);
  time.wSecond = byteAt(6);
  time.wDay = byteAt(7);
  time.wMonth = byteAt(8);
  // The low byte comes first: 0xE8 and 0x07 give 232 + 256 * 7 = 2024.
  time.wYear = static_cast<WORD>(byteAt(9) + 256 * byteAt(10));
  m_host.SetClock(time);
}

// The band field has room for 0..7 but only six bands exist.
int CRadio::checkedBand(int band) {
  if (band < BAND_COUNT) return band;
  m_host.DebugLine("[RADIO] band " + std::to_string(band) + " does not exist, band " + std::to_string(m_tuner.m_nBand) +
                   " kept\r\n");
  return m_tuner.m_nBand;
}

// Both valid flags drop because what they vouch for belongs to the band just left. m_nLastBand
// moves here, so the next frame for the same band no longer counts as a change.
void CRadio::changeBand(int band) {
  m_tuner.m_nLastBand = band;
  m_tuner.m_bStatusValid = false;
  m_tuner.m_bPresetListValid = false;
  resetBandNames();
}

// Reads band, half step, fine value and AM rule from the mirror, so decodeTunerStatus has to store
// those and call ApplyBandNameRule first. Byte 9 = 100 on FM1 with the half step gives 87.5 + 10 +
// 0.05 = 97.55.
void CRadio::computeFrequency() {
  bool ruleError = false;
  m_tuner.m_dFreq = ChannelFrequency(m_tuner, m_tuner.m_nBand, byteAt(9), m_tuner.m_bHalfStep, &ruleError);
  if (ruleError) m_host.DebugLine("Error set AM freqeuncy!!!\n");
}

void CRadio::decodeTunerStatus() {
  const uint8_t b4 = byteAt(4), b8 = byteAt(8), b10 = byteAt(10), b12 = byteAt(12), b13 = byteAt(13), b14 = byteAt(14);
  m_tuner.m_bSeeking = bit(b4, 6);
  m_tuner.m_bManual = bit(b4, 5);
  m_tuner.m_bLocal = bit(b4, 1);
  m_tuner.m_bMute = bit(b4, 0);
  m_tuner.m_bStereo = bit(byteAt(7), 5);
  // Byte 8 packs three fields: 0x2A is band 2, half step on, and preset 2 from the low three bits.
  m_tuner.m_nBand = checkedBand(b8 >> 4 & 7);
  m_tuner.m_bHalfStep = bit(b8, 3);
  m_tuner.m_nFine = byteAt(15);
  m_status.seekSensitivity = bit(b4, 4);
  m_status.ptyNamesNotYet = bit(b10, 0);
  m_status.sensitivityKnown = bit(b10, 2);
  m_status.medium1 = bit(b10, 3);
  m_status.medium3 = bit(b12, 1);
  m_status.telMute = bit(b12, 2);
  m_status.seekLocal = bit(b12, 3);
  m_status.medium2 = bit(b13, 7);
  m_status.naviVoice = bit(b13, 6);
  m_status.dualDisplay = bit(b14, 5);
  m_status.dualDisplayD = bit(b14, 4);
  m_status.northAmerican = bit(b14, 7);
  m_controls.m_bNaviVoice = m_status.naviVoice && m_host.FindWindowByTitle(NAVIGATION_WINDOW_CLASS) != nullptr;
  takeStatusRds();

  choosePtyScheme();

  m_tuner.m_bStatusSeen = true;
  ApplyBandNameRule(m_tuner.m_nBand, m_tuner);

  // The first status adopts its band without changeBand, so a preset list that arrived earlier
  // keeps its valid flag.
  if (m_tuner.m_bFirstStatus) {
    m_tuner.m_bFirstStatus = false;
    m_tuner.m_nLastBand = m_tuner.m_nBand;
    m_tuner.m_bStatusValid = true;
  } else if (m_tuner.m_nBand != m_tuner.m_nLastBand) {
    // The status stays invalid for this frame; the next one on the same band finds m_nLastBand
    // equal and sets the flag.
    changeBand(m_tuner.m_nBand);
  } else {
    m_tuner.m_bStatusValid = true;
  }

  m_tuner.m_nCurPreset = b8 & 7;
  computeFrequency();
  applyStatusRds();
}

void CRadio::decodePresetList() {
  const int band = checkedBand(byteAt(4) & 7);
  m_tuner.m_nBand = band;
  m_tuner.m_nFine = byteAt(15);
  ApplyBandNameRule(band, m_tuner);
  // Bit 7 belongs to the first preset, bit 6 to the second and so on: 0x40 marks the second alone.
  const uint8_t halfSteps = byteAt(11);
  for (int i = 0; i < PRESET_COUNT; ++i) {
    bool ruleError = false;
    m_tuner.m_adPresetFreq[static_cast<size_t>(i)] =
        ChannelFrequency(m_tuner, band, byteAt(5 + i), bit(halfSteps, 7 - i), &ruleError);
    if (ruleError) m_host.DebugLine("Error set AM freqeuncy!!!\n");
  }
  takePresetListRds();
  // changeBand clears the list flag, so the flag is set after it; the other way round, the list of
  // a new band would end up marked invalid.
  if (band != m_tuner.m_nLastBand) changeBand(band);
  m_tuner.m_bPresetListValid = true;
}

void CRadio::decodeIdentification() {
  m_tuner.m_bTextReceived = true;
  // Counted in characters of the code page, so on the bytes before conversion.
  std::string raw;
  for (int i = 0; i < IDENT_TEXT_SIZE && m_abFrame[static_cast<size_t>(4 + i)] != 0; ++i)
    raw += static_cast<char>(m_abFrame[static_cast<size_t>(4 + i)]);
  raw += " \n";
  // The appended blank and newline count too: a six-character text yields the blank, a
  // five-character one the newline, and four or fewer a zero byte.
  const auto character = static_cast<uint8_t>(raw.size() > TUNER_TEXT_POSITION ? raw[TUNER_TEXT_POSITION] : 0);
  m_tuner.m_strTunerText = StationText(&character, 1);
  m_host.DebugLine(std::string(DASHES) + "\n" + m_tuner.m_strTunerText + "\n" + DASHES + "\n");
}
