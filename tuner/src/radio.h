// The radio's behaviour apart from the window it runs in: start-up and close, the
// decoding of link frames into the tuner mirror and RDS state, the polls, touch and
// keys, and what a paint shows. Every effect outside its own state goes through the
// RadioHost; all of it runs on the window's thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "art/layout_types.h"
#include "linkmsg/link_message.h"
#include "radio_host.h"
#include "tuner_state.h"

inline constexpr const char* RADIO_WINDOW_CLASS = "ZEL_RADIO";
inline constexpr const char* RADIO_QUEUE_NAME = "ZEL_RADIO_MQUEUENAME";
inline constexpr const char* ROUTE_START_PATH = "\\ResidentFlash\\IGO\\RouteStart.exe";
inline constexpr const char* TIME_SYSTEM_PATH = "\\ResidentFlash\\TimeSystem.bin";

// Timers of the radio's window.
enum RadioTimer : UINT {
  TIMER_PRESET_HOLD = 201,
  TIMER_AF_BLINK = 202,
  TIMER_RDS_POLL = 203,
  TIMER_MODE_HOLD = 205,
  TIMER_SEEK_HOLD = 206,
  TIMER_SEEK_REPEAT = 207,
  TIMER_AUDIO_POLL = 208,
  TIMER_CONFIG_POLL = 210,
  TIMER_INFO_POLL = 211,
};

// Key codes that reach the radio.
enum RadioKey : int { KEY_HOME = 195, KEY_NAVIGATION = 198, KEY_BACK = 199, KEY_DISPLAY = 200 };

// One step of a paint, in order: a picture (all of it, or its top `rows` rows) or a text.
struct PaintOp {
  enum Kind { PICTURE, TEXT } kind = PICTURE;
  int picture = 0;
  int x = 0;
  int y = 0;
  int rows = -1;  // -1: the whole picture
  std::string text;
  art::Rect rect{};
  int height = 0;
  UINT format = 0;
};

class CRadio {
 public:
  explicit CRadio(RadioHost& host) : m_host(host) {}
  CRadio(const CRadio&) = delete;
  CRadio& operator=(const CRadio&) = delete;

  // Dialog initialisation from the first timer on: the channels, the registration,
  // the start-up polls, the clock format and the on-screen display.
  void Start();
  // The window's destruction: unregister, wait for the reader, end the process.
  void Close();

  // A record delivered on the radio's channel.
  void OnLinkRecord(const LinkMessage& record);
  // The frame under decoding (m_abFrame); false when the check rejected it.
  bool DecodeFrame();
  void OnTimer(UINT id);
  void OnTouchDown(POINT point);
  void OnTouchUp(POINT point);
  void OnKeyCode(int code);

  // What the next paint draws. Painting may change the display mode (and then asks
  // for another paint), so this is not const.
  std::vector<PaintOp> ComposeFrame();

  void SendCommand(int32_t command, int32_t value = 0, const uint8_t* data = nullptr, int count = 0);

  TunerMirror m_tuner;
  StatusBits m_status;
  RdsState m_rds;
  RadioControls m_controls;
  std::array<uint8_t, LINK_FRAME_LENGTH> m_abFrame{};

 private:
  uint8_t byteAt(int k) const { return m_abFrame[static_cast<size_t>(k)]; }
  bool openChannels();
  void readClockFormat();

  // Decoding (frame_decoder.cpp).
  void decodeAudioStatus();
  void decodeTunerConfig();
  void decodeClock();
  void decodeTunerStatus();
  void decodePresetList();
  void decodeIdentification();
  int checkedBand(int band);
  void changeBand(int band);
  void computeFrequency();

  // RDS (rds.cpp).
  void choosePtyScheme();
  void takeStatusRds();
  void applyStatusRds();
  void takePresetListRds();
  void decodeServiceName();
  void resetBandNames();
  void requestStep();
  void pollRds();
  void nextDisplayMode();
  void onModeHoldTimer();
  void onAfBlink();
  void setDisplayMode(int mode);
  bool allPsDone() const;
  std::string ptyName(int code) const;

  // Screen (radio_screen.cpp).
  void composeMainDisplay(std::vector<PaintOp>& ops);
  void composeClock(std::vector<PaintOp>& ops);
  std::string presetText(int i) const;

  // Controls (controls.cpp).
  void closeByUser();
  void stepHeldTune();

  RadioHost& m_host;
  UINT m_iHomeMessage = 0;
};

// The 24-hour flag from the start of TimeSystem.bin: the file holds "0" or "1" as
// UTF-16LE text, 2 bytes, or 4 with a terminator; any other size reads as 12-hour.
bool HourFormatIs24(const std::vector<uint8_t>& content);
// A station text as drawn: without the blanks RDS pads names with, so that it centres,
// and with each '&' doubled, since texts are drawn with the '&' escape on.
std::string StationLabel(const std::string& text);
