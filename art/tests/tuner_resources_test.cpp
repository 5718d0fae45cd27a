/*
 * Checks the ZelTuner pictures against the layout tables. The shared checks cover the resource
 * list, the drawn buttons and the pressed pictures. Two tests here decode the radio background
 * themselves and compare brightness, under the texts and at the corners of the indicators.
 */
#include <gtest/gtest.h>

#include "resource_checks.h"
#include "tuner/layout.h"

namespace {

TEST(ZelTunerResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("ZelTuner"));
}

TEST(ZelTunerResources, BackgroundDrawsEveryButton) { arttest::expectButtonsDrawn(tuner::kScreens); }

// Weighted brightness, with green counting most: for 8-bit channels white gives 255 and pure green
// about 150.
double luminance(art::Rgb c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// The radio writes its texts in black: where it writes, the background must be light.
TEST(ZelTunerResources, TextPlacesAreLightForBlackText) {
  auto bg = arttest::bitmap(tuner::IDB_RADIO_BG);
  std::vector<art::Rect> places{tuner::kBandNameRect, tuner::kFrequencyRect, tuner::kMainLineRect,
                                tuner::kVolumeNumberRect};
  places.insert(places.end(), std::begin(tuner::kPresetTextRects), std::end(tuner::kPresetTextRects));
  for (const art::Rect& r : places) {
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) sum += luminance(bg.at(x, y));
    // The limit is on the mean of the rectangle, so single dark pixels may pass.
    EXPECT_GT(sum / (r.width() * r.height()), 150.0) << r.left << "," << r.top;
  }
}

// Indicators lie on the background where they are drawn: their corners match it.
TEST(ZelTunerResources, IndicatorsBlendIntoTheBackground) {
  auto bg = arttest::bitmap(tuner::IDB_RADIO_BG);
  for (const auto& place : {tuner::kAf, tuner::kTa, tuner::kTp, tuner::kPty, tuner::kEon, tuner::kStereo, tuner::kDz,
                            tuner::kDDz, tuner::kCDz, tuner::kMediumDisc, tuner::kMediumCase, tuner::kMediumCard}) {
    auto icon = arttest::bitmap(place.picture);
    for (auto [x, y] :
         {std::pair{0, 0}, {icon.width - 1, 0}, {0, icon.height - 1}, {icon.width - 1, icon.height - 1}}) {
      // Corner (x, y) of the icon lies at place.x + x, place.y + y on the background; brightness
      // may differ by up to 12.
      EXPECT_NEAR(luminance(icon.at(x, y)), luminance(bg.at(place.x + x, place.y + y)), 12.0)
          << place.picture << " at " << x << "," << y;
    }
  }
}

TEST(ZelTunerResources, PressedPicturesSitSeamlesslyOnTheirBackground) {
  arttest::expectPressedPicturesBlend(tuner::kScreens);
}

}  // namespace
