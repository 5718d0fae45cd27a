/*
 * Turns keys and touches into steps through the picture list or requests to the host; a touch is
 * handled as the matching key.
 */
#include "picture_viewer.h"

void CPictureViewer::Start(CMediaList pictures) {
  m_pictures = std::move(pictures);
  if (m_pictures.Empty()) m_host.Debug("[PICTURE] no pictures on the flash or the card\r\n");
  // Runs for an empty list too: no name is logged, but the repaint brings up the caption that says
  // where pictures belong.
  shown();
}

void CPictureViewer::shown() {
  if (const MediaFile* picture = m_pictures.Current()) m_host.Debug("[PICTURE] showing " + picture->name + "\r\n");
  m_host.Repaint();
}

void CPictureViewer::OnKey(MediaKey key) {
  switch (key) {
    case MediaKey::NEXT:
      if (m_pictures.Next()) shown();
      return;
    case MediaKey::PREVIOUS:
      if (m_pictures.Previous()) shown();
      return;
    case MediaKey::HOME:
      m_host.ShowHomeShell();
      return;
    case MediaKey::BACK:
      m_host.Close();
      return;
    case MediaKey::ENTER:
    case MediaKey::NONE:
      return;
  }
}

// On a screen 480 wide, x 239 steps back and 240 steps on.
void CPictureViewer::OnTouch(int x, int width) { OnKey(x < width / 2 ? MediaKey::PREVIOUS : MediaKey::NEXT); }

std::string CPictureViewer::Caption() const {
  const MediaFile* picture = m_pictures.Current();
  if (picture == nullptr) return "No pictures in \\ResidentFlash\\Pictures or \\Storage Card\\Pictures";
  return std::to_string(m_pictures.Index() + 1) + " / " + std::to_string(m_pictures.Size()) + "  " + picture->name;
}
