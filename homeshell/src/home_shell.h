// The home shell's state and behaviour, apart from the window it runs in: screens,
// touch and keys, launching and the last application, and the decoding of link
// frames. Every effect outside its own fields goes through the ShellHost.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app_code.h"
#include "art/layout_types.h"
#include "ce/types.h"
#include "layout.h"
#include "linkmsg/link_message.h"
#include "shell_host.h"
#include "skin/calendar_date.h"
#include "state_files.h"

using homeshell::ScreenId;

// What one paint shows, top to bottom.
struct ShellFrame {
  int background;
  int pressedPicture;  // -1 none
  POINT pressedAt;
  int warningPicture;  // -1 none
};

class CHomeShell {
 public:
  explicit CHomeShell(ShellHost& host) : m_host(host) {}
  CHomeShell(const CHomeShell&) = delete;
  CHomeShell& operator=(const CHomeShell&) = delete;

  // Input.
  void OnTouchDown(POINT point);
  void OnTouchUp(POINT point);
  void OnKeyCode(int code);
  void OnTimer(UINT id);
  void OnActivate();
  // A record delivered on the shell's channel: its frame is copied and decoded.
  void OnLinkRecord(const LinkMessage& record);

  bool PaintSuppressed() const { return m_bNoPaint; }
  ShellFrame Frame() const;

  // Start-up (the dialog's initialisation drives these in its order).
  bool LaunchProgram(const std::string& path, const std::string& commandLine);
  bool StartNavigation();
  void SendLinkCommand(int32_t command, int32_t value = 0, const uint8_t* data = nullptr, int count = 0);

  // The frame under decoding; true when it passed the check.
  bool DecodeLinkFrame();
  void ForwardKeyToNavi(HWND navigation, int code);
  void RunBackAction();
  void GoScreen(ScreenId screen, int background);
  void RunAction(int index);
  void WriteIdentFile();
  void PollApplications();
  void RestoreLastApplication();
  // Start-up after the channels are open, in its order: the poll timers, the image
  // version, the 12/24-hour setting. The polls whose answers only reach a registered
  // shell go out from OnLinkRegistered.
  void StartUpPolls();
  // The registration is through, with a link manager or without one: the first polls
  // of the microcontroller.
  void OnLinkRegistered(bool withManager);
  // Start-up reads: the backlight level from "PWM1:" (and applied again), the
  // operating-system image version from "SPI0:", the 12/24-hour setting.
  void ReadBacklightLevel();
  void ReadOsVersion();
  void ReadHourMode();

  // Shell state; start values of the shell's construction.
  ScreenId m_iScreen = homeshell::SCR_HOME;
  int m_iBgBmp = homeshell::IDB_HOME_BG;
  int m_iPressBmp = -1;
  bool m_bPressShown = false;
  POINT m_ptPress{-1, -1};
  int m_iTouchIdx = -1;
  int m_iKeyIdx = -1;
  POINT m_ptHold{0, 0};
  bool m_bTouchMiss = false;
  bool m_bInputLock = false;
  bool m_bLockArm = false;
  std::array<bool, 4> m_abExitSeq{};
  bool m_bWarn = false;
  bool m_bNoDisc = false;
  bool m_bNoPaint = false;
  AppCode m_iCurApp = AppCode::APP_NONE;
  AppCode m_iSavedApp = AppCode::APP_NONE;
  bool m_bRestored = false;
  // The registration is on its way: what needs the link manager waits for it alone.
  bool m_bLinkPending = false;
  bool m_bOwnMedia = true;
  bool m_bNoRestore = false;
  std::array<uint8_t, IDENT_SIZE> m_abIdent{};
  bool m_bIdentRcvd = false;
  bool m_bIdentSaved = false;
  bool m_bVersionRcvd = false;
  std::string m_strRadioVersion;
  std::array<uint8_t, LINK_FRAME_LENGTH> m_abFrame{};

  // Pages and rows of the settings screens.
  int m_iSoundPage = 1;
  int m_iRdsPage = 1;
  int m_iDisplayPage = 1;
  int m_iRow = 0;
  bool m_bUpdateBusy = false;

  // Audio key.
  bool m_bAudioKeyOn = false;
  bool m_bVideoStopped = false;
  HWND m_hSavedWnd = nullptr;
  ScreenId m_iSavedScreen = homeshell::SCR_HOME;
  int m_iSavedPage = 1;

  // Decoded link state.
  bool m_bAudioRcvd = false;
  int m_iEqSel = 0;
  int m_iTaVolume = 0;
  int m_iBass = 0;
  int m_iTreble = 0;
  int m_iBalance = 0;
  int m_iFader = 0;
  bool m_bLoud = false;
  bool m_bSubwoofer = false;
  bool m_bNaviVoice = false;
  int m_iBeepSel = 0;
  bool m_bTaAlarm = false;
  bool m_bPiSound = false;
  bool m_bRegOn = false;
  bool m_bMono = false;
  bool m_bRetuneLong = false;
  bool m_bMaskAll = false;
  bool m_bEonLocal = false;
  bool m_bDxLocal = false;
  bool m_bDiscA = false;
  bool m_bDiscB = false;
  bool m_bDiscC = false;
  int m_iRadioArea = 0;
  int m_iAreaLow = 0;
  bool m_bDualOn = false;
  bool m_bDualKeyDvd = false;
  int m_iDualVolume = 0;

  // Display, system information and date.
  int m_iBacklight = 10;
  std::string m_strOsVersion;
  int32_t m_b24Hour = 0;
  skin::CalendarDate m_calToday;
  SYSTEMTIME m_stEdit{};

 protected:
  ShellHost& m_host;

 private:
  std::span<const art::Button> currentTable() const;
  bool onSettingsScreen() const;
  bool onMenuScreen() const;
  void showPressed(int index);
  void hidePressed();
  bool touchDownHome(POINT point);
  bool touchDownTable(POINT point);
  void showWarning();
  void runHomeAction(int index);
  void runUtilityAction(int index);
  void runSetupAction(int index);
  void runSettingsPageAction(int index);
  void moveKeyCursor(int code);
  void onAudioKey();
  void suppressPaint();
  void decodeAudioStatus();
  void decodeTunerStatus();
  void decodeSourceReport();
  void decodeKeyFrame();
  void decodeClockFrame();
  uint8_t dataByte(int k) const { return m_abFrame[static_cast<size_t>(4 + k)]; }
};
