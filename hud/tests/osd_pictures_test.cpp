// Every item's picture in RidEvu's resources, at its size and its place.
#include "osd_pictures.h"

#include <gtest/gtest.h>

#include "hud/layout.h"
#include "linkmsg/osd_items.h"
#include "overlay/overlay_position.h"

namespace {

// One item with the bitmap id and the size in pixels that the lookup must return for it.
struct PictureCase {
  int item, picture, width, height;
};

class ItemPicture : public ::testing::TestWithParam<PictureCase> {};

// The assertion on p ends the test when the lookup finds nothing, before p is dereferenced. A
// wrong id and a wrong size are reported separately.
TEST_P(ItemPicture, HasItsBitmapAtItsSize) {
  const PictureCase& c = GetParam();
  std::optional<hud::OsdPictureSize> p = hud::OsdPictureOf(nullptr, c.item);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->picture, c.picture);
  EXPECT_EQ(p->width, c.width);
  EXPECT_EQ(p->height, c.height);
}

// Items 11 to 14 are left out: they lie inside the tilt run, whose ends 10 and 15 are listed with
// ids 111 and 116. Item 27 has no picture and is covered by the next test.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemPicture,
    ::testing::Values(PictureCase{0, 102, 38, 22}, PictureCase{1, 103, 104, 22}, PictureCase{2, 104, 116, 22},
                      PictureCase{3, 119, 480, 272}, PictureCase{4, 105, 56, 22}, PictureCase{5, 106, 84, 22},
                      PictureCase{6, 101, 80, 22}, PictureCase{7, 108, 62, 22}, PictureCase{8, 109, 116, 22},
                      PictureCase{9, 110, 36, 22}, PictureCase{10, 111, 92, 22}, PictureCase{15, 116, 92, 22},
                      PictureCase{16, 128, 92, 22}, PictureCase{17, 127, 92, 22}, PictureCase{18, 107, 38, 22},
                      PictureCase{19, 117, 128, 20}, PictureCase{20, 126, 150, 58}, PictureCase{21, 123, 72, 22},
                      PictureCase{22, 118, 118, 22}, PictureCase{23, 124, 60, 22}, PictureCase{24, 125, 80, 22},
                      PictureCase{25, 122, 130, 22}, PictureCase{26, 129, 480, 272}, PictureCase{28, 130, 148, 22},
                      PictureCase{29, 133, 140, 22}, PictureCase{30, 132, 76, 22}, PictureCase{31, 134, 48, 22},
                      PictureCase{32, 135, 70, 22}, PictureCase{33, 136, 82, 22}));

// Two ways to no picture: the clear item is in the table but marked kNoPicture, while 34 and -1
// match no row at all.
TEST(ItemPicture, ClearAndUnknownItemsHaveNone) {
  EXPECT_FALSE(hud::OsdPictureOf(nullptr, OSD_CLEAR));
  EXPECT_FALSE(hud::OsdPictureOf(nullptr, 34));
  EXPECT_FALSE(hud::OsdPictureOf(nullptr, -1));
}

// The overlay module places the items; the layout the pictures are drawn from agrees.
TEST(ItemPlace, LayoutAndOverlayAgree) {
  // The places exist twice, in kOsdPictures and behind OverlayPosition, so a change to one must be
  // made in the other. Item 20, for example, has to be at (165, 107) in both. Rows without a
  // picture are skipped, and the item number is printed with a mismatch.
  for (const hud::OsdPicture& p : hud::kOsdPictures) {
    if (p.picture == hud::kNoPicture) continue;
    POINT at = overlay::OverlayPosition(p.item);
    EXPECT_EQ(at.x, p.x) << p.item;
    EXPECT_EQ(at.y, p.y) << p.item;
  }
}

}  // namespace
