// The music player's behaviour apart from its window: the track list, play and
// pause, the unit's keys, and telling the link manager whether the music pauses
// (which sends the microcontroller the MP3 pause or play command). Window thread only.
#pragma once
#include <string>

#include "media_keys.h"
#include "media_list.h"

class MusicHost {
 public:
  virtual ~MusicHost() = default;
  // False when the file cannot be read or is no WAVE file.
  virtual bool PlayWave(const std::string& cePath) = 0;
  virtual void StopSound() = 0;
  virtual void TellLinkManager(bool paused) = 0;
  // HOME: the home shell comes to the front; the player stays behind it.
  virtual void ShowHomeShell() = 0;
  // BACK: the player ends and hands the unit back to the home shell.
  virtual void Close() = 0;
  virtual void Repaint() = 0;
  virtual void Debug(const std::string& line) = 0;
};

class CMusicPlayer {
 public:
  enum class State { STOPPED, PLAYING, PAUSED };

  explicit CMusicPlayer(MusicHost& host) : m_host(host) {}

  // The tracks, and the first one played.
  void Start(CMediaList tracks);
  void OnKey(MediaKey key);
  // Left for another window the music pauses; raised again it plays on.
  void OnActivated(bool active);

  State state() const { return m_state; }
  const CMediaList& tracks() const { return m_tracks; }
  // The lines of the screen: the tracks around the current one and what plays.
  std::vector<std::string> ScreenLines() const;

 private:
  void play();
  void pause();

  MusicHost& m_host;
  CMediaList m_tracks;
  State m_state = State::STOPPED;
  bool m_bPausedByLeaving = false;
};
