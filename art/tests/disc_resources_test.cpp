/*
 * Checks the disc program's embedded pictures against the tables in its layout header. The shared
 * helpers cover the resource list, the drawn buttons and the overlays, while two tests read
 * pictures directly for clear icon places and full-screen sizes.
 */
#include <gtest/gtest.h>

#include "disc/layout.h"
#include "resource_checks.h"

namespace {

TEST(ZelDiscResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("ZelDisc"));
}

TEST(ZelDiscResources, PanelAndSettingsPageDrawTheirControls) { arttest::expectButtonsDrawn(disc::kScreens); }

TEST(ZelDiscResources, OverlayPicturesKeepBlackForTransparency) {
  for (const auto& item : disc::kOverlayItems) {
    auto bmp = arttest::bitmap(item.picture);
    // Pictures as wide as the screen and the volume bar may reach their own edges, so only the
    // others must have a black border.
    bool framed = bmp.width != 480 && item.picture != disc::IDB_VOLUME_BAR;
    arttest::expectOverlay(item.picture, framed);
  }
}

// The program draws the medium icons over the panel; the panel leaves their places clear.
TEST(ZelDiscResources, PanelLeavesTheMediumIconPlacesBlack) {
  auto panel = arttest::bitmap(disc::IDB_CONTROL_PANEL);
  for (const auto& icon : disc::kMediumIcons) {
    auto picture = arttest::bitmap(icon.current);
    // The area checked is the icon picture's own size at its place. ASSERT ends the test at the
    // first lit pixel instead of reporting thousands.
    for (int y = disc::kMediumIconY; y < disc::kMediumIconY + picture.height; ++y)
      for (int x = icon.x; x < icon.x + picture.width; ++x) ASSERT_EQ(panel.at(x, y), art::kBlack) << x << "," << y;
  }
}

TEST(ZelDiscResources, DrivingWarningAndSplashAreFullScreen) {
  for (int id : {disc::IDB_SPLASH, disc::IDB_DRIVE_WARNING}) {
    auto bmp = arttest::bitmap(id);
    EXPECT_EQ(bmp.width, 480);
    EXPECT_EQ(bmp.height, 272);
  }
}

}  // namespace
