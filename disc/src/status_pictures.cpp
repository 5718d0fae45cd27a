// Showing and hiding the one overlay picture, and the restore step after one closes.
#include "ce/ce.h"
#include "disc_screen.h"
#include "skin/skin_bitmap.h"
#include "status_table.h"

namespace disc {

void CDiscScreen::showStatus(int status, bool hideFirst) {
  if (hideFirst) hidePicture();
  std::optional<int> picture = StatusPictureId(status);
  if (!picture) return;
  const std::optional<SIZE> size = pictureSize(*picture);
  if (!size) {
    m_host.DebugLine("[DVD] no picture for status " + std::to_string(status) + "\r\n");
    return;
  }
  // A failure is reported by the overlay; the rules go on as if it were shown.
  if (m_overlay.Show(status, *picture, size->cx, size->cy)) m_nShownStatus = status;
}

std::optional<SIZE> CDiscScreen::pictureSize(int pictureId) {
  // The pictures are compiled in, so a size once read stays true; decoding a full-screen
  // picture only to learn it would cost as much as showing it.
  if (auto known = m_pictureSizes.find(pictureId); known != m_pictureSizes.end()) return known->second;
  skin::SkinBitmap bitmap = skin::SkinBitmap::Load(m_hInstance, pictureId);
  if (!bitmap) return std::nullopt;
  const SIZE size{bitmap.Width(), bitmap.Height()};
  m_pictureSizes.emplace(pictureId, size);
  return size;
}

void CDiscScreen::showWithTimeout(int status, UINT timeoutMs) {
  showStatus(status);
  m_host.StartTimer(TIMER_PICTURE_TIMEOUT, timeoutMs);
}

void CDiscScreen::showVolume(int volume) {
  if (m_marks.m_bVolShown) {
    m_host.StartTimer(TIMER_PICTURE_TIMEOUT, 5000);
    m_overlay.SetVolume(volume);
    m_overlay.RedrawVolume();
  } else {
    m_overlay.SetVolume(volume);
    showWithTimeout(STATUS_VOLUME);
    m_marks.m_bVolShown = true;
  }
}

void CDiscScreen::hidePicture() {
  m_overlay.ClearScreen();
  // What was up is gone and its marks with it, so that a touch or the next volume
  // never acts on a picture that is not there.
  m_marks.m_bVolShown = false;
  m_marks.m_bPanel = false;
  m_marks.m_bPage = false;
}

void CDiscScreen::clearMarks() {
  m_marks.m_bPanel = false;
  m_marks.m_bPage = false;
  m_marks.m_bVolShown = false;
  m_marks.m_bTelShown = false;
}

void CDiscScreen::restoreStep() {
  if (m_memory.flags.dzMute)
    showStatus(STATUS_DZ_MUTE);
  else if (!m_marks.m_bVolShown)
    hidePicture();
  if (m_memory.flags.mute && !m_memory.flags.dDz) showStatus(STATUS_MUTE);
}

}  // namespace disc
