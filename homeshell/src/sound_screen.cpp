// The sound screen, pages I to III: what its buttons send, the level steps of its
// press-and-hold, its values drawn over the background, and its keys. Every value
// shown is the microcontroller's; only the levels move before it answers.
#include <algorithm>

#include "home_shell.h"
#include "shell_constants.h"
#include "skin/hit_test.h"

using namespace homeshell;

namespace {

// The four presets are sent as AUDIO_FLAT plus their position, so buttons 1 to 4 give the values 1
// to 4. The values 2 to 4 are therefore taken although they have no name here.
enum SoundValue : int32_t {
  AUDIO_FLAT = 1,
  AUDIO_TA_VOLUME = 6,
  AUDIO_BASS = 7,
  AUDIO_TREBLE = 8,
  AUDIO_BALANCE = 9,
  AUDIO_FADER = 10,
  AUDIO_LOUD_ON = 11,
  AUDIO_LOUD_OFF = 12,
  AUDIO_SUB_ON = 13,
  AUDIO_SUB_OFF = 14,
};
// The three beep choices are consecutive from KEY_BEEP_OFF: buttons 1, 2 and 3 of page III send
// 17, 18 and 19.
enum SoundKey : int32_t { KEY_NAVI_VOICE_ON = 35, KEY_NAVI_VOICE_OFF = 36, KEY_BEEP_OFF = 17 };

constexpr int TA_MAX = 50;
constexpr int LEVEL_MAX = 10;
constexpr int TONE_STEP = 2;
constexpr UINT TONE_RESEND_MS = 500;
constexpr UINT HOLD_DOWN_MS = 250;
constexpr UINT HOLD_UP_MS = 450;

// Page I.
constexpr int SOUND1_PRESET_FIRST = 1, SOUND1_DSP_OFF = 5, SOUND1_VOICE_ON = 6, SOUND1_VOICE_OFF = 7;
constexpr int SOUND1_TA_DOWN = 8, SOUND1_TA_UP = 9, SOUND1_TAB_FIRST = 10;
// Page II: rows of a down and an up arrow, bass first.
constexpr int SOUND2_TAB_FIRST = 9;
// Page III.
constexpr int SOUND3_BEEP_FIRST = 1, SOUND3_LOUD_ON = 4, SOUND3_LOUD_OFF = 5, SOUND3_SUB_ON = 6, SOUND3_SUB_OFF = 7;
constexpr int SOUND3_TAB_FIRST = 8;

constexpr int kSoundRows[] = {3, 4, 3};
// One point per arrow of page II, by row and by side. The keys step a level through these points
// as if the arrow had been touched, so they must stay inside the arrows of the button table.
constexpr int kSound2ArrowY[] = {67, 111, 155, 198};
constexpr int kSound2ArrowX[] = {118, 424};

// Little-endian, whatever the processor. The cast to unsigned keeps the two's complement of
// negative balance and fader levels: -3 becomes FD FF FF FF.
std::array<uint8_t, 4> levelBytes(int level) {
  const auto v = static_cast<uint32_t>(level);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace

// A page number other than 2 or 3 gives page I, the same fallback that runSoundAction and
// paintSound use.
std::span<const art::Button> SoundPageTable(int page) {
  if (page == 2) return kSound2Buttons;
  if (page == 3) return kSound3Buttons;
  return kSound1Buttons;
}

// Clamping keeps the marker on its scale even when a reported level lies outside it. The cast cuts
// towards zero, so both sides stay symmetric: with a step of 11.5, level 5 lies 57 pixels right of
// the origin and level -5 lies 57 left.
int SoundMarkerX(int origin, double step, int level) {
  return origin + static_cast<int>(step * std::clamp(level, -LEVEL_MAX, LEVEL_MAX));
}

void CHomeShell::sendLevel(int32_t value, int level) {
  const auto bytes = levelBytes(level);
  SendLinkCommand(LINK_CMD_AUDIO, value, bytes.data(), static_cast<int>(bytes.size()));
}

// Bass and treble are sent again until an audio status confirms them.
void CHomeShell::sendTone(int32_t value, int level) {
  // The flag is cleared after sending, so a status that came in before this level does not count
  // as its confirmation. The value and level are kept for onToneResendTimer. Balance and fader use
  // sendLevel directly and are sent once.
  sendLevel(value, level);
  m_sound.m_bAudioRcvd = false;
  m_sound.m_iToneValue = value;
  m_sound.m_iToneLevel = level;
  m_host.StartTimer(TIMER_TONE_RESEND, TONE_RESEND_MS);
}

// Every unconfirmed tick goes back through sendTone, which starts the timer again, so the same
// level is repeated every 500 ms until m_bAudioRcvd is set.
void CHomeShell::onToneResendTimer() {
  if (m_sound.m_bAudioRcvd || m_sound.m_iToneValue == 0) {
    stopToneResend();
    return;
  }
  sendTone(m_sound.m_iToneValue, m_sound.m_iToneLevel);
}

void CHomeShell::stopToneResend() {
  m_host.StopTimer(TIMER_TONE_RESEND);
  // The value 0 alone marks that nothing is pending; the old level may stay.
  m_sound.m_iToneValue = 0;
}

void CHomeShell::changeSoundPage(int page) {
  // The pages have different numbers of rows, and row 4 of page II has no counterpart on the
  // others, so the cursor does not carry over.
  m_iRow = 0;
  SendLinkCommand(LINK_CMD_AUDIO_QUERY);
  m_sound.m_iSoundPage = page;
  runSetupAction(0);
}

void CHomeShell::sendTaVolume() {
  // Remembered so that runSoundAction can tell when an end of the scale has already been sent.
  m_sound.m_iTaSent = m_sound.m_iTaVolume;
  const uint8_t volume = static_cast<uint8_t>(m_sound.m_iTaVolume);
  SendLinkCommand(LINK_CMD_AUDIO, AUDIO_TA_VOLUME, &volume, 1);
}

// Sends what a button stands for, on release or from soundKey. Levels are sent as they stand:
// soundStep must have moved them before. Index 0 is the way back on every page.
void CHomeShell::runSoundAction(int index) {
  if (index == 0) {
    m_iRow = 0;
    if (m_sound.m_iSoundPage == 2 && m_bAudioKeyOn) {
      // Page II reached by the audio key is left by running that key again. OnKeyCode is called
      // while m_bAudioKeyOn is still set; it is cleared afterwards.
      OnKeyCode(KEY_AUDIO);
      m_bAudioKeyOn = false;
    } else {
      GoScreen(SCR_SETUP, IDB_SETUP_BG);
    }
    m_host.Invalidate();
    return;
  }
  switch (m_sound.m_iSoundPage) {
    case 2:
      if (index >= SOUND2_TAB_FIRST) {
        const int page = index - SOUND2_TAB_FIRST + 1;
        if (page != 2) changeSoundPage(page);
        return;
      }
      // Buttons 1 to 8 are pairs of arrows: 1 and 2 give row 0, 7 and 8 give row 3. Both arrows of
      // a row send the same thing, the level reached.
      switch ((index - 1) / 2) {
        case 0:
          sendTone(AUDIO_BASS, m_sound.m_iBass);
          return;
        case 1:
          sendTone(AUDIO_TREBLE, m_sound.m_iTreble);
          return;
        case 2:
          sendLevel(AUDIO_BALANCE, m_sound.m_iBalance);
          return;
        case 3:
          sendLevel(AUDIO_FADER, m_sound.m_iFader);
          return;
      }
      return;
    case 3:
      if (index >= SOUND3_TAB_FIRST) {
        const int page = index - SOUND3_TAB_FIRST + 1;
        if (page != 3) changeSoundPage(page);
      } else if (index < SOUND3_LOUD_ON) {
        SendLinkCommand(LINK_CMD_KEY, KEY_BEEP_OFF + index - SOUND3_BEEP_FIRST);
      } else {
        // In the order of buttons 4 to 7, so the index can pick the value directly.
        constexpr int32_t kValues[] = {AUDIO_LOUD_ON, AUDIO_LOUD_OFF, AUDIO_SUB_ON, AUDIO_SUB_OFF};
        SendLinkCommand(LINK_CMD_AUDIO, kValues[index - SOUND3_LOUD_ON]);
      }
      return;
    default:
      if (index >= SOUND1_TAB_FIRST) {
        const int page = index - SOUND1_TAB_FIRST + 1;
        if (page != 1) changeSoundPage(page);
      } else if (index < SOUND1_DSP_OFF) {
        SendLinkCommand(LINK_CMD_AUDIO, AUDIO_FLAT + index - SOUND1_PRESET_FIRST);
      } else if (index == SOUND1_DSP_OFF) {
        // This button sends the current bass level, once and without the repeat timer of sendTone.
        sendLevel(AUDIO_BASS, m_sound.m_iBass);
      } else if (index == SOUND1_VOICE_ON || index == SOUND1_VOICE_OFF) {
        SendLinkCommand(LINK_CMD_KEY, index == SOUND1_VOICE_ON ? KEY_NAVI_VOICE_ON : KEY_NAVI_VOICE_OFF);
      } else if (index == SOUND1_TA_DOWN) {
        // The test is on the volume last sent, not the one shown, because soundStep has already
        // moved the latter. From 1 the step gives 0 while 1 was last sent, so 0 goes out; a
        // further press sends nothing.
        if (m_sound.m_iTaSent != 0) sendTaVolume();
      } else if (index == SOUND1_TA_UP) {
        if (m_sound.m_iTaSent != TA_MAX) sendTaVolume();
      }
      return;
  }
}

// Display only: the release sends the level reached.
void CHomeShell::soundStep(int index) {
  auto step = [](int& level, int by, int low, int high) { level = std::clamp(level + by, low, high); };
  if (m_sound.m_iSoundPage == 1) {
    if (index == SOUND1_TA_DOWN) step(m_sound.m_iTaVolume, -1, 0, TA_MAX);
    if (index == SOUND1_TA_UP) step(m_sound.m_iTaVolume, 1, 0, TA_MAX);
    return;
  }
  // Leaves only 1 to 8, which keeps the row below within the four levels.
  if (m_sound.m_iSoundPage != 2 || index < 1 || index >= SOUND2_TAB_FIRST) return;
  // Odd buttons are the down arrows. Button 4 gives direction 1 and row 1, so treble rises by 2.
  const int direction = index % 2 ? -1 : 1;
  int* levels[] = {&m_sound.m_iBass, &m_sound.m_iTreble, &m_sound.m_iBalance, &m_sound.m_iFader};
  const int row = (index - 1) / 2;
  // The clamp can change the sequence: bass goes 5, 7, 9, 10 upwards and then 8, 6 downwards.
  step(*levels[row], direction * (row < 2 ? TONE_STEP : 1), -LEVEL_MAX, LEVEL_MAX);
}

void CHomeShell::soundStepAt(POINT point) {
  // The point (0, 0) stands for no hold, here and in startSoundHold.
  if (point.x == 0 && point.y == 0) return;
  soundStep(skin::HitTest(SoundPageTable(m_sound.m_iSoundPage), point));
}

// Down arrows repeat sooner than the rest.
void CHomeShell::startSoundHold(POINT point) {
  // A hold already under way keeps its point and its timer.
  if (m_ptHold.x != 0 || m_ptHold.y != 0) return;
  const int index = skin::HitTest(SoundPageTable(m_sound.m_iSoundPage), point);
  bool down = false;
  if (m_sound.m_iSoundPage == 1) {
    if (index != SOUND1_TA_DOWN && index != SOUND1_TA_UP) return;
    down = index == SOUND1_TA_DOWN;
  } else if (m_sound.m_iSoundPage == 2) {
    // Any button of page II starts a hold, but soundStep ignores the way back and the tabs, so no
    // level moves for them.
    if (index == skin::kNoButton) return;
    down = index >= 1 && index < SOUND2_TAB_FIRST && index % 2 == 1;
  } else {
    return;
  }
  m_host.StartTimer(down ? TIMER_HOLD_DOWN_FIRST : TIMER_HOLD_UP_FIRST, down ? HOLD_DOWN_MS : HOLD_UP_MS);
  m_ptHold = point;
  // The first step is taken at the press itself; the delay only governs what follows.
  soundStepAt(m_ptHold);
}

void CHomeShell::paintSound(skin::Canvas& canvas) const {
  const int page = m_sound.m_iSoundPage;
  std::span<const art::Button> table = SoundPageTable(page);
  std::span<const RowLabel> rows = page == 2   ? std::span<const RowLabel>(kSound2Rows)
                                   : page == 3 ? std::span<const RowLabel>(kSound3Rows)
                                               : std::span<const RowLabel>(kSound1Rows);
  auto rowLabel = [&] { drawRowLabel(canvas, rows, m_iRow); };
  if (page == 2) {
    rowLabel();
    canvas.DrawPicture(IDB_TONE_MARKER, SoundMarkerX(kToneMarkerOrigin, 11.5, m_sound.m_iBass), kBassMarkerY);
    canvas.DrawPicture(IDB_TONE_MARKER, SoundMarkerX(kToneMarkerOrigin, 11.5, m_sound.m_iTreble), kTrebleMarkerY);
    canvas.DrawPicture(IDB_BALANCE_MARKER, SoundMarkerX(kBalanceMarkerOrigin, 12, m_sound.m_iBalance), kBalanceMarkerY);
    canvas.DrawPicture(IDB_BALANCE_MARKER, SoundMarkerX(kBalanceMarkerOrigin, 12, m_sound.m_iFader), kFaderMarkerY);
    return;
  }
  if (page == 3) {
    rowLabel();
    // A selection outside the known choices draws no button as chosen, rather than a wrong one.
    if (m_sound.m_iBeepSel >= 0 && m_sound.m_iBeepSel <= 2)
      drawButtonPicture(canvas, table, SOUND3_BEEP_FIRST + m_sound.m_iBeepSel);
    drawButtonPicture(canvas, table, m_sound.m_bLoud ? SOUND3_LOUD_ON : SOUND3_LOUD_OFF);
    drawButtonPicture(canvas, table, m_sound.m_bSubwoofer ? SOUND3_SUB_ON : SOUND3_SUB_OFF);
    return;
  }
  const int ta = std::clamp(m_sound.m_iTaVolume, 0, TA_MAX);
  // Multiplying before dividing keeps the integer arithmetic from losing the fraction: a volume of
  // 25 out of 50 shows half the bar. Only the bar is clamped; the number is drawn as it stands.
  canvas.DrawPartialPicture(IDB_TA_BAR, kTaBarRect.left, kTaBarRect.top, kTaBarRect.width() * ta / TA_MAX);
  canvas.DrawText(std::to_string(m_sound.m_iTaVolume),
                  RECT{kTaNumberRect.left, kTaNumberRect.top, kTaNumberRect.right, kTaNumberRect.bottom},
                  kValueFontHeight, RGB(0, 0, 0), DT_CENTER | DT_TOP | DT_SINGLELINE);
  rowLabel();
  if (m_sound.m_iEqSel >= 0 && m_sound.m_iEqSel <= SOUND1_DSP_OFF - SOUND1_PRESET_FIRST)
    drawButtonPicture(canvas, table, SOUND1_PRESET_FIRST + m_sound.m_iEqSel);
  drawButtonPicture(canvas, table, m_sound.m_bNaviVoice ? SOUND1_VOICE_ON : SOUND1_VOICE_OFF);
}

void CHomeShell::soundKey(int code) {
  const int page = m_sound.m_iSoundPage;
  const int rows = kSoundRows[std::clamp(page, 1, 3) - 1];
  // Relies on the four arrow codes being consecutive, from KEY_LEFT to KEY_DOWN.
  if (code < KEY_LEFT || code > KEY_DOWN) return;
  // The first arrow key only brings up the cursor on row 1 and changes no value.
  if (m_iRow == 0) {
    m_iRow = 1;
    m_host.Invalidate();
    return;
  }
  if (code == KEY_UP || code == KEY_DOWN) {
    // Rows count from 1 and wrap at both ends. With 3 rows, up from 1 gives (1 + 3 - 2) % 3 + 1 =
    // 3, and down from 3 gives 3 % 3 + 1 = 1.
    m_iRow = code == KEY_UP ? (m_iRow + rows - 2) % rows + 1 : m_iRow % rows + 1;
    m_host.Invalidate();
    return;
  }
  if (code != KEY_LEFT && code != KEY_RIGHT) return;
  const bool left = code == KEY_LEFT;
  if (page == 2) {
    if (m_iRow < 1 || m_iRow > 4) return;
    // The step comes first because runSoundAction sends the level it finds. On row 2, left sends
    // button 3 and right button 4.
    soundStepAt(POINT{kSound2ArrowX[left ? 0 : 1], kSound2ArrowY[m_iRow - 1]});
    runSoundAction(2 * m_iRow - (left ? 1 : 0));
    m_host.Invalidate();
    return;
  }
  if (page == 3) {
    if (m_iRow == 1) {
      // The selection counts from 0 but the buttons from 1, so the left neighbour is button
      // m_iBeepSel and the right one m_iBeepSel + 2. From 1 (2ND) these are buttons 1 (OFF) and 3
      // (ALL).
      if (left && m_sound.m_iBeepSel > 0) runSoundAction(m_sound.m_iBeepSel);
      if (!left && m_sound.m_iBeepSel < 2) runSoundAction(m_sound.m_iBeepSel + 2);
    } else if (m_iRow == 2) {
      runSoundAction(left ? SOUND3_LOUD_ON : SOUND3_LOUD_OFF);
    } else if (m_iRow == 3) {
      runSoundAction(left ? SOUND3_SUB_ON : SOUND3_SUB_OFF);
    }
    return;
  }
  if (m_iRow == 1) {
    // The same offset as for the beep; right from 3 (ROCK) reaches button 5, DSP OFF.
    if (left && m_sound.m_iEqSel > 0) runSoundAction(m_sound.m_iEqSel);
    if (!left && m_sound.m_iEqSel < 4) runSoundAction(m_sound.m_iEqSel + 2);
  } else if (m_iRow == 2) {
    runSoundAction(left ? SOUND1_VOICE_ON : SOUND1_VOICE_OFF);
  } else if (m_iRow == 3) {
    const int index = left ? SOUND1_TA_DOWN : SOUND1_TA_UP;
    // Step before sending, as on page II.
    soundStep(index);
    runSoundAction(index);
    m_host.Invalidate();
  }
}
