#include "art/quantiser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

art::RgbImage gradientWithKeys(int width, int height) {
  art::RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back({std::uint8_t(x * 255 / (width - 1)), std::uint8_t(y * 255 / (height - 1)),
                              std::uint8_t((x + y) * 255 / (width + height - 2))});
  return image;
}

int channelError(art::Rgb a, art::Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(Quantiser, FewColoursSurviveExactly) {
  art::RgbImage image{3, 2, {{1, 2, 3}, {200, 100, 50}, {1, 2, 3}, {0, 0, 0}, {255, 255, 255}, {200, 100, 50}}};
  art::IndexedImage out = art::quantise(image, {});
  ASSERT_EQ(out.palette.size(), 256u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.at(x, y), image.at(x, y));
}

// The calendar's key colours differ by a few steps of blue; a gradient through them must
// neither alter them nor hand them to neighbouring pixels.
TEST(Quantiser, ReservedColoursStayExactAndExclusive) {
  const art::Rgb keys[] = {{0, 0, 240}, {2, 2, 253}, {2, 2, 252}, {0, 0, 0}};
  art::RgbImage image = gradientWithKeys(300, 200);
  for (int i = 0; i < 4; ++i)
    for (int x = 0; x < 20; ++x) image.pixels[std::size_t(10 + i * 20) * 300 + x] = keys[i];
  // Near misses of the keys, which median cut would happily merge with them.
  for (int x = 20; x < 40; ++x) image.pixels[std::size_t(10) * 300 + x] = {1, 1, 241};
  for (int x = 20; x < 40; ++x) image.pixels[std::size_t(70) * 300 + x] = {1, 1, 1};

  art::IndexedImage out = art::quantise(image, keys);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      art::Rgb in = image.at(x, y), got = out.at(x, y);
      bool isKey = std::find(std::begin(keys), std::end(keys), in) != std::end(keys);
      bool gotKey = std::find(std::begin(keys), std::end(keys), got) != std::end(keys);
      ASSERT_EQ(isKey, gotKey) << x << "," << y;
      if (isKey) {
        ASSERT_EQ(in, got);
      }
    }
}

TEST(Quantiser, GradientsKeepSmallSteps) {
  art::RgbImage image = gradientWithKeys(480, 272);
  art::IndexedImage out = art::quantise(image, {});
  int worst = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) worst = std::max(worst, channelError(image.at(x, y), out.at(x, y)));
  EXPECT_LE(worst, 24);
}

TEST(Quantiser, UsesAtMost256EntriesAndIsDeterministic) {
  art::RgbImage image = gradientWithKeys(200, 100);
  art::IndexedImage a = art::quantise(image, {});
  art::IndexedImage b = art::quantise(image, {});
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.indices, b.indices);
  std::set<int> used(a.indices.begin(), a.indices.end());
  EXPECT_LE(used.size(), 256u);
}

// More reserved colours than entries: the first 255 stay exact and one entry is left for
// everything else, which therefore never turns into a reserved colour.
TEST(Quantiser, TooManyReservedColoursLeaveOneEntryFree) {
  std::vector<art::Rgb> many;
  for (int i = 0; i < 300; ++i) many.push_back({std::uint8_t(i), std::uint8_t(i / 2), 7});
  art::RgbImage image{3, 1, {{1, 2, 3}, {9, 9, 9}, many[10]}};
  art::IndexedImage out = art::quantise(image, many);
  ASSERT_EQ(out.palette.size(), 256u);
  EXPECT_EQ(out.at(2, 0), many[10]);
  for (int x = 0; x < 2; ++x)
    EXPECT_EQ(std::find(many.begin(), many.begin() + 255, out.at(x, 0)), many.begin() + 255) << x;
}

}  // namespace
