// The radio's state: the mirror of the microcontroller's tuner, what it keeps of RDS,
// and the state of its touch controls. Plain data, owned by the window's thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ce/types.h"

inline constexpr int BAND_COUNT = 6;
inline constexpr int PRESET_COUNT = 6;
inline constexpr int PS_SLOTS = 7;  // slot 0 the current station, 1..6 the presets
inline constexpr int PTY_CODES = 32;
inline constexpr int PTY_PAGES = 5;

enum TunerBand : int { BAND_FM1 = 0, BAND_FM2 = 1, BAND_FM3 = 2, BAND_AM1 = 3, BAND_AM2 = 4, BAND_LW = 5 };
enum AmRule : int { AM_RULE_MW = 0, AM_RULE_LW = 1, AM_RULE_AM = 2 };
enum DisplayMode : int { MODE_FREQUENCY = 0, MODE_CLOCK = 1, MODE_PTY = 2, MODE_PS = 3 };

inline bool IsFmBand(int band) { return band >= BAND_FM1 && band <= BAND_FM3; }

struct TunerMirror {
  int m_nBand = BAND_FM1;
  double m_dFreq = 0;
  std::array<double, PRESET_COUNT> m_adPresetFreq{};
  int m_nCurPreset = 0;
  bool m_bHalfStep = false;
  std::string m_strBandName;
  int m_nAmRule = AM_RULE_MW;
  int m_nArea = 0;
  bool m_bMwAvail = false;
  bool m_bLwAvail = false;
  bool m_bOirt = false;
  uint8_t m_nFine = 0;
  bool m_bSeeking = false;
  bool m_bManual = false;
  bool m_bLocal = false;
  bool m_bMute = false;
  bool m_bStereo = false;
  uint8_t m_nEq = 0;
  int m_nVolume = 0;
  std::string m_strVolume;
  bool m_bStatusValid = false;
  bool m_bPresetListValid = false;
  bool m_bStatusSeen = false;
  bool m_bFirstStatus = true;
  int m_nLastBand = -1;
  bool m_bAudioReceived = false;
  bool m_bConfigReceived = false;
  bool m_bTextReceived = false;
  std::string m_strTunerText;
  bool m_bUserClose = false;
};

// Status bits the screen shows as they come.
struct StatusBits {
  bool seekSensitivity = false;   // byte 4 bit 4
  bool ptyNamesNotYet = false;    // byte 10 bit 0
  bool sensitivityKnown = false;  // byte 10 bit 2
  bool medium1 = false;           // byte 10 bit 3: a disc
  bool medium3 = false;           // byte 12 bit 1: a card
  bool telMute = false;           // byte 12 bit 2
  bool seekLocal = false;         // byte 12 bit 3
  bool medium2 = false;           // byte 13 bit 7: a case
  bool naviVoice = false;         // byte 13 bit 6
  bool dualDisplay = false;       // byte 14 bit 5
  bool dualDisplayD = false;      // byte 14 bit 4
  bool northAmerican = false;     // byte 14 bit 7
};

struct RdsState {
  // UTF-8; each slot holds at most 16 characters.
  std::array<std::array<std::string, PS_SLOTS>, BAND_COUNT> m_szPs{};
  std::array<std::array<bool, PS_SLOTS>, BAND_COUNT> m_abRds{};
  std::array<bool, PS_SLOTS> m_abPsDone{};
  bool m_bAllPsDone = false;
  bool m_bPtyMode = false;
  bool m_bAfOn = false;
  bool m_bAfInfo = false;
  bool m_bAfLit = false;
  bool m_bAfBlinking = false;
  bool m_bTaOn = false;
  bool m_bTp = false;
  bool m_bEon = false;
  bool m_bAnnounce = false;
  bool m_bEonTa = false;
  int m_nStationPty = 0;
  int m_nSelPty = 0;
  int m_nRxPty = 0;
  bool m_bUseSelPty = false;
  bool m_bPtySearch = false;
  bool m_bPtyNone = false;
  int m_nPtyShown = -1;
  bool m_bSeekPi = false;
  int m_nPtyPage = 0;
  const char* const* m_astrPtyName = nullptr;  // PTY_CODES names once chosen
  const int* m_anPtyPage = nullptr;            // PTY_PAGES x PRESET_COUNT codes once chosen
  bool m_bPtyChosen = false;
  int m_nDisplayMode = MODE_FREQUENCY;
  bool m_bModeHold = false;
};

struct RadioControls {
  POINT m_ptDown{-1, -1};
  int m_nDownButton = -1;  // the button under the touch-down point, -1 none
  int m_nPressedBmp = 0;   // 0 none
  POINT m_ptPressed{0, 0};
  int m_nPushBtnPreset = 0;
  bool m_bPresetLongFired = false;
  int m_nPushBtnTune = 0;  // 1 seek down held, 2 seek up held
  bool m_bTuneLongFired = false;
  bool m_bPresetTimer = false;
  bool m_bTuneTimer = false;
  bool m_bRepeatTimer = false;
  bool m_bNaviVoice = false;
  bool m_b24Hour = false;
};
