// The frames the link manager forwards to the shell.
#include <cstring>

#include "home_shell.h"
#include "level_maps.h"
#include "linkmsg/app_table.h"
#include "linkmsg/firmware_version.h"
#include "linkmsg/frame_check.h"
#include "shell_constants.h"

namespace {

bool bit(uint8_t value, int index) { return (value >> index) & 1; }

}  // namespace

void CHomeShell::OnLinkRecord(const LinkMessage& record) {
  // Cleared first, so that a short record is followed by zeros and not by bytes left from the
  // previous frame.
  m_abFrame.fill(0);
  // The sender's length is not trusted: at most one frame's bytes, never below none.
  int length = record.length;
  if (length < 0) length = 0;
  if (length > LINK_FRAME_LENGTH) length = LINK_FRAME_LENGTH;
  std::memcpy(m_abFrame.data(), record.data, static_cast<size_t>(length));
  DecodeLinkFrame();
}

bool CHomeShell::DecodeLinkFrame() {
  // A frame that fails the check is dropped here, before it can change any shell state or cause a
  // repaint.
  if (!LinkFrameIntact(m_abFrame)) return false;

  const int group = m_abFrame[2];
  const int subType = m_abFrame[3];
  if (group == 0) {
    switch (subType) {
      case 0:
        decodeSourceReport();
        break;
      case 1:
        decodeAudioStatus();
        break;
      case 4:
        // One byte holds both parts: 0x25 gives area 2 and low part 5. sendRadioArea joins them
        // again as area * 16 + low, so the low part must be kept as reported.
        m_rds.m_iRadioArea = dataByte(0) >> 4;
        m_rds.m_iAreaLow = dataByte(0) & 0x0F;
        break;
      case 5:
        decodeClockFrame();
        break;
      case 8:
        m_display.m_bDualOn = bit(dataByte(0), 7);
        m_display.m_bDualKeyDvd = bit(dataByte(0), 6);
        m_display.m_iDualVolume = dataByte(1);
        break;
      case 9:
        m_system.m_strRadioVersion = FormatFirmwareVersion(
            static_cast<char>(dataByte(0)), static_cast<char>(dataByte(1)), static_cast<char>(dataByte(2)));
        m_bVersionRcvd = true;
        break;
    }
  } else if (group == 1) {
    switch (subType) {
      case 0:
        decodeTunerStatus();
        break;
      case 3:
        std::memcpy(m_system.m_abIdent.data(), &m_abFrame[4], IDENT_SIZE);
        m_bIdentRcvd = true;
        break;
      case 4:
        // The tuner status carries the same two flags in bits 3 and 2 of its byte 10, so the frame
        // that came last decides. The PI sound bit is inverted in both.
        m_rds.m_bTaAlarm = bit(dataByte(0), 6);
        m_rds.m_bPiSound = !bit(dataByte(0), 5);
        break;
    }
  } else if (group == 2 && subType == 0) {
    decodeKeyFrame();
  }
  // Intact frames of an unknown group or sub-type get here too: they change nothing but still
  // repaint and return true.
  m_host.Invalidate();
  return true;
}

void CHomeShell::decodeSourceReport() {
  const uint8_t mask = dataByte(0);
  // Only the exact value counts, not a single bit of it. PollApplications holds back the restore
  // of the last application until this flag is set.
  m_bOwnMedia = mask == SOURCE_OWN_MEDIA;
  if (m_bOwnMedia) return;
  // On another source navigation is only told by a message and the shell keeps its screen; with
  // any other application the shell runs its back action.
  if (m_iCurApp == AppCode::APP_NAVI) {
    if (HWND navigation = m_host.FindWindowByClass(NAVIGATION_WINDOW_CLASS))
      m_host.Post(navigation, NAVI_SOURCE_CHANGED, 0, 0);
    return;
  }
  RunBackAction();
}

void CHomeShell::decodeAudioStatus() {
  m_sound.m_bAudioRcvd = true;
  // Bit 4 is tested before bit 5, so 0x30 selects 2 and not 3. With none of the four bits set the
  // selection is 4.
  const uint8_t presets = dataByte(0);
  // The higher bit is tested first where a status carries several.
  if (bit(presets, 7))
    m_sound.m_iEqSel = 0;
  else if (bit(presets, 6))
    m_sound.m_iEqSel = 1;
  else if (bit(presets, 4))
    m_sound.m_iEqSel = 2;
  else if (bit(presets, 5))
    m_sound.m_iEqSel = 3;
  else
    m_sound.m_iEqSel = 4;
  m_sound.m_iTaVolume = dataByte(6);
  m_sound.m_iBass = ToneLevelFromCode(dataByte(5));
  m_sound.m_iTreble = ToneLevelFromCode(dataByte(4));
  // Balance and fader share one table with opposite signs: 0x20 gives balance -2 but fader 2.
  m_sound.m_iBalance = BalanceLevelFromCode(dataByte(2));
  m_sound.m_iFader = FaderLevelFromCode(dataByte(3));
  m_sound.m_bLoud = bit(dataByte(8), 3);
  m_sound.m_bSubwoofer = bit(dataByte(8), 2);
}

void CHomeShell::decodeTunerStatus() {
  const uint8_t d0 = dataByte(0), d1 = dataByte(1), d6 = dataByte(6), d8 = dataByte(8), d9 = dataByte(9),
                d10 = dataByte(10);
  m_rds.m_bMono = bit(d0, 2);
  m_rds.m_bDxLocal = bit(d0, 1);
  m_rds.m_bRegOn = bit(d1, 1);
  // Bit 7 wins over bit 6: 0xC0 gives 0, 0x40 gives 2, and neither bit gives 1.
  m_sound.m_iBeepSel = bit(d6, 7) ? 0 : bit(d6, 6) ? 2 : 1;
  // The three disc flags lie in different bytes of this frame. runHomeAction refuses the disc
  // source only while all three are clear.
  m_bDiscA = bit(d6, 3);
  m_rds.m_bRetuneLong = bit(d6, 4);
  m_rds.m_bMaskAll = bit(d6, 5);
  m_rds.m_bEonLocal = bit(d6, 2);
  m_bDiscB = bit(d8, 1);
  m_sound.m_bNaviVoice = bit(d9, 6);
  m_bDiscC = bit(d9, 7);
  m_rds.m_bTaAlarm = bit(d10, 3);
  m_rds.m_bPiSound = !bit(d10, 2);
  m_display.m_bDualOn = bit(d10, 5);
  m_bNoRestore = bit(d10, 0);
}

void CHomeShell::decodeKeyFrame() { routeUnitKey(dataByte(0)); }

// The link manager posts the unit's keys to the shell while navigation is in front,
// rather than handing over their frames: they take the frames' way on to navigation.
void CHomeShell::OnPostedKey(int code) {
  HWND navigation = m_host.FindWindowByClass(NAVIGATION_WINDOW_CLASS);
  // The null test is needed: with no navigation window and no foreground window the two handles
  // would compare equal.
  if (navigation && m_host.ForegroundWindow() == navigation)
    routeUnitKey(code);
  else
    OnKeyCode(code);
}

void CHomeShell::routeUnitKey(int code) {
  const bool shellKey = code == KEY_NAVI || code == KEY_LEFT || code == KEY_RIGHT || code == KEY_UP ||
                        code == KEY_DOWN || code == KEY_AUDIO;
  // The six keys above stay with the shell even while navigation is the current application; other
  // keys are forwarded then and must not reach OnKeyCode as well.
  if (m_iCurApp == AppCode::APP_NAVI && !shellKey) {
    ForwardKeyToNavi(m_host.FindWindowByClass(NAVIGATION_WINDOW_CLASS), code);
    return;
  }
  OnKeyCode(code);
}
