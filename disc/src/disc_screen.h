// The disc viewer's behaviour: the video picture of "CIS1:" with its splash, driving
// warning and ways of leaving, the status pictures and control panel laid over the
// video through the overlay, and the picture settings page. Window thread only; the
// effects go through DiscHost and the overlay.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "disc_host.h"
#include "overlay/overlay_state.h"

namespace disc {

inline constexpr UINT TIMER_VIDEO_START = 101;
inline constexpr UINT TIMER_START_GRACE = 103;
inline constexpr UINT TIMER_PICTURE_TIMEOUT = 701;
inline constexpr UINT TIMER_INDICATOR_CYCLE = 703;
inline constexpr UINT TIMER_INFO_POLL = 704;
inline constexpr UINT TIMER_VERSION_POLL = 705;

inline constexpr int kPictureValues = 5;  // brightness, contrast, sharpness, hue, saturation
inline constexpr int kMaxPictureValue = 14;

// Status flags of a tuner status frame, as the viewer compares them.
struct StatusFlags {
  bool mute = false;
  bool pty = false;
  bool af = false;
  bool ta = false;
  bool eon = false;
  bool tp = false;
  bool notStereo = false;
  std::array<bool, 3> medium{};  // media 1, 2, 3
  bool telMute = false;
  bool panelWarning = false;
  bool naviVoice = false;
  bool dzOn = false;
  bool dDz = false;
  int tilt = 0;
  bool dzMute = false;
};

struct VideoMarks {
  HANDLE m_hVideo = INVALID_HANDLE_VALUE;
  bool m_bSplash = false;
  bool m_bVideoPending = false;
  bool m_bDriveWarn = false;
  bool m_bGraceOver = false;
  bool m_bUserClose = false;
  int m_nHandBack = -1;
  std::array<int, kPictureValues> m_anPic{};
};

struct OverlayMarks {
  bool m_bPanel = false;
  bool m_bPage = false;
  bool m_bVolShown = false;
  bool m_bTelShown = false;
  bool m_bTouchBlock = false;
};

struct LinkMarks {
  int m_nCurMedium = 0;
  bool m_bNaviVoice = false;
  bool m_bDzText = false;
  bool m_bTextReceived = false;
  bool m_bVersionReceived = false;
  bool m_bNewFirmware = false;
};

// What the last frames said, as far as the rules compare it.
struct Remembered {
  bool audioSeen = false;
  int volume = 0;
  int preset = 0;
  int loudness = 0;
  bool zoneSeen = false;
  int zoneVolume = 0;
  bool statusSeen = false;
  StatusFlags flags;
};

struct IndicatorCycle {
  std::array<int, 4> statuses{};
  int count = 0;
  int index = 0;
};

// What the window paints beneath the overlay: a picture at the top-left, or nothing.
inline constexpr int kPaintNothing = -1;

// Pixels of the settings bar filling for a picture value.
int SettingsBarWidth(int value);

class CDiscScreen {
 public:
  CDiscScreen(HINSTANCE instance, DiscHost& host, overlay::OverlayState& overlay);

  // Initialisation steps of the logic: the picture values, the polls and the grace
  // second (before the channels), then the start-up commands once registered.
  // False when "CIS1:" cannot be opened; the viewer runs on without it.
  bool OpenVideo();
  // The five values from the device; false (values kept) when the call fails.
  bool ReadPictureValues();
  void StartTimers();
  void OnRegistered();
  // The window goes: the picture stops and the video handle is closed.
  void OnDestroy();

  // One received frame (the record's data, without the start byte).
  void OnFrame(std::span<const uint8_t> frame);
  void OnTouchDown(POINT point);
  void OnTimer(UINT id);
  // The bitmap the window shows now; painting the splash forgets the mute memories.
  int PaintPicture();

  const VideoMarks& Video() const { return m_video; }
  const OverlayMarks& Marks() const { return m_marks; }
  const LinkMarks& Link() const { return m_link; }
  const Remembered& Memory() const { return m_memory; }
  const IndicatorCycle& Cycle() const { return m_cycle; }
  // The status picture on the overlay, or -1.
  int ShownStatus() const { return m_overlay.Displayed() ? m_nShownStatus : -1; }

 private:
  // --- commands
  void WriteTranslateCmdId(int32_t command, int32_t value = 0, std::span<const uint8_t> data = {});

  // --- video (video_viewer.cpp)
  void startVideo();
  void drivingWarning(std::span<const uint8_t> f);
  void stopVideo();
  void leave(bool handBack, bool userClose);
  void startNavigation(bool suspendFirst);
  bool videoControl(DWORD code, std::span<const uint8_t> in = {}, std::span<uint8_t> out = {});

  // --- status pictures (status_pictures.cpp)
  void showStatus(int status, bool hideFirst = true);
  std::optional<SIZE> pictureSize(int pictureId);
  void showWithTimeout(int status, UINT timeoutMs = 5000);
  void showVolume(int volume);
  void hidePicture();
  void clearMarks();
  void restoreStep();

  // --- frames (frame_rules.cpp)
  void onSourceReport(std::span<const uint8_t> f);
  void onAudioStatus(std::span<const uint8_t> f);
  void onTilt(std::span<const uint8_t> f);
  void onSecondZone(std::span<const uint8_t> f);
  void onFirmware(std::span<const uint8_t> f);
  void onIdentification(std::span<const uint8_t> f);
  void onKey(int code);
  void onTunerStatus(std::span<const uint8_t> f);
  StatusFlags takeFlags(std::span<const uint8_t> f) const;
  void compareFlags(const StatusFlags& now, std::span<const uint8_t> f);
  void buildCycle(const StatusFlags& now);
  void onCycleTick();
  void onPictureTimeout();

  // --- control panel (control_panel.cpp)
  void openPanel();
  void drawPanelIcons();
  void onPanelTouch(POINT point);
  void closePanel();
  void toggleNaviVoice();

  // --- picture settings page (settings_page.cpp)
  void openPage();
  void drawBars();
  void onPageTouch(POINT point);
  void changeValue(int valueIndex, int delta);
  void resetValues();

  HINSTANCE m_hInstance;
  DiscHost& m_host;
  overlay::OverlayState& m_overlay;
  VideoMarks m_video;
  OverlayMarks m_marks;
  LinkMarks m_link;
  Remembered m_memory;
  IndicatorCycle m_cycle;
  int m_nShownStatus = -1;
  std::map<int, SIZE> m_pictureSizes;
  // The one two-byte input buffer of the picture value calls.
  std::array<uint8_t, 2> m_abValueIn{};
};

}  // namespace disc
