/*
 * Tests OverlayPlanes alone, with no board or window service: what create refuses, who can reach a
 * plane, which pixel buffers fit and what scene returns. Each test makes its own object, so ids
 * and settings do not carry over.
 */
#include "overlay/overlay_planes.h"

#include <gtest/gtest.h>

namespace {

using zel::overlay::OverlayPlanes;
using zel::wm::PixelFormat;

TEST(OverlayPlanes, OnlyOfferedFormatsAndSaneSizesAreMade) {
  OverlayPlanes planes;
  planes.settings().formats = {PixelFormat::Yuy2};
  EXPECT_FALSE(planes.create(7, PixelFormat::Rgb565, 10, 10));
  EXPECT_FALSE(planes.create(7, PixelFormat::Yuy2, 0, 10));
  EXPECT_FALSE(planes.create(7, PixelFormat::Yuy2, 10, OverlayPlanes::kMaxSide + 1));
  EXPECT_TRUE(planes.create(7, PixelFormat::Yuy2, 10, 10));
}

TEST(OverlayPlanes, AProcessReachesOnlyItsOwnPlanes) {
  OverlayPlanes planes;
  uint32_t id = *planes.create(7, PixelFormat::Rgb565, 4, 2);
  EXPECT_EQ(planes.find(8, id), nullptr);
  // A destroy by the wrong owner must do nothing; the next line checks that the plane is still
  // there.
  planes.destroy(8, id);
  ASSERT_NE(planes.find(7, id), nullptr);
  EXPECT_TRUE(planes.releaseOwner(7));
  EXPECT_EQ(planes.find(7, id), nullptr);
}

TEST(OverlayPlanes, PixelsMustFitThePlane) {
  OverlayPlanes planes;
  auto& p = *planes.find(7, *planes.create(7, PixelFormat::Rgb565, 4, 2));
  EXPECT_FALSE(planes.setPixels(p, 6, std::vector<uint8_t>(12)));  // pitch below 4 pixels
  // A pitch of 8 over 2 rows needs 16 bytes, so 15 is one short.
  EXPECT_FALSE(planes.setPixels(p, 8, std::vector<uint8_t>(15)));
  EXPECT_TRUE(planes.setPixels(p, 10, std::vector<uint8_t>(20)));
  EXPECT_EQ(p.pitch, 10);
}

TEST(OverlayPlanes, OnlyShownPlanesReachTheScene) {
  OverlayPlanes planes;
  auto& p = *planes.find(7, *planes.create(7, PixelFormat::Rgb555, 4, 2));
  // The second plane stays hidden, so a scene of one proves the filter.
  planes.create(7, PixelFormat::Rgb555, 4, 2);
  EXPECT_TRUE(planes.scene().empty());
  p.shown = true;
  p.dest = {165, 107, 169, 109};
  auto scene = planes.scene();
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_EQ(scene[0].dest, p.dest);
  // The same address shows that the pixels are lent, not copied.
  EXPECT_EQ(scene[0].bytes, p.bytes.data());
}

}  // namespace
