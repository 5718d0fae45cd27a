// The touch protocol shared by every shell screen, and the hidden exit gesture.
#include "home_shell.h"
#include "shell_constants.h"
#include "skin/hit_test.h"

using namespace homeshell;

namespace {

// The indices of the four corners in kHomeButtons. The gesture's order is top left, bottom right,
// top right, bottom left, which is not the order of the numbers on every side of the screen.
enum HomeArea { EXIT_TOP_LEFT = 6, EXIT_BOTTOM_RIGHT = 7, EXIT_TOP_RIGHT = 8, EXIT_BOTTOM_LEFT = 9 };

}  // namespace

void CHomeShell::OnTouchDown(POINT point) {
  if (m_bWarn || m_bInputLock) return;
  m_host.CaptureTouch();
  bool hit;
  if (m_iScreen == SCR_HOME) {
    hit = touchDownHome(point);
  } else if (m_iScreen == SCR_DISPLAY) {
    hit = touchDownDisplay(point);
  } else {
    hit = touchDownTable(point);
    if (m_iScreen == SCR_SOUND) startSoundHold(point);
  }
  // Kept for the release: after a miss OnTouchUp gives the capture back and does nothing more.
  m_bTouchMiss = !hit;
  if (m_iScreen == SCR_HOME && hit) m_bLockArm = true;
}

// A hit shows the button pressed; the gesture corners count as misses.
bool CHomeShell::touchDownHome(POINT point) {
  const int index = skin::HitTest(kHomeButtons, point);
  if (index == skin::kNoButton) return false;
  if (index == EXIT_TOP_LEFT) {
    m_host.StartTimer(TIMER_EXIT_GESTURE, EXIT_GESTURE_MS);
    m_abExitSeq[0] = true;
    return false;
  }
  // A corner counts only when the flag of the one before it is set, so the fourth touch ends the
  // shell only after the other three came in order.
  if (index == EXIT_BOTTOM_RIGHT && m_abExitSeq[0]) {
    m_abExitSeq[1] = true;
    return false;
  }
  if (index == EXIT_TOP_RIGHT && m_abExitSeq[1]) {
    m_abExitSeq[2] = true;
    return false;
  }
  if (index == EXIT_BOTTOM_LEFT && m_abExitSeq[2]) {
    m_abExitSeq[3] = true;
    m_host.EndShell(0);
    return false;
  }
  m_iTouchIdx = index;
  // A corner touched out of turn falls through to here. It is a hit like a button, but no pressed
  // picture is shown for it.
  if (index >= EXIT_TOP_LEFT)
    hidePressed();
  else
    showPressed(index);
  m_host.Invalidate();
  return true;
}

bool CHomeShell::touchDownTable(POINT point) {
  const int index = skin::HitTest(currentTable(), point);
  if (index == skin::kNoButton) return false;
  m_iTouchIdx = index;
  showPressed(index);
  m_host.Invalidate();
  return true;
}

void CHomeShell::OnTouchUp(POINT) {
  if (m_bWarn) return;
  m_host.ReleaseTouch();
  // Checked after ReleaseTouch, so a missed touch does not keep the capture.
  if (m_bInputLock || m_bTouchMiss) return;
  // Only a hit on the home screen arms the lock. From this release on, further touches are ignored
  // while m_bInputLock is set.
  if (m_bLockArm) {
    m_host.StartTimer(TIMER_INPUT_LOCK, INPUT_LOCK_MS);
    m_bInputLock = true;
    m_bLockArm = false;
  }
  hidePressed();
  m_host.Invalidate();
  // The index goes back to -1 after the action, so a release without a new hit runs nothing.
  if (m_iTouchIdx != -1) {
    RunAction(m_iTouchIdx);
    m_iTouchIdx = -1;
  }
  // The point (0,0) stands for no hold.
  if (m_ptHold.x != 0 || m_ptHold.y != 0) stopHold();
}

// The hold's repeats tick at the point of the touch-down: after the first tick of the
// slow start each one steps.
void CHomeShell::onHoldTimer(UINT id) {
  holdStep();
  m_host.Invalidate();
  if (id == TIMER_HOLD_DOWN_FIRST) {
    m_host.StopTimer(TIMER_HOLD_DOWN_FIRST);
    m_host.StartTimer(TIMER_HOLD_DOWN_REPEAT, HOLD_DOWN_REPEAT_MS);
  } else if (id == TIMER_HOLD_UP_FIRST) {
    m_host.StopTimer(TIMER_HOLD_UP_FIRST);
    m_host.StartTimer(TIMER_HOLD_UP_REPEAT, HOLD_UP_REPEAT_MS);
  }
}

void CHomeShell::holdStep() {
  if (m_iScreen == SCR_SOUND)
    soundStepAt(m_ptHold);
  else if (m_iScreen == SCR_DISPLAY)
    dualVolumeHoldStep();
}

void CHomeShell::stopHold() {
  if (holdOnBacklight()) {
    m_host.StopTimer(TIMER_BACKLIGHT_HOLD);
  } else {
    // Either direction may be in its first or its repeat phase, so all four timers are stopped.
    for (UINT id : {TIMER_HOLD_UP_REPEAT, TIMER_HOLD_UP_FIRST, TIMER_HOLD_DOWN_REPEAT, TIMER_HOLD_DOWN_FIRST})
      m_host.StopTimer(id);
  }
  m_ptHold = POINT{0, 0};
}
