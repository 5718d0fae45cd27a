// What the radio keeps of RDS: service names per band, programme types in the scheme
// the tuner uses, the AF indicator, the display modes, and the requests that fill
// the preset names.
#include <algorithm>

#include "pty_tables.h"
#include "radio.h"
#include "station_text.h"

namespace {
constexpr UINT AF_BLINK_MS = 500;
constexpr UINT MODE_HOLD_MS = 5000;
constexpr int PS_CHARACTERS = 8;

bool bit(uint8_t byte, int position) { return (byte >> position & 1) != 0; }
// Preset i (1..6) is bit 8 - i: preset 1 the top bit, preset 6 bit 2.
bool presetBit(uint8_t byte, int i) { return bit(byte, 8 - i); }
}  // namespace

// Takes effect once: after m_bPtyChosen is set, a later change of northAmerican is ignored. Name
// and page tables are set together so that both belong to the same scheme.
void CRadio::choosePtyScheme() {
  if (m_status.ptyNamesNotYet || m_rds.m_bPtyChosen) return;
  m_rds.m_astrPtyName = m_status.northAmerican ? kPtyNamesNorthAmerican : kPtyNamesEuropean;
  m_rds.m_anPtyPage = m_status.northAmerican ? kPtyPagesNorthAmerican : kPtyPagesEuropean;
  m_rds.m_bPtyChosen = true;
}

std::string CRadio::ptyName(int code) const {
  if (!m_rds.m_bPtyChosen || code < 0 || code >= PTY_CODES) return "";
  return m_rds.m_astrPtyName[code];
}

// Only copies bits out of the frame; applyStatusRds draws the conclusions from these fields and so
// has to run afterwards.
void CRadio::takeStatusRds() {
  const uint8_t b5 = byteAt(5), b6 = byteAt(6), b7 = byteAt(7), b11 = byteAt(11), b12 = byteAt(12);
  m_rds.m_bPtyMode = bit(b5, 0);
  m_rds.m_bAfOn = bit(b5, 2);
  m_rds.m_bTaOn = bit(b5, 3);
  m_rds.m_bEon = bit(b6, 7);
  m_rds.m_bAfInfo = bit(b6, 5);
  m_rds.m_nSelPty = b6 & 0x1F;
  m_rds.m_bAnnounce = bit(b7, 7);
  m_rds.m_bTp = bit(b7, 6);
  m_rds.m_nStationPty = b7 & 0x1F;
  m_rds.m_nRxPty = b11 & 0x1F;
  m_rds.m_bUseSelPty = bit(b11, 5);
  m_rds.m_bPtySearch = bit(b11, 6);
  m_rds.m_bPtyNone = bit(b11, 7);
  m_rds.m_bEonTa = bit(b12, 7);
  m_rds.m_bSeekPi = bit(b12, 5);
  // Four bits, but only pages 1..5 exist.
  const int page = byteAt(13) & 0x0F;
  // Page 0 means no PTY page, and the cap keeps presetText inside the 5 x 6 table.
  m_rds.m_nPtyPage = page <= PTY_PAGES ? page : 0;
}

void CRadio::applyStatusRds() {
  const int band = m_tuner.m_nBand;
  const bool rds = bit(byteAt(10), 1);
  m_rds.m_abRds[band][0] = rds;
  if (rds && !m_rds.m_bModeHold && m_rds.m_nDisplayMode != MODE_PTY) m_rds.m_nDisplayMode = MODE_PS;

  // AF on with information lights steadily, on without it blinks, off is dark. The timer is
  // touched only on a change of state, so repeated statuses leave a running blink alone.
  if (m_rds.m_bAfOn && m_rds.m_bAfInfo) {
    if (m_rds.m_bAfBlinking) m_host.StopTimer(TIMER_AF_BLINK);
    m_rds.m_bAfBlinking = false;
    m_rds.m_bAfLit = true;
  } else if (m_rds.m_bAfOn) {
    if (!m_rds.m_bAfBlinking) m_host.StartTimer(TIMER_AF_BLINK, AF_BLINK_MS);
    m_rds.m_bAfBlinking = true;
  } else {
    if (m_rds.m_bAfBlinking) m_host.StopTimer(TIMER_AF_BLINK);
    m_rds.m_bAfBlinking = false;
    m_rds.m_bAfLit = false;
  }

  m_rds.m_nPtyShown = m_rds.m_bPtyMode && m_rds.m_bUseSelPty ? m_rds.m_nSelPty : m_rds.m_nRxPty;
  if (m_rds.m_bPtyMode && m_rds.m_nPtyShown != 0) m_rds.m_nDisplayMode = MODE_PTY;

  if (m_tuner.m_bSeeking) m_rds.m_szPs[band][0] = m_rds.m_bSeekPi ? "SEEK PI" : "SEARCH";
}

// Slot 0 counts too: the preset list settles only 1..6, so a name for the current station must
// arrive as well.
bool CRadio::allPsDone() const {
  return std::all_of(m_rds.m_abPsDone.begin(), m_rds.m_abPsDone.end(), [](bool done) { return done; });
}

void CRadio::takePresetListRds() {
  const int band = m_tuner.m_nBand;
  for (int i = 1; i <= PRESET_COUNT; ++i) {
    const bool named = presetBit(byteAt(12), i);
    m_rds.m_abRds[band][i] = named;
    // A preset without RDS has no name to wait for and counts as done. With byte 12 = 0x40 only
    // preset 2 can stay open.
    if (!named) m_rds.m_abPsDone[i] = true;
  }
  m_rds.m_bAllPsDone = allPsDone();
}

void CRadio::decodeServiceName() {
  const int slot = byteAt(5);
  if (slot >= PS_SLOTS) return;
  auto& names = m_rds.m_szPs[m_tuner.m_nBand];
  m_rds.m_abPsDone[slot] = true;
  names[slot] = StationText(&m_abFrame[6], PS_CHARACTERS);
  // The current preset's name serves for slot 0 too, except in a seek, where slot 0 holds the
  // search text.
  if (!m_tuner.m_bSeeking && m_tuner.m_nCurPreset == slot) {
    names[0] = names[slot];
    m_rds.m_abPsDone[0] = true;
  }
  m_rds.m_bAllPsDone = allPsDone();
}

// Names are kept per band but the done flags are shared, so they start over for a new band.
// m_nLastBand starts at -1 and must hold a real band by now.
void CRadio::resetBandNames() {
  m_rds.m_bAllPsDone = false;
  m_rds.m_szPs[m_tuner.m_nLastBand].fill(" ");
  m_rds.m_abPsDone.fill(false);
}

// Keeps no record of what was asked: open names, or the missing list, are requested again on each
// call until the answer sets the flag. Band 1, preset 3 is sent as 1 * 16 + 3 = 0x13.
void CRadio::requestStep() {
  const int band = m_tuner.m_nBand;
  if (m_tuner.m_bPresetListValid && !m_rds.m_bAllPsDone) {
    for (int i = 1; i <= PRESET_COUNT; ++i) {
      if (!m_rds.m_abRds[band][i] || m_rds.m_abPsDone[i]) continue;
      const uint8_t request = static_cast<uint8_t>(band * 16 + i);
      SendCommand(LINK_CMD_PRESET, 4, &request, 1);
    }
  }
  if (!m_tuner.m_bPresetListValid) {
    const uint8_t request = static_cast<uint8_t>(band);
    SendCommand(LINK_CMD_PRESET, 5, &request, 1);
  }
}

void CRadio::pollRds() {
  if (!m_tuner.m_bSeeking && m_rds.m_abRds[m_tuner.m_nBand][0]) SendCommand(LINK_CMD_KEY, 29);
}

void CRadio::nextDisplayMode() {
  m_rds.m_nDisplayMode = (m_rds.m_nDisplayMode + 1) % 4;
  if (m_rds.m_bModeHold) m_host.StopTimer(TIMER_MODE_HOLD);
  // While these two modes are held, applyStatusRds does not switch an RDS station to PS.
  if (m_rds.m_nDisplayMode == MODE_FREQUENCY || m_rds.m_nDisplayMode == MODE_CLOCK) {
    m_host.StartTimer(TIMER_MODE_HOLD, MODE_HOLD_MS);
    m_rds.m_bModeHold = true;
  }
  m_host.Invalidate();
}

// Without RDS the display returns to the frequency; with it the mode stays until a later status
// moves it to PS.
void CRadio::onModeHoldTimer() {
  m_host.StopTimer(TIMER_MODE_HOLD);
  if (!m_rds.m_abRds[m_tuner.m_nBand][0]) m_rds.m_nDisplayMode = MODE_FREQUENCY;
  m_rds.m_bModeHold = false;
  m_host.Invalidate();
}

void CRadio::onAfBlink() {
  m_rds.m_bAfLit = !m_rds.m_bAfLit;
  m_host.Invalidate();
}

void CRadio::setDisplayMode(int mode) {
  m_rds.m_nDisplayMode = mode;
  m_host.Invalidate();
}
