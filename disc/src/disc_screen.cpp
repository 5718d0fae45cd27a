/*
 * Takes the frames, timer ticks, touches and paint requests that the window passes on and sends
 * each to the handler that knows its rule. The handlers share the marks and remembered values of
 * the class, so a flag set by a frame can stop a poll or change what a touch does. Commands go the
 * other way, through WriteTranslateCmdId to the host.
 */
#include "disc_screen.h"

#include "disc/layout.h"
#include "linkmsg/app_table.h"
#include "linkmsg/frame_check.h"

namespace disc {

namespace {
constexpr size_t FRAME_BUFFER = 50;
}  // namespace

CDiscScreen::CDiscScreen(HINSTANCE instance, DiscHost& host, overlay::OverlayState& overlay)
    : m_hInstance(instance), m_host(host), m_overlay(overlay) {}

// Command 0 is refused with a debug line. The result of the write is not passed on; the polls ask
// again at their next tick.
void CDiscScreen::WriteTranslateCmdId(int32_t command, int32_t value, std::span<const uint8_t> data) {
  if (command == 0) {
    m_host.DebugLine("[DVD] WriteTranslateCmdId invalid parameter\r\n");
    return;
  }
  LinkMessage record;
  if (data.empty())
    BuildLinkMessage(&record, APP_DISC, command, value);
  else
    BuildLinkMessage(&record, APP_DISC, command, value, data.data(), static_cast<int>(data.size()));
  m_host.WriteCommand(record);
}

void CDiscScreen::StartTimers() {
  m_host.StartTimer(TIMER_INFO_POLL, 500);
  m_host.StartTimer(TIMER_VERSION_POLL, 500);
  // Until this second is over, a tuner status without a medium does not make the viewer leave.
  m_host.StartTimer(TIMER_START_GRACE, 1000);
}

void CDiscScreen::OnRegistered() {
  static constexpr uint8_t kDualQuery[] = {1, 0};
  WriteTranslateCmdId(LINK_CMD_APP_OPEN);
  WriteTranslateCmdId(LINK_CMD_SOURCE_ON);
  WriteTranslateCmdId(LINK_CMD_AUDIO_QUERY);
  WriteTranslateCmdId(LINK_CMD_DUAL, 0, kDualQuery);
  m_host.RegisteredMessage("gotoZelMenuHome");
  m_video.m_bSplash = true;
  WriteTranslateCmdId(LINK_CMD_AUDIO_QUERY);
  m_host.Redraw(false);
}

void CDiscScreen::OnFrame(std::span<const uint8_t> record) {
  // The frame buffer is cleared before each copy: bytes past the frame read as 0.
  std::array<uint8_t, FRAME_BUFFER> f{};
  // A longer record is cut to 50 bytes. The fixed size lets the frame rules read places such as
  // f[17] without checking the length.
  std::copy_n(record.begin(), std::min(record.size(), f.size()), f.begin());
  if (!LinkFrameIntact(f)) return;

  const int group = f[2];
  const int sub = f[3];
  if (group == 0 && sub == 0)
    onSourceReport(f);
  else if (group == 0 && sub == 1)
    onAudioStatus(f);
  else if (group == 0 && sub == 7)
    onTilt(f);
  else if (group == 0 && sub == 8)
    onSecondZone(f);
  else if (group == 0 && sub == 9)
    onFirmware(f);
  else if (group == 1 && sub == 3)
    onIdentification(f);
  else if (group == 2 && sub == 0)
    onKey(f[4]);
  else if (group == 1 && sub == 0)
    onTunerStatus(f);
  else
    m_host.Redraw(false);
}

void CDiscScreen::OnTimer(UINT id) {
  switch (id) {
    case TIMER_VIDEO_START:
      startVideo();
      break;
    case TIMER_START_GRACE:
      m_host.StopTimer(TIMER_START_GRACE);
      m_video.m_bGraceOver = true;
      break;
    case TIMER_PICTURE_TIMEOUT:
      onPictureTimeout();
      break;
    case TIMER_INDICATOR_CYCLE:
      onCycleTick();
      break;
    case TIMER_INFO_POLL:
      // The answer only sets the flag; the poll ends itself at the tick that follows.
      if (m_link.m_bTextReceived)
        m_host.StopTimer(TIMER_INFO_POLL);
      else
        WriteTranslateCmdId(LINK_CMD_INFO_QUERY);
      break;
    case TIMER_VERSION_POLL:
      if (m_link.m_bVersionReceived)
        m_host.StopTimer(TIMER_VERSION_POLL);
      else
        WriteTranslateCmdId(LINK_CMD_KEY, 31);
      break;
    default:
      break;
  }
}

void CDiscScreen::OnTouchDown(POINT point) {
  if (m_marks.m_bTouchBlock) return;
  if (m_marks.m_bPanel) return onPanelTouch(point);
  if (m_marks.m_bPage) return onPageTouch(point);
  if (m_overlay.Displayed()) {
    // This timeout belongs to the picture now being hidden. Left running, it would close the panel
    // opened below.
    m_host.StopTimer(TIMER_PICTURE_TIMEOUT);
    hidePicture();
    clearMarks();
  }
  if (!m_video.m_bSplash) openPanel();
}

// Painting the splash also changes state: with the mute flags forgotten, a mute that is still on
// counts as a change in a later status and gets its picture.
int CDiscScreen::PaintPicture() {
  if (m_video.m_bSplash) {
    m_memory.flags.mute = false;
    m_memory.flags.telMute = false;
    m_memory.flags.dzMute = false;
    return IDB_SPLASH;
  }
  return m_video.m_bDriveWarn ? IDB_DRIVE_WARNING : kPaintNothing;
}

}  // namespace disc
