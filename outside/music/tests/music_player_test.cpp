/*
 * Drives CMusicPlayer through its keys and activation calls and checks what it asked of a fake
 * host. No window, sound or file is involved. The order of the entries in `told` matters: true
 * stands for a pause, false for playing on.
 */
#include "music_player.h"

#include <gtest/gtest.h>

namespace {

class FakeMusic : public MusicHost {
 public:
  bool PlayWave(const std::string& cePath) override {
    played.push_back(cePath);
    return HasExtension(cePath, {"wav"});
  }
  void StopSound() override { ++stops; }
  void TellLinkManager(bool paused) override { told.push_back(paused); }
  void ShowHomeShell() override { ++homes; }
  void Close() override { ++closes; }
  void Repaint() override {}
  void Debug(const std::string&) override {}

  std::vector<std::string> played;
  std::vector<bool> told;
  int stops = 0, homes = 0, closes = 0;
};

CMediaList Tracks() {
  CMediaList list;
  list.Add("\\F", {"a.wav", "b.mp3", "c.wav"});
  return list;
}

TEST(MusicPlayer, PlaysTheFirstTrackAndStepsThroughTheList) {
  FakeMusic host;
  CMusicPlayer player(host);
  player.Start(Tracks());
  EXPECT_EQ(player.state(), CMusicPlayer::State::PLAYING);
  player.OnKey(MediaKey::NEXT);  // an MP3 is listed, not played
  EXPECT_EQ(player.state(), CMusicPlayer::State::STOPPED);
  player.OnKey(MediaKey::NEXT);
  player.OnKey(MediaKey::NEXT);  // wraps to the first
  EXPECT_EQ(host.played, (std::vector<std::string>{"\\F\\a.wav", "\\F\\b.mp3", "\\F\\c.wav", "\\F\\a.wav"}));
  player.OnKey(MediaKey::PREVIOUS);
  EXPECT_EQ(host.played.back(), "\\F\\c.wav");
  // Changing tracks, even across the refused MP3, is not a pause, so the link manager hears
  // nothing.
  EXPECT_TRUE(host.told.empty());
}

TEST(MusicPlayer, LeavingPausesAndTellsTheLinkManagerRaisingPlaysOn) {
  FakeMusic host;
  CMusicPlayer player(host);
  player.Start(Tracks());
  player.OnActivated(false);
  EXPECT_EQ(player.state(), CMusicPlayer::State::PAUSED);
  // A repeated deactivation must not add a second true to `told`.
  player.OnActivated(false);
  player.OnActivated(true);
  EXPECT_EQ(player.state(), CMusicPlayer::State::PLAYING);
  EXPECT_EQ(host.told, (std::vector<bool>{true, false}));
}

TEST(MusicPlayer, PausedByTheUserStaysPausedWhenRaised) {
  FakeMusic host;
  CMusicPlayer player(host);
  player.Start(Tracks());
  player.OnKey(MediaKey::ENTER);
  player.OnActivated(false);
  player.OnActivated(true);
  // ENTER had paused it before the window was left, so the return has nothing to resume.
  EXPECT_EQ(player.state(), CMusicPlayer::State::PAUSED);
  EXPECT_EQ(host.told, std::vector<bool>{true});
  player.OnKey(MediaKey::ENTER);
  EXPECT_EQ(host.told, (std::vector<bool>{true, false}));
}

TEST(MusicPlayer, HomeAndBack) {
  FakeMusic host;
  CMusicPlayer player(host);
  player.Start(CMediaList{});
  EXPECT_EQ(player.state(), CMusicPlayer::State::STOPPED);
  // An empty list gives just the line that says there is no music.
  EXPECT_EQ(player.ScreenLines().size(), 1u);
  // Next fails on an empty list, so play is not reached.
  player.OnKey(MediaKey::NEXT);
  EXPECT_TRUE(host.played.empty());
  player.OnKey(MediaKey::HOME);
  player.OnKey(MediaKey::BACK);
  EXPECT_EQ(host.homes, 1);
  EXPECT_EQ(host.closes, 1);
}

}  // namespace
