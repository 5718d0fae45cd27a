// The video picture: its start after the first status, the driving warning, the
// picture values and the ways of leaving.
#include "disc_screen.h"
#include "linkmsg/app_table.h"
#include "video_controls.h"

namespace disc {

namespace {
constexpr uint8_t DRIVE_WARNING_ARMED = 0x01;
constexpr uint8_t DRIVING = 0x40;
constexpr const char* NAVIGATION_PROGRAM = "\\ResidentFlash\\IGO\\RouteStart.exe";
constexpr int KEY_NAVIGATION_STARTED = 33;
}  // namespace

// Returns false without asking the host while no handle is open, so callers such as OnDestroy can
// send a control without checking first.
bool CDiscScreen::videoControl(DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) {
  return m_video.m_hVideo != INVALID_HANDLE_VALUE && m_host.VideoControl(m_video.m_hVideo, code, in, out);
}

bool CDiscScreen::OpenVideo() {
  m_video.m_hVideo = m_host.OpenVideo();
  return m_video.m_hVideo != INVALID_HANDLE_VALUE;
}

// The stop needs the handle, so it goes out before the close. Resetting the handle makes a second
// call close nothing.
void CDiscScreen::OnDestroy() {
  videoControl(VIDEO_STOP);
  if (m_video.m_hVideo != INVALID_HANDLE_VALUE) m_host.CloseVideo(m_video.m_hVideo);
  m_video.m_hVideo = INVALID_HANDLE_VALUE;
}

// Reads into a local array first, so a failed read leaves m_anPic as it was.
bool CDiscScreen::ReadPictureValues() {
  std::array<uint8_t, kPictureValues> values{};
  if (!videoControl(VIDEO_READ_VALUES, m_abValueIn, values)) return false;
  for (int i = 0; i < kPictureValues; ++i) m_video.m_anPic[i] = values[i];
  return true;
}

void CDiscScreen::startVideo() {
  // The new handle is opened before the old one is closed, so m_hVideo is unchanged if the open
  // fails.
  HANDLE reopened = m_host.OpenVideo();
  if (reopened == INVALID_HANDLE_VALUE) {
    m_host.DebugLine("######### INVALID_HANDLE_VALUE == hCISHndl   \r\n");
    m_host.DestroyViewer();
    return;
  }
  // The handle of the initialisation would otherwise stay open to the end.
  if (m_video.m_hVideo != INVALID_HANDLE_VALUE) m_host.CloseVideo(m_video.m_hVideo);
  m_video.m_hVideo = reopened;
  videoControl(VIDEO_START_FIRST);
  videoControl(VIDEO_START_SECOND);
  m_video.m_bSplash = false;
  m_host.StopTimer(TIMER_VIDEO_START);
  m_host.Redraw(false);
}

void CDiscScreen::drivingWarning(std::span<const uint8_t> f) {
  // The frame must hold at least 13 bytes. Both bits are needed: 0x41 suspends the video, while
  // 0x40 or 0x01 alone ends a warning that is up.
  const bool armed = f[12] & DRIVE_WARNING_ARMED;
  const bool driving = f[12] & DRIVING;
  if (armed && driving) {
    m_video.m_bDriveWarn = true;
    videoControl(VIDEO_SUSPEND);
    m_host.Redraw(false);
  } else if (m_video.m_bDriveWarn) {
    // Sent once per warning, because the mark is cleared here; the suspend above is repeated with
    // each frame that has both bits.
    videoControl(VIDEO_RESUME);
    m_video.m_bDriveWarn = false;
    m_host.Redraw(false);
  }
}

void CDiscScreen::stopVideo() {
  videoControl(VIDEO_STOP);
  m_host.Redraw(true);
  m_host.Pause(50);
  // 0 means the source command is still due. Setting -1 afterwards keeps a later stop from sending
  // it again.
  if (m_video.m_nHandBack == 0) {
    WriteTranslateCmdId(LINK_CMD_SOURCE_MEDIA);
    m_video.m_nHandBack = -1;
  }
}

void CDiscScreen::leave(bool handBack, bool userClose) {
  // Must come before stopVideo, which reads the mark. With handBack false an earlier 0 or -1 still
  // decides.
  if (handBack) m_video.m_nHandBack = 0;
  if (userClose) m_video.m_bUserClose = true;
  stopVideo();
  m_host.DestroyViewer();
}

void CDiscScreen::startNavigation(bool suspendFirst) {
  if (suspendFirst) videoControl(VIDEO_SUSPEND);
  if (!m_host.StartProgram(NAVIGATION_PROGRAM, "")) {
    m_host.DebugLine("[ZELDISC] Navi Play Failed!!!\n\n\n");
    return;
  }
  WriteTranslateCmdId(LINK_CMD_KEY, KEY_NAVIGATION_STARTED);
  m_host.Pause(100);
  // Keeps stopVideo, reached through leave, from sending LINK_CMD_SOURCE_MEDIA after the
  // navigation program has started.
  m_video.m_nHandBack = -1;
  leave(false, false);
}

}  // namespace disc
