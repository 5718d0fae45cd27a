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
#include "shell_state.h"
#include "skin/calendar_date.h"
#include "skin/canvas.h"
#include "state_files.h"

using homeshell::ScreenId;

// The button table of a sound page (1 to 3; any other number is page I).
std::span<const art::Button> SoundPageTable(int page);
std::span<const art::Button> RdsPageTable(int page);
// Where a level marker goes: origin + step x level, the level taken within -10..10
// and the product truncated toward zero.
int SoundMarkerX(int origin, double step, int level);
// The hour as the date and time screen shows it: 0..23, or 12, 1..11 in 12-hour mode.
std::string HourText(int hour, bool twentyFourHour);

class CHomeShell {
 public:
  explicit CHomeShell(ShellHost& host) : m_host(host) {}
  CHomeShell(const CHomeShell&) = delete;
  CHomeShell& operator=(const CHomeShell&) = delete;

  // Input.
  void OnTouchDown(POINT point);
  void OnTouchUp(POINT point);
  void OnKeyCode(int code);
  // A WM_KEYDOWN taken from the shell's queue.
  void OnPostedKey(int code);
  void OnTimer(UINT id);
  void OnActivate();
  // A record delivered on the shell's channel: its frame is copied and decoded.
  void OnLinkRecord(const LinkMessage& record);

  bool PaintSuppressed() const { return m_bNoPaint; }
  // One frame onto the canvas, from the background up; false when the background
  // could not be drawn (then the frame is not shown).
  bool Paint(skin::Canvas& canvas) const;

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
  bool m_bIdentRcvd = false;
  bool m_bIdentSaved = false;
  bool m_bVersionRcvd = false;
  std::array<uint8_t, LINK_FRAME_LENGTH> m_abFrame{};

  // Pages and rows of the settings screens.
  int m_iRow = 0;

  // Audio key.
  bool m_bAudioKeyOn = false;
  bool m_bVideoStopped = false;
  HWND m_hSavedWnd = nullptr;
  ScreenId m_iSavedScreen = homeshell::SCR_HOME;
  int m_iSavedPage = 1;

  // Decoded link state.
  SoundState m_sound;
  RdsState m_rds;
  DisplayState m_display;
  SystemState m_system;
  bool m_bDiscA = false;
  bool m_bDiscB = false;
  bool m_bDiscC = false;

  DateTimeState m_dateTime;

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
  void paintScreen(skin::Canvas& canvas) const;
  static void drawButtonPicture(skin::Canvas& canvas, std::span<const art::Button> table, int index);
  // The highlighted label of row 1.. of a page; nothing for row 0.
  static void drawRowLabel(skin::Canvas& canvas, std::span<const homeshell::RowLabel> rows, int row);
  void onHoldTimer(UINT id);
  void holdStep();
  void stopHold();

  // Sound screen.
  void runSoundAction(int index);
  void changeSoundPage(int page);
  void sendLevel(int32_t value, int level);
  void sendTone(int32_t value, int level);
  void sendTaVolume();
  void onToneResendTimer();
  void stopToneResend();
  void soundStep(int index);
  void soundStepAt(POINT point);
  void startSoundHold(POINT point);
  void paintSound(skin::Canvas& canvas) const;
  void soundKey(int code);

  // RDS and radio screen.
  void runRdsAction(int index);
  void changeRdsPage(int page);
  void sendRadioArea(int area);
  void paintRds(skin::Canvas& canvas) const;
  void rdsKey(int code);

  // Date and time screen.
  void openDateTime();
  void applyDateTime();
  void stepDate(int direction);
  void stepTime(int direction);
  void runDateTimeAction(int index);
  void dateTimeKey(int code);
  void paintDateTime(skin::Canvas& canvas) const;
  void paintDateTimeValues(skin::Canvas& canvas) const;

  // Display screen.
  int displayHit(POINT point) const;
  bool touchDownDisplay(POINT point);
  bool holdOnBacklight() const;
  void stepBacklight(int direction);
  void onBacklightHoldTimer();
  void sendDual(uint8_t mode);
  void stepDualVolume(int direction);
  void dualVolumeHoldStep();
  void changeDisplayPage(int page);
  void runDisplayAction(int index);
  void displayKey(int code);
  void paintDisplay(skin::Canvas& canvas) const;

  // System information, the report, the factory reset and UPDATE.
  void runSysInfoAction(int index);
  void runResetAction(int index);
  void paintSysInfo(skin::Canvas& canvas) const;
  void writeSystemReport();
  void factoryReset();
  void startUpdate();

  void onAudioKey();
  void suppressPaint();
  void decodeAudioStatus();
  void decodeTunerStatus();
  void decodeSourceReport();
  void decodeKeyFrame();
  void routeUnitKey(int code);
  void decodeClockFrame();
  uint8_t dataByte(int k) const { return m_abFrame[static_cast<size_t>(4 + k)]; }
};
