// The disc mechanism's transport: what the video input shows of it.
#include "commands.h"
#include "model_impl.h"

namespace zel::mcu {

using namespace cmd;

namespace {
constexpr milliseconds kChapterLength{180000};
constexpr int kChaptersPerTitle = 12;
constexpr int kTitles = 3;
constexpr int kMenuRows = 4;
constexpr int kMenuColumns = 3;

void nextChapter(DiscStatus& p, int direction) {
    p.elapsed = milliseconds{0};
    p.chapter += direction;
    if (p.chapter > kChaptersPerTitle) {
        p.chapter = 1;
        p.title = p.title % kTitles + 1;
    } else if (p.chapter < 1) {
        p.chapter = 1;
    }
}
}  // namespace

void Model::Impl::onDiscCommand(uint8_t code) {
    DiscStatus& p = player;
    if (p.medium == 0) {
        log("disc command " + std::to_string(code) + " without a medium, ignored");
        return;
    }
    switch (code) {
        case kDiscPlayPause:
            if (!p.playing) {
                p.playing = true;
                p.paused = false;
            } else {
                p.paused = !p.paused;
            }
            break;
        case kDiscStop:
            p.playing = p.paused = false;
            p.elapsed = milliseconds{0};
            break;
        case kDiscNext: nextChapter(p, 1); break;
        case kDiscPrevious: nextChapter(p, p.elapsed < milliseconds{3000} ? -1 : 0); break;
        case kDiscCursorUp: p.cursorRow = (p.cursorRow + kMenuRows - 1) % kMenuRows; break;
        case kDiscCursorDown: p.cursorRow = (p.cursorRow + 1) % kMenuRows; break;
        case kDiscCursorLeft: p.cursorColumn = (p.cursorColumn + kMenuColumns - 1) % kMenuColumns; break;
        case kDiscCursorRight: p.cursorColumn = (p.cursorColumn + 1) % kMenuColumns; break;
        case kDiscEnter:
            if (!p.playing) {
                p.playing = true;
                p.paused = false;
            }
            break;
        default: log("disc command " + std::to_string(code) + " accepted"); return;
    }
}

void Model::Impl::advancePlayer() {
    const milliseconds passed = now - playerClock;
    playerClock = now;
    if (!player.playing || player.paused || stored.source != kSourceDisc) return;
    player.elapsed += passed;
    while (player.elapsed >= kChapterLength) {
        const milliseconds rest = player.elapsed - kChapterLength;
        nextChapter(player, 1);
        player.elapsed = rest;
    }
}

}  // namespace zel::mcu
