// Touch with short and long presses, the keys, and the timers of the controls.
#include "layout.h"
#include "linkmsg/app_table.h"
#include "radio.h"

namespace {
constexpr UINT LONG_PRESS_MS = 1000;
constexpr UINT STEP_REPEAT_MS = 25;
// While m_nPtyPage has this value, the sixth preset sends neither its short nor its long command.
constexpr int PTY_PAGE_WITHOUT_SIXTH = 2;

// Buttons in the order a touch tests them.
constexpr int kTouchOrder[] = {
    tuner::BTN_POWER,       tuner::BTN_PRESET1,     tuner::BTN_PRESET1 + 1, tuner::BTN_PRESET1 + 2,
    tuner::BTN_PRESET1 + 3, tuner::BTN_PRESET1 + 4, tuner::BTN_PRESET1 + 5, tuner::BTN_NAVI,
    tuner::BTN_SEEK_DOWN,   tuner::BTN_SEEK_UP,     tuner::BTN_NAVI_VOICE,
};

// Returns the first match in touch order, or -1 when the point is on no button; callers treat a
// negative index as nothing pressed.
int buttonAt(POINT point) {
  for (int index : kTouchOrder)
    if (tuner::kRadioButtons[index].rect.contains(point.x, point.y)) return index;
  return -1;
}
// Turns a button index into a preset number from 1: BTN_PRESET1 is 5, so 5 gives 1 and 10 gives 6.
int presetOf(int button) { return button - tuner::BTN_PRESET1 + 1; }
}  // namespace

// Sends no command; it records the button, shows its pressed picture and starts the hold timer.
// The command follows from OnTouchUp or, for a long press, from OnTimer.
void CRadio::OnTouchDown(POINT point) {
  using namespace tuner;
  m_controls.m_ptDown = point;
  const int button = buttonAt(point);
  m_controls.m_nDownButton = button;
  if (button < 0) return;
  if (button == BTN_POWER && m_rds.m_bAnnounce) {
    // Forgetting the button makes the later OnTouchUp return at once, and the pressed picture is
    // not set.
    m_controls.m_nDownButton = -1;
    return;
  }
  const art::Rect& r = kRadioButtons[button].rect;
  m_controls.m_nPressedBmp = kRadioButtons[button].pressed;
  m_controls.m_ptPressed = POINT{r.left, r.top};
  // Relies on the presets being the last entries of kRadioButtons.
  if (button >= BTN_PRESET1) {
    m_controls.m_nPushBtnPreset = presetOf(button);
    m_controls.m_bPresetLongFired = false;
    if (!m_controls.m_bPresetTimer) m_host.StartTimer(TIMER_PRESET_HOLD, LONG_PRESS_MS);
    m_controls.m_bPresetTimer = true;
  } else if (button == BTN_SEEK_DOWN || button == BTN_SEEK_UP) {
    m_controls.m_nPushBtnTune = button == BTN_SEEK_DOWN ? 1 : 2;
    m_controls.m_bTuneLongFired = false;
    if (!m_controls.m_bTuneTimer) m_host.StartTimer(TIMER_SEEK_HOLD, LONG_PRESS_MS);
    m_controls.m_bTuneTimer = true;
  }
  m_host.Invalidate();
}

// Acts on the button stored at touch down and ignores where the finger lifts, so sliding off a
// button does not cancel it.
void CRadio::OnTouchUp(POINT) {
  using namespace tuner;
  const int button = m_controls.m_nDownButton;
  m_controls.m_nDownButton = -1;
  if (button < 0) return;
  if (button == BTN_POWER) {
    if (m_rds.m_bAnnounce) return;
    closeByUser();
    return;
  }
  if (button >= BTN_PRESET1) {
    const int preset = presetOf(button);
    const bool blocked = preset == PRESET_COUNT && m_rds.m_nPtyPage == PTY_PAGE_WITHOUT_SIXTH;
    // After a long press the timer has already dealt with the preset, so lifting must not send the
    // short command as well.
    if (!m_controls.m_bPresetLongFired && !blocked) {
      const uint8_t number = static_cast<uint8_t>(preset);
      SendCommand(LINK_CMD_PRESET, 1, &number, 1);
    }
    m_controls.m_nPushBtnPreset = 0;
    m_host.StopTimer(TIMER_PRESET_HOLD);
    m_controls.m_bPresetTimer = false;
  } else if (button == BTN_NAVI) {
    SendCommand(LINK_CMD_KEY, 33);
    m_host.StartProgram(ROUTE_START_PATH);
  } else if (button == BTN_SEEK_DOWN || button == BTN_SEEK_UP) {
    const bool down = button == BTN_SEEK_DOWN;
    // A short press sends 22 or 23 in manual mode and 24 or 25 otherwise. A held button has
    // already stepped, so its release sends nothing.
    if (!m_controls.m_bTuneLongFired)
      SendCommand(LINK_CMD_KEY, m_tuner.m_bManual ? (down ? 22 : 23) : (down ? 24 : 25));
    m_controls.m_nPushBtnTune = 0;
    // The lift can come before or after the hold timer has handed over to the repeat timer, so
    // both are stopped.
    m_host.StopTimer(TIMER_SEEK_HOLD);
    m_host.StopTimer(TIMER_SEEK_REPEAT);
    m_controls.m_bTuneTimer = false;
    m_controls.m_bRepeatTimer = false;
  } else if (button == BTN_NAVI_VOICE) {
    // The flag only selects the command; it is not changed here.
    SendCommand(LINK_CMD_KEY, m_controls.m_bNaviVoice ? 36 : 35);
  }
  m_controls.m_nPressedBmp = 0;
  m_host.Invalidate();
}

void CRadio::OnKeyCode(int code) {
  switch (code) {
    case KEY_HOME:
      if (m_rds.m_bAnnounce) return;
      if (HWND shell = m_host.FindWindowByClass(HOMESHELL_WINDOW_CLASS)) m_host.Post(shell, m_iHomeMessage, 0, 0);
      closeByUser();
      return;
    case KEY_NAVIGATION:
      m_host.StartProgram(ROUTE_START_PATH);
      // Leaves m_bUserClose as it is, unlike the home and back keys, which go through closeByUser.
      m_host.DestroySelf();
      return;
    case KEY_BACK:
      closeByUser();
      return;
    case KEY_DISPLAY:
      nextDisplayMode();
      return;
    default:
      return;
  }
}

void CRadio::closeByUser() {
  // Set before DestroySelf so that the flag already holds during anything the destruction sets
  // off.
  m_tuner.m_bUserClose = true;
  m_host.DestroySelf();
}

void CRadio::OnTimer(UINT id) {
  switch (id) {
    case TIMER_PRESET_HOLD: {
      const int preset = m_controls.m_nPushBtnPreset;
      // Later ticks of a held button find 0 and leave the long press as it was.
      if (preset < 1 || preset > PRESET_COUNT) return;
      // Makes the long press fire once per touch, although the timer itself runs on until
      // OnTouchUp stops it.
      m_controls.m_nPushBtnPreset = 0;
      if (!(preset == PRESET_COUNT && m_rds.m_nPtyPage == PTY_PAGE_WITHOUT_SIXTH)) {
        const uint8_t number = static_cast<uint8_t>(preset);
        SendCommand(LINK_CMD_PRESET, 2, &number, 1);
      }
      m_tuner.m_bPresetListValid = false;
      // The preset now holds another station: its old name must not stay on the button.
      m_rds.m_abPsDone[static_cast<size_t>(preset)] = false;
      // The summary flag must fall together with the single entry, or it would still claim that
      // all names are done.
      m_rds.m_bAllPsDone = false;
      // Set for a blocked sixth preset too, so a page change before the lift cannot turn the hold
      // into a short press.
      m_controls.m_bPresetLongFired = true;
      m_host.Invalidate();
      return;
    }
    case TIMER_SEEK_HOLD:
      m_controls.m_bTuneLongFired = true;
      // The first step comes after the 1000 ms hold; the repeat timer then asks for one every 25
      // ms, at most about 40 a second.
      stepHeldTune();
      m_host.StopTimer(TIMER_SEEK_HOLD);
      m_controls.m_bTuneTimer = false;
      m_host.StartTimer(TIMER_SEEK_REPEAT, STEP_REPEAT_MS);
      m_controls.m_bRepeatTimer = true;
      return;
    case TIMER_SEEK_REPEAT:
      stepHeldTune();
      return;
    case TIMER_AF_BLINK:
      onAfBlink();
      return;
    case TIMER_RDS_POLL:
      pollRds();
      return;
    case TIMER_MODE_HOLD:
      onModeHoldTimer();
      return;
    case TIMER_AUDIO_POLL:
      // Repeats the query on each tick until the flag is set; the next tick then stops the timer.
      // The two polls below work the same way with their own flags.
      if (m_tuner.m_bAudioReceived)
        m_host.StopTimer(TIMER_AUDIO_POLL);
      else
        SendCommand(LINK_CMD_AUDIO_QUERY);
      return;
    case TIMER_CONFIG_POLL:
      if (m_tuner.m_bConfigReceived)
        m_host.StopTimer(TIMER_CONFIG_POLL);
      else
        SendCommand(LINK_CMD_AUDIO, 15);
      return;
    case TIMER_INFO_POLL:
      if (m_tuner.m_bTextReceived)
        m_host.StopTimer(TIMER_INFO_POLL);
      else
        SendCommand(LINK_CMD_INFO_QUERY);
      return;
    default:
      return;
  }
}

// Steps with 22 for down (1) and 23 for up (2), whatever m_bManual says. Any other value, such as
// the 0 left after a lift, is logged and sends nothing.
void CRadio::stepHeldTune() {
  const int held = m_controls.m_nPushBtnTune;
  if (held == 1 || held == 2) {
    SendCommand(LINK_CMD_KEY, held == 1 ? 22 : 23);
    return;
  }
  m_host.DebugLine("m_nPushBtnTune Error![" + std::to_string(held) + "]\r\n");
}
