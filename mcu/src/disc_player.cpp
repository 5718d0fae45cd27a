// The disc mechanism's transport: what the video input shows of it.
#include "commands.h"
#include "model_impl.h"

namespace zel::mcu {

using namespace cmd;

namespace {
constexpr milliseconds kChapterLength{180000};
constexpr int kChaptersPerTitle = kDiscChaptersPerTitle;
constexpr int kTitles = kDiscTitles;
constexpr int kMenuRows = kDiscMenuRows;
constexpr int kMenuColumns = kDiscMenuColumns;
// Within this much of a chapter's start "previous" goes to the chapter before.
constexpr milliseconds kRestartWindow{3000};

// A fixed walk through the chapters, so that a random order is the same every run.
int randomChapter(int chapter) { return (chapter * 7 + 4) % kChaptersPerTitle + 1; }

void startChapter(DiscStatus& p, int chapter) {
  p.elapsed = milliseconds{0};
  p.chapter = chapter;
}

void nextTitle(DiscStatus& p) {
  p.title = p.title % kTitles + 1;
  startChapter(p, 1);
}

// What follows the chapter that ended or was skipped, by the repeat and random modes.
void followingChapter(DiscStatus& p, bool ended) {
  if (ended && p.repeat == DiscRepeat::Chapter) return startChapter(p, p.chapter);
  if (p.random) return startChapter(p, randomChapter(p.chapter));
  if (p.chapter < kChaptersPerTitle) return startChapter(p, p.chapter + 1);
  if (p.repeat == DiscRepeat::Title) return startChapter(p, 1);
  nextTitle(p);
}

void play(DiscStatus& p) {
  p.playing = true;
  p.paused = false;
}

void toggleMenu(DiscStatus& p, DiscMenu menu) {
  p.menu = p.menu == menu ? DiscMenu::None : menu;
  p.cursorRow = p.cursorColumn = 0;
}

// Enter on a menu: the entry under the cursor is a title (the disc menu) or a chapter
// of the current title (the title menu).
void choose(DiscStatus& p) {
  const int entry = p.cursorRow * kMenuColumns + p.cursorColumn;
  if (p.menu == DiscMenu::Disc) {
    p.title = entry % kTitles + 1;
    startChapter(p, 1);
  } else {
    startChapter(p, entry % kChaptersPerTitle + 1);
  }
  p.menu = DiscMenu::None;
  play(p);
}
}  // namespace

void Model::Impl::onDiscCommand(uint8_t code) {
  DiscStatus& p = player;
  if (p.medium == 0) {
    log("disc command " + std::to_string(code) + " without a medium, ignored");
    return;
  }
  const bool inMenu = p.menu != DiscMenu::None;
  switch (code) {
    case kDiscPlayPause:
      if (!p.playing)
        play(p);
      else
        p.paused = !p.paused;
      break;
    case kDiscStop:
      p.playing = p.paused = false;
      p.elapsed = milliseconds{0};
      p.menu = DiscMenu::None;
      break;
    case kDiscNext:
      followingChapter(p, false);
      break;
    case kDiscPrevious:
      startChapter(p, p.elapsed < kRestartWindow ? std::max(1, p.chapter - 1) : p.chapter);
      break;
    case kDiscNextTitle:
      nextTitle(p);
      break;
    case kDiscMenu:
      toggleMenu(p, DiscMenu::Disc);
      break;
    case kDiscTitleMenu:
      toggleMenu(p, DiscMenu::Title);
      break;
    case kDiscRepeat:
      p.repeat = p.repeat == DiscRepeat::Off       ? DiscRepeat::Chapter
                 : p.repeat == DiscRepeat::Chapter ? DiscRepeat::Title
                                                   : DiscRepeat::Off;
      break;
    case kDiscRandom:
      p.random = !p.random;
      break;
    case kDiscEject:
      // The viewer learns it from the next status, which no longer holds the medium.
      setMediumPresent(p.medium, false);
      return;
    case kDiscCursorUp:
    case kDiscCursorDown:
    case kDiscCursorLeft:
    case kDiscCursorRight:
      if (!inMenu) {
        log("disc cursor " + std::to_string(code) + " without a menu, ignored");
        return;
      }
      if (code == kDiscCursorUp) p.cursorRow = (p.cursorRow + kMenuRows - 1) % kMenuRows;
      if (code == kDiscCursorDown) p.cursorRow = (p.cursorRow + 1) % kMenuRows;
      if (code == kDiscCursorLeft) p.cursorColumn = (p.cursorColumn + kMenuColumns - 1) % kMenuColumns;
      if (code == kDiscCursorRight) p.cursorColumn = (p.cursorColumn + 1) % kMenuColumns;
      break;
    case kDiscEnter:
      if (inMenu)
        choose(p);
      else if (!p.playing)
        play(p);
      break;
    default:
      log("disc command " + std::to_string(code) + " accepted");
      return;
  }
}

void Model::Impl::advancePlayer() {
  const milliseconds passed = now - playerClock;
  playerClock = now;
  if (!player.playing || player.paused || player.menu != DiscMenu::None || stored.source != kSourceDisc) return;
  player.elapsed += passed;
  while (player.elapsed >= kChapterLength) {
    const milliseconds rest = player.elapsed - kChapterLength;
    followingChapter(player, true);
    player.elapsed = rest;
  }
}

}  // namespace zel::mcu
