/*
 * Keeps the track list and a state of stopped, playing or paused, and turns keys and window
 * activation into calls on the host. Sound starts only through play, which sets the state by
 * whether the host accepted the file. No position is kept, so a paused track starts again from its
 * beginning.
 */
#include "music_player.h"

namespace {
// Lines of the track list that fit under the heading.
constexpr size_t VISIBLE_TRACKS = 5;
}  // namespace

void CMusicPlayer::Start(CMediaList tracks) {
  m_tracks = std::move(tracks);
  if (m_tracks.Empty()) {
    m_host.Debug("[MP3] no music on the flash or the card\r\n");
    m_host.Repaint();
    return;
  }
  play();
}

// An MP3 file is listed but cannot be played here: the player stops on it.
void CMusicPlayer::play() {
  const MediaFile* track = m_tracks.Current();
  if (track == nullptr) return;
  if (m_host.PlayWave(track->cePath)) {
    m_host.Debug("[MP3] playing " + track->name + "\r\n");
    // The play message answers an earlier pause message; the first track, or a step while playing,
    // sends none.
    if (m_state == State::PAUSED) m_host.TellLinkManager(false);
    m_state = State::PLAYING;
  } else {
    m_host.Debug("[MP3] cannot play " + track->name + "\r\n");
    m_host.StopSound();
    m_state = State::STOPPED;
  }
  m_host.Repaint();
}

void CMusicPlayer::pause() {
  m_host.StopSound();
  m_state = State::PAUSED;
  m_host.TellLinkManager(true);
  m_host.Debug("[MP3] paused\r\n");
  m_host.Repaint();
}

void CMusicPlayer::OnKey(MediaKey key) {
  switch (key) {
    case MediaKey::NEXT:
      if (m_tracks.Next()) play();
      return;
    case MediaKey::PREVIOUS:
      if (m_tracks.Previous()) play();
      return;
    case MediaKey::ENTER:
      if (m_state == State::PLAYING)
        pause();
      else
        play();
      return;
    case MediaKey::HOME:
      m_host.ShowHomeShell();
      return;
    case MediaKey::BACK:
      if (m_state == State::PLAYING) m_host.StopSound();
      m_host.Close();
      return;
    case MediaKey::NONE:
      return;
  }
}

void CMusicPlayer::OnActivated(bool active) {
  // A second deactivation finds the state PAUSED and does nothing, so the pause is told once.
  if (!active && m_state == State::PLAYING) {
    m_bPausedByLeaving = true;
    pause();
  } else if (active && m_bPausedByLeaving) {
    m_bPausedByLeaving = false;
    // A key may have changed the state in the meantime; only a track that is still paused is
    // started again.
    if (m_state == State::PAUSED) play();
  }
}

std::vector<std::string> CMusicPlayer::ScreenLines() const {
  std::vector<std::string> lines;
  if (m_tracks.Empty()) {
    lines.push_back("No music in \\ResidentFlash\\Music or \\Storage Card\\Music");
    return lines;
  }
  const char* state = m_state == State::PLAYING ? "PLAY" : m_state == State::PAUSED ? "PAUSE" : "STOP";
  lines.push_back(std::string(state) + "  " + std::to_string(m_tracks.Index() + 1) + " / " +
                  std::to_string(m_tracks.Size()));
  // The division rounds down to whole pages of five: index 7 gives first 5, so tracks 5 to 9 are
  // listed.
  const size_t first = m_tracks.Index() / VISIBLE_TRACKS * VISIBLE_TRACKS;
  for (size_t i = first; i < m_tracks.Size() && i < first + VISIBLE_TRACKS; ++i)
    lines.push_back((i == m_tracks.Index() ? "> " : "   ") + m_tracks.Files()[i].name);
  return lines;
}
