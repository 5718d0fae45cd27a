#include <gtest/gtest.h>

#include "disc/layout.h"
#include "hud/layout.h"
#include "resource_checks.h"

namespace {

TEST(RidEvuResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("RidEvu"));
}

TEST(RidEvuResources, StatusItemsAreLettersOnTransparentBlack) {
  for (const auto& item : hud::kOsdPictures) {
    if (item.picture == hud::kNoPicture) continue;
    auto bmp = arttest::bitmap(item.picture);
    // Full-screen pages reach the edges; the bar is laid inside the box, opaque.
    bool framed = bmp.width != 480 && item.picture != hud::IDB_VOLUME_BAR;
    arttest::expectOverlay(item.picture, framed);
  }
  arttest::expectOverlay(hud::IDB_PAD_NAVI_VOICE_LIT, false);
  arttest::expectOverlay(hud::IDB_NAVI_VOICE_BADGE, false);  // laid over the pad button, edge to edge
}

// The pad pictures are the disc program's control panel: every control is drawn.
TEST(RidEvuResources, PadsDrawEveryControlOfThePanel) {
  const art::ScreenLayout pads[] = {{119, disc::kPanelButtons}, {hud::IDB_PAD_NAVI_VOICE_LIT, disc::kPanelButtons}};
  arttest::expectButtonsDrawn(pads);
}

// Every item fits on the screen at its position.
TEST(RidEvuResources, ItemsFitTheScreenWhereTheyAreShown) {
  for (const auto& item : hud::kOsdPictures) {
    if (item.picture == hud::kNoPicture) continue;
    auto bmp = arttest::bitmap(item.picture);
    EXPECT_LE(item.x + bmp.width, 480) << item.item;
    EXPECT_LE(item.y + bmp.height, 272) << item.item;
  }
}

// The lasting mute items are orange: red well above blue.
TEST(RidEvuResources, MuteItemsAreOrange) {
  for (int id : {101, 130, 133}) {
    auto bmp = arttest::bitmap(id);
    long red = 0, blue = 0;
    for (int y = 0; y < bmp.height; ++y)
      for (int x = 0; x < bmp.width; ++x) red += bmp.at(x, y).r, blue += bmp.at(x, y).b;
    EXPECT_GT(red, 2 * blue) << id;
  }
}

// The bar is laid into the box's slot, and the number is written over both.
TEST(RidEvuResources, VolumeBarFitsTheSlotOfTheBox) {
  auto box = arttest::bitmap(hud::IDB_VOLUME_BOX);
  auto bar = arttest::bitmap(hud::IDB_VOLUME_BAR);
  EXPECT_EQ(bar.width, hud::kVolumeBarWidth);
  EXPECT_LE(hud::kVolumeBarX + bar.width, box.width);
  EXPECT_LE(hud::kVolumeBarY + bar.height, box.height);
  for (int x = hud::kVolumeBarX; x < hud::kVolumeBarX + bar.width; x += 7)
    EXPECT_NE(box.at(x, hud::kVolumeBarY + 10), art::kBlack) << "slot open to the video at " << x;
}

}  // namespace
