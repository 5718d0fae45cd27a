// Pictures of the card update program, with its click sound.
#include "art/describe.h"
#include "layout.h"

namespace {

using namespace art;
using namespace cardflash;

constexpr int kTitleBar = 32;  // the first row of buttons starts at y 37
// Exactly the size of the 324 x 20 bar picture: x 78 to 402, y 138 to 158. Change both together,
// or a full bar no longer fits the track.
constexpr Rect kBarTrack{kProgressBarX, kProgressBarY, kProgressBarX + 324, kProgressBarY + 20};

struct ItemLook {
  const char* label;
  Glyph glyph;
};
// Indexed by UpdateItem from APPS to MAPS. EXIT, which is 5, has no entry, so test for it before
// indexing.
constexpr ItemLook kLooks[] = {{"APPS\nprograms", Glyph::Grid},
                               {"OS\nsystem image", Glyph::Chip},
                               {"NAVI FULL\nwith maps", Glyph::Compass},
                               {"NAVI PROGRAM\nwithout maps", Glyph::Compass},
                               {"MAPS", Glyph::Map}};

void item(Painter& p, Rect r, int index, State state) {
  if (index == EXIT) {
    p.button(r, "X", state);
    return;
  }
  p.tile(r, kLooks[index].label, kLooks[index].glyph, state);
}

// The picture takes its size from the touch rectangle, so it covers the menu's own button when
// laid at that rectangle's corner. The drawing function outlives this call, so it captures index
// and state by value.
Picture itemPicture(int id, int index, State state) {
  Rect r = kMenuButtons[index].rect;
  const char* name = index == EXIT ? "EXIT" : kLooks[index].label;
  return {id, r.width(), r.height(), std::string(name) + (state == State::Pressed ? " pressed" : " selected"),
          [index, state](Painter& p) { item(p, p.bounds(), index, state); }};
}

// Draws only the empty track; the bar is a picture of its own.
void progressPage(Painter& p, const char* what) {
  p.backdrop("SOFTWARE UPDATE", kTitleBar);
  p.text({20, 60, 460, 100}, what, Face::ArialBlack, 20, palette::kText);
  p.barTrack(kBarTrack);
  p.warningSign({40, 176, 76, 208});
  p.text({84, 170, 460, 214}, "Do not switch the power off\nand do not remove the SD card.", Face::Arial, 15,
         palette::kWarning, Align::Left);
}

// `text` is both the picture's description and what is drawn. The lambda keeps only the pointer,
// so callers must pass text that outlives the Picture, as the string literals below do.
Picture result(ResultKind kind, const char* text) {
  const ResultPicture& r = kResults[kind];
  return {r.picture, r.rect.width(), r.rect.height(), text, [text](Painter& p) {
            p.panel(p.bounds());
            p.text({8, 2, p.width() - 8, p.height() - 2}, text, Face::Arial, 15, palette::kText);
          }};
}

}  // namespace

// Pictures are added first and placed afterwards, because the placements look them up by id.
art::Program art::describeProgram() {
  Program program{"cardflash"};
  auto& b = program.bitmaps;
  b.push_back(screenPicture(IDB_MENU_BG, "update menu", [](Painter& p) {
    p.backdrop("SOFTWARE UPDATE", kTitleBar);
    // Relies on EXIT being the last item and on kMenuButtons following the enum's order; an item
    // numbered after EXIT would not be drawn.
    for (int i = 0; i <= EXIT; ++i) item(p, p.face(kMenuButtons[i]), i, State::Normal);
  }));
  // Two pictures an item, for example APPS: 167 while pressed, 152 once selected.
  for (int i = 0; i <= EXIT; ++i) {
    b.push_back(itemPicture(kMenuButtons[i].pressed, i, State::Pressed));
    b.push_back(itemPicture(kHighlighted[i], i, State::Highlight));
  }
  b.push_back(screenPicture(IDB_PROGRESS_APPS_BG, "progress: programs",
                            [](Painter& p) { progressPage(p, "Updating the programs..."); }));
  b.push_back(screenPicture(IDB_PROGRESS_OS_BG, "progress: operating system",
                            [](Painter& p) { progressPage(p, "Updating the operating system..."); }));
  b.push_back(screenPicture(IDB_PROGRESS_NAVI_BG, "progress: navigation",
                            [](Painter& p) { progressPage(p, "Updating the navigation..."); }));
  // 324 x 20: fills the track centred on the screen (x 78..402); its width is read back.
  b.push_back({IDB_PROGRESS_BAR, 324, 20, "progress bar", [](Painter& p) {
                 p.barFill(p.bounds(), {120, 210, 255}, {30, 120, 230});
               }});
  b.push_back(screenPicture(IDB_NO_CARD_BG, "no SD card", [](Painter& p) {
    p.notice("NO SD CARD", "No SD card was detected.\nPlease insert the update card.", true);
  }));
  b.push_back(screenPicture(IDB_RESULT_BG, "result", [](Painter& p) {
    p.backdrop("SOFTWARE UPDATE", kTitleBar);
    p.glyph({200, 60, 280, 130}, Glyph::Update, palette::kAccent);
    // Four pixels larger than the result area on each side: 9, 140 to 472, 204. An edge stays
    // visible around even the tallest result picture, which ends at y 200.
    p.panel({kResultArea.left - 4, kResultArea.top - 4, kResultArea.right + 4, kResultArea.bottom + 4});
  }));
  b.push_back(result(RESULT_DONE, "The update is complete.\nPlease switch the power off and on again."));
  b.push_back(result(RESULT_CURRENT, "No update needed:\nthe installed version is recent."));
  b.push_back(result(RESULT_OS_ERROR, "Operating system update error."));
  b.push_back(result(RESULT_NO_SOURCE, "No update data found on the card,\nor the card is wrong or damaged."));

  program.screens.assign(std::begin(kScreens), std::end(kScreens));
  for (int i = 0; i <= EXIT; ++i)
    program.find(kHighlighted[i])->placedOn =
        Placement{IDB_MENU_BG, kMenuButtons[i].rect.left, kMenuButtons[i].rect.top};
  // Each result goes at its own corner, so the two narrower ones start at x 72 instead of 13.
  for (const ResultPicture& r : kResults)
    program.find(r.picture)->placedOn = Placement{IDB_RESULT_BG, r.rect.left, r.rect.top};
  program.icons.push_back({128, "U"});  // id of the suite's other dialog programs
  program.dialogs.push_back({102, "Dialog", "cardflash", "System", 8});
  program.clickWave = true;
  return program;
}
