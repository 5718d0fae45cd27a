// The shell's state per concern, as the microcontroller and the drivers last reported
// it, with the pages and cursors of the screens that show it. Start values are the
// shell's before any report.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ce/types.h"
#include "state_files.h"

// Sound pages I to III: presets, navigation voice, traffic-announcement volume,
// tone and balance levels, key beep, loudness and subwoofer.
struct SoundState {
  int m_iSoundPage = 1;
  int m_iEqSel = 0;  // 0 FLAT .. 3 ROCK, 4 DSP OFF
  bool m_bNaviVoice = true;
  int m_iTaVolume = 25;
  int m_iTaSent = -1;  // none sent yet: the first change is always sent
  int m_iBass = 5;
  int m_iTreble = 5;
  int m_iBalance = 0;
  int m_iFader = 0;
  int m_iBeepSel = 0;  // 0 OFF, 1 2ND, 2 ALL
  bool m_bLoud = false;
  bool m_bSubwoofer = false;
  bool m_bAudioRcvd = false;
  // The tone level last sent, which timer 118 repeats until an audio status arrives.
  int32_t m_iToneValue = 0;  // 7 bass, 8 treble; 0 none
  int m_iToneLevel = 0;
};

// RDS and radio pages I to III.
struct RdsState {
  int m_iRdsPage = 1;
  bool m_bTaAlarm = false;
  bool m_bPiSound = false;
  bool m_bRegOn = false;
  bool m_bMono = false;
  bool m_bRetuneLong = false;
  bool m_bMaskAll = false;
  bool m_bEonLocal = false;
  bool m_bDxLocal = false;
  int m_iRadioArea = 0;  // 0 EUROPE, 1 USA, 2 ASIA, 3 LATIN AMERICA
  int m_iAreaLow = 0;
};

// The date and time screen: the time shown and edited (also the clock frame's
// scratch), the 12/24-hour display and the field the arrows act on.
struct DateTimeState {
  SYSTEMTIME m_stEdit{};
  int32_t m_b24Hour = 0;
  int m_iDateField = 0;  // 0 none, 1 year, 2 month, 3 day, 4 AM/PM, 5 hour, 6 minute
};

// The display screen: the backlight level (the driver's, 10 the brightest) and the
// rear-seat display the microcontroller reports.
struct DisplayState {
  int m_iDisplayPage = 1;
  int m_iBacklight = 10;
  bool m_bDualOn = false;
  bool m_bDualKeyDvd = false;
  int m_iDualVolume = 0;
};

// What the system information shows and the report records, and the two one-way
// states of the settings menu's UPDATE and of the factory reset.
struct SystemState {
  std::string m_strOsVersion;
  std::string m_strRadioVersion;
  std::array<uint8_t, IDENT_SIZE> m_abIdent{};
  bool m_bUpdateBusy = false;
  bool m_bResetDone = false;  // never cleared: the unit restarts
};
