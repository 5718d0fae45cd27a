// Key codes: from WM_KEYDOWN and from key frames.
#include <array>

#include "ce/window.h"
#include "home_shell.h"
#include "linkmsg/app_table.h"
#include "shell_constants.h"

using namespace homeshell;

namespace {

// Programs the back key closes, searched in this order.
constexpr std::array<const char*, 8> kClosableTitles{
    "ZEL_CALC",     "ZEL_CALENDAR",     "ZEL_PICTURE",       "Arvale: Journey of Illusion",
    "GameBox Asia", "GameBox Classics", "GameBox Solitaire", "Firefly",
};

// Left and right run through all six buttons in a ring, while up and down change the row within a
// column.
constexpr int kMenuButtons = 6;  // home and settings menu: two rows of three

}  // namespace

// Home and back are finished here and return. Audio and navigation carry on to the cursor code
// below; audio sets both indexes to 0, so it passes over the cursor set-up.
void CHomeShell::OnKeyCode(int code) {
  HWND navigation = m_host.FindWindowByClass(NAVIGATION_WINDOW_CLASS);
  if (code == KEY_AUDIO) {
    onAudioKey();
    m_bPressShown = false;
    m_iKeyIdx = 0;
    m_iTouchIdx = 0;
  }
  if (code == KEY_HOME) {
    GoScreen(SCR_HOME, IDB_HOME_BG);
    hidePressed();
    m_host.BringToFront(m_host.ShellWindow());
    m_host.Invalidate();
    return;
  }
  if (code == KEY_BACK) {
    RunBackAction();
    return;
  }
  if (code == KEY_NAVI) {
    // The key toggles: navigation in front is hidden, in any other case StartNavigation is called.
    if (navigation && m_host.ForegroundWindow() == navigation)
      m_host.HideWindow(navigation);
    else
      StartNavigation();
  }
  // An index of -1 means that no key cursor is shown. The key is then spent on showing it: on the
  // home screen a first KEY_RIGHT marks button 0 and only the second moves to button 1. Screens
  // without menu buttons begin at row 1 instead.
  if (m_iTouchIdx == -1 || m_iKeyIdx == -1) {
    m_iTouchIdx = 0;
    m_iKeyIdx = 0;
    if (onMenuScreen()) {
      showPressed(0);
    } else {
      m_iRow = 1;
      hidePressed();
    }
    m_host.Invalidate();
    return;
  }
  moveKeyCursor(code);
}

void CHomeShell::moveKeyCursor(int code) {
  if (m_iScreen == SCR_SOUND) {
    soundKey(code);
    return;
  }
  if (m_iScreen == SCR_RDS) {
    rdsKey(code);
    return;
  }
  if (m_iScreen == SCR_DATETIME) {
    dateTimeKey(code);
    return;
  }
  if (m_iScreen == SCR_DISPLAY) {
    displayKey(code);
    return;
  }
  if (m_iScreen == SCR_HOME || m_iScreen == SCR_SETUP) {
    int index = m_iKeyIdx;
    switch (code) {
      case KEY_RIGHT:
        index = (index + 1) % kMenuButtons;
        break;
      case KEY_LEFT:
        // The button count is added first because the remainder of a negative number is negative
        // in C++: from button 0 this gives 5 % 6 = 5, not -1.
        index = (index + kMenuButtons - 1) % kMenuButtons;
        break;
      case KEY_UP:
      case KEY_DOWN:
        // With two rows, up and down are the same step: 1 goes to 4 and 4 back to 1.
        index = index < 3 ? index + 3 : index - 3;
        break;
      case KEY_ENTER:
        if (m_iScreen == SCR_HOME) {
          showPressed(m_iKeyIdx);
          hidePressed();
          m_host.Invalidate();
        }
        RunAction(m_iKeyIdx);
        // Makes the next cursor key set the cursor up afresh at button 0 instead of moving on from
        // here.
        m_iTouchIdx = -1;
        return;
      default:
        return;
    }
    m_iKeyIdx = index;
    m_iTouchIdx = index;
    showPressed(index);
    m_host.Invalidate();
    return;
  }
  if (m_iScreen == SCR_UTILITY) {
    // Two buttons and no ring: left selects 0 and right selects 1, wherever the cursor was.
    if (code == KEY_LEFT || code == KEY_RIGHT) {
      m_iKeyIdx = code == KEY_LEFT ? 0 : 1;
      m_iTouchIdx = m_iKeyIdx;
      showPressed(m_iKeyIdx);
      m_host.Invalidate();
    } else if (code == KEY_ENTER) {
      RunAction(m_iKeyIdx);
    }
  }
}

// Takes one step back per key: from a settings page to the settings menu, else by closing one
// program, else to the home screen.
void CHomeShell::RunBackAction() {
  if (onSettingsScreen()) {
    GoScreen(SCR_SETUP, IDB_SETUP_BG);
    hidePressed();
    m_host.Invalidate();
    return;
  }
  for (const char* title : kClosableTitles) {
    // Only the first title found is closed; with two of the programs open, the second needs
    // another key press. The shell's own screen stays as it is.
    if (HWND program = m_host.FindWindowByTitle(title)) {
      m_host.Post(program, WM_DESTROY, 0, 0);
      return;
    }
  }
  GoScreen(SCR_HOME, IDB_HOME_BG);
  hidePressed();
  m_host.Invalidate();
}

void CHomeShell::ForwardKeyToNavi(HWND navigation, int code) {
  if (code == KEY_HOME) {
    OnKeyCode(KEY_HOME);
    return;
  }
  // Every code from KEY_LEFT through KEY_DOWN passes, so a new code numbered between them would go
  // to navigation as well.
  const bool stepKey = (code >= KEY_LEFT && code <= KEY_DOWN) || code == KEY_NAVI_EXTRA_1 || code == KEY_NAVI_EXTRA_2;
  if (stepKey || code == KEY_BACK) {
    // A message without a window would land in the shell's own queue.
    if (!navigation) return;
    if (code == KEY_BACK) {
      m_host.Post(navigation, WM_DESTROY, 0, 0);
      return;
    }
    m_host.Post(navigation, WM_KEYDOWN, static_cast<WPARAM>(code), 0);
    // Down and up together make one full key stroke; the shell's thread sleeps for the 10 ms
    // between them.
    m_host.Pause(10);
    m_host.Post(navigation, WM_KEYUP, static_cast<WPARAM>(code), 0);
    return;
  }
  m_host.DebugLine("Navi Button code Error[" + std::to_string(m_abFrame[4]) + "]\r\n");
}

// Works as a switch. The first press notes what was in front and opens the sound screen; the
// second goes back to it. Screen and page are noted only if the shell itself was in front, the one
// case in which they are read again.
void CHomeShell::onAudioKey() {
  if (!m_bAudioKeyOn) {
    m_hSavedWnd = m_host.ForegroundWindow();
    if (m_hSavedWnd && m_hSavedWnd == m_host.ShellWindow()) {
      m_iSavedScreen = m_iScreen;
      if (m_iScreen == SCR_SOUND)
        m_iSavedPage = m_sound.m_iSoundPage;
      else if (m_iScreen == SCR_DISPLAY)
        m_iSavedPage = m_display.m_iDisplayPage;
      else if (m_iScreen == SCR_RDS)
        m_iSavedPage = m_rds.m_iRdsPage;
    }
    if (!m_bOwnMedia) {
      m_host.StopVideoPicture();
      // The key value 33 goes out three times, at about 0, 50 and 100 ms. m_bVideoStopped records
      // that the second press has to send 34.
      for (int i = 0; i < 3; ++i) {
        if (i) m_host.Pause(50);
        SendLinkCommand(LINK_CMD_KEY, 33);
      }
      m_bVideoStopped = true;
    } else {
      m_bVideoStopped = false;
    }
    m_bAudioKeyOn = true;
    // A suppression still running from an earlier press would keep the sound screen from being
    // drawn.
    m_bNoPaint = false;
    m_sound.m_iSoundPage = 2;
    runSetupAction(0);
    m_host.BringToFront(m_host.ShellWindow());
    m_host.Invalidate();
    return;
  }

  m_bAudioKeyOn = false;
  HWND navigation = m_host.FindWindowByClass(NAVIGATION_WINDOW_CLASS);
  // Tested before the saved window, so stopped video is resumed even if the shell was in front.
  // Here and for navigation the shell goes to its home screen with painting held back, so that
  // this screen is not drawn in between.
  if (m_bVideoStopped) {
    SendLinkCommand(LINK_CMD_KEY, 34);
    m_bVideoStopped = false;
    suppressPaint();
    GoScreen(SCR_HOME, IDB_HOME_BG);
  } else if (m_hSavedWnd && m_hSavedWnd == navigation) {
    StartNavigation();
    suppressPaint();
    GoScreen(SCR_HOME, IDB_HOME_BG);
  } else if (m_hSavedWnd && m_hSavedWnd == m_host.ShellWindow()) {
    switch (m_iSavedScreen) {
      case SCR_SOUND:
        // The page is put back before the action opens the screen, here and in the two cases
        // below.
        m_sound.m_iSoundPage = m_iSavedPage;
        runSetupAction(0);
        break;
      case SCR_DISPLAY:
        m_display.m_iDisplayPage = m_iSavedPage;
        runSetupAction(1);
        break;
      case SCR_RDS:
        m_rds.m_iRdsPage = m_iSavedPage;
        runSetupAction(3);
        break;
      case SCR_UTILITY:
        GoScreen(SCR_UTILITY, IDB_UTILITY_BG);
        break;
      case SCR_SETUP:
        GoScreen(SCR_SETUP, IDB_SETUP_BG);
        break;
      case SCR_DATETIME:
        GoScreen(SCR_DATETIME, IDB_DATETIME_BG);
        break;
      case SCR_SYSINFO:
        GoScreen(SCR_SYSINFO, IDB_SYSINFO_BG);
        break;
      default:
        GoScreen(SCR_HOME, IDB_HOME_BG);
        break;
    }
  } else {
    // Another program was in front, or no window at all: the shell is set to its home screen and
    // the program, if there was one, is raised again.
    m_iScreen = SCR_HOME;
    m_iBgBmp = IDB_HOME_BG;
    if (m_hSavedWnd) m_host.BringToFront(m_hSavedWnd);
  }
}

// While the flag is set, onPaint returns before drawing. Turning the audio key on again clears it
// early.
void CHomeShell::suppressPaint() {
  m_host.StartTimer(TIMER_NO_PAINT, NO_PAINT_MS);
  m_bNoPaint = true;
}
