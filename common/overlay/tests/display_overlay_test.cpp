// Initialisation, placing, alignment, colour key, clearing and refused shows.
#include <gtest/gtest.h>

#include "overlay/overlay_position.h"
#include "overlay_fixture.h"

namespace overlay_test {
namespace {

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Calls InitDirectDraw directly, so what the fake recorded comes from this step alone.
TEST_F(OverlayTest, InitialisationAsksForTheNormalLevelAndAPlainPrimary) {
  ASSERT_TRUE(state.InitDirectDraw());
  EXPECT_EQ(display.cooperativeWindow, nullptr);
  EXPECT_EQ(display.cooperativeFlags, DDSCL_NORMAL);
  EXPECT_EQ(display.primaryRequestFlags, DDSD_CAPS);
  EXPECT_EQ(display.primaryRequestCaps, DDSCAPS_PRIMARYSURFACE);
  // The first reference is gone: the display object and the primary remain.
  EXPECT_EQ(display.liveObjects, 2);
}

TEST_F(OverlayTest, ShowsAtTheItemsPlaceWithTheColourKeyAfterThePause) {
  ASSERT_TRUE(state.Show(20, kTwoColourPicture, 60, 22));
  ASSERT_EQ(display.updates.size(), 1u);
  const OverlayUpdate& u = display.updates[0];
  EXPECT_TRUE(sameRect(*u.source, {0, 0, 60, 22}));
  // Item 20 sits at (165, 107); adding 60 x 22 gives the corner (225, 129).
  EXPECT_TRUE(sameRect(*u.dest, {165, 107, 225, 129}));
  EXPECT_EQ(u.flags, DDOVER_SHOW | DDOVER_DDFX | DDOVER_KEYSRCOVERRIDE);
  // The fake fills sourceKey only when the override flag is set, so this also ties the key to the
  // flag.
  ASSERT_TRUE(u.sourceKey);
  EXPECT_EQ(u.sourceKey->dwColorSpaceLowValue, 0u);
  EXPECT_EQ(u.sourceKey->dwColorSpaceHighValue, 0u);
  EXPECT_TRUE(u.overPrimary);
  // Exactly one pause is expected for a Show, of 100 ms.
  EXPECT_EQ(pauses, std::vector<DWORD>{100});
  EXPECT_TRUE(state.Displayed());
}

TEST_F(OverlayTest, WithoutSourceColourKeysTheOverrideIsLeftOut) {
  display.settings.sourceColourKey = false;
  ASSERT_TRUE(state.Show(6, kTwoColourPicture, 60, 22));
  EXPECT_EQ(display.updates.back().flags, DDOVER_SHOW | DDOVER_DDFX);
  // An empty sourceKey follows from the missing flag: the fake ignores the effects' key without
  // it.
  EXPECT_FALSE(display.updates.back().sourceKey);
}

// The source width 60 drops to 56, the next lower multiple of 8. The destination's right edge 10 +
// 60 = 70 rises to 80, the next multiple of 16. Left edges and heights are not aligned.
TEST_F(OverlayTest, AlignmentCutsTheSourceAndWidensTheDestination) {
  display.settings.alignSizeSrc = 8;
  display.settings.alignSizeDest = 16;
  ASSERT_TRUE(state.Show(6, kTwoColourPicture, 60, 22));
  EXPECT_TRUE(sameRect(*display.updates.back().source, {0, 0, 56, 22}));
  EXPECT_TRUE(sameRect(*display.updates.back().dest, {10, 10, 80, 32}));
}

// The last three cases, 6, 33 and -1, have no entry of their own and check the default place.
TEST(OverlayPosition, ItemsHaveTheirPlaces) {
  const struct {
    int item;
    LONG x, y;
  } cases[] = {{3, 0, 0}, {26, 0, 0}, {19, 145, 140}, {20, 165, 107}, {6, 10, 10}, {33, 10, 10}, {-1, 10, 10}};
  for (const auto& c : cases) {
    POINT p = overlay::OverlayPosition(c.item);
    EXPECT_EQ(p.x, c.x) << c.item;
    EXPECT_EQ(p.y, c.y) << c.item;
  }
}

// One step of Show made to fail. The field line is the text that must appear in the debug output,
// and surfaceRequests counts overlay requests only, as the fake records the primary elsewhere.
struct FailureCase {
  const char* name;
  void (*arrange)(DisplaySettings&);
  const char* line;
  size_t surfaceRequests;
};

class ShowFailure : public OverlayTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ShowFailure, PrintsItsLineAndReleasesEverything) {
  GetParam().arrange(display.settings);
  std::string out = debugOutputOf([&] { EXPECT_FALSE(state.Show(23, kTwoColourPicture, 60, 22)); });
  EXPECT_NE(out.find(GetParam().line), std::string::npos) << out;
  EXPECT_FALSE(state.Displayed());
  // Whichever step fails, the objects built before it must be released, not just those of the
  // failing step.
  EXPECT_EQ(display.liveObjects, 0);
  EXPECT_EQ(display.overlayRequests.size(), GetParam().surfaceRequests);
  // A failed Show cleans up through releaseAll, which prints nothing, and not through ClearScreen.
  EXPECT_EQ(out.find("ClearScreen"), std::string::npos) << "nothing was on screen";
}

// The update case alone expects a surface request, because the overlay already exists when
// displaying it fails. Its text holds two lines in a row: DisplayOverlay prints its own before
// Show adds the general one.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShowFailure,
    ::testing::Values(
        FailureCase{"create", [](DisplaySettings& s) { s.failCreate = true; }, "InitDirectDraw Error !\r\n", 0},
        FailureCase{"query", [](DisplaySettings& s) { s.failQuery = true; }, "InitDirectDraw Error !\r\n", 0},
        FailureCase{"primary", [](DisplaySettings& s) { s.failPrimary = true; }, "InitDirectDraw Error !\r\n", 0},
        FailureCase{"noOverlays", [](DisplaySettings& s) { s.overlays = false; }, "AreOverlaysSupported Error !\r\n",
                    0},
        FailureCase{"update", [](DisplaySettings& s) { s.failUpdate = true; },
                    "DisplayOverlay: UpdateOverlay() error !\r\nDisplayOverlay Error !\r\n", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, SecondShowIsRefusedAndTheFirstPictureStays) {
  ASSERT_TRUE(state.Show(23, kTwoColourPicture, 60, 22));
  std::string out = debugOutputOf([&] { EXPECT_FALSE(state.Show(6, kTwoColourPicture, 60, 22)); });
  // An exact comparison: the refusal prints this line and nothing else.
  EXPECT_EQ(out, "already overlay display !\r\n");
  EXPECT_TRUE(state.Displayed());
  EXPECT_EQ(display.frontOverlays.size(), 1u);
  // Still one update, so the refused call neither hid the first picture nor moved it.
  EXPECT_EQ(display.updates.size(), 1u);
}

TEST_F(OverlayTest, ClearScreenHidesReleasesAndPrintsOnlyWhenSomethingWasShown) {
  ASSERT_TRUE(state.Show(23, kTwoColourPicture, 60, 22));
  std::string out = debugOutputOf([&] { state.ClearScreen(); });
  EXPECT_EQ(out, "\n[RIDEVU] ClearScreen OSD!!! \n\n");
  // The hide is recorded as the last update, before the surfaces are released.
  EXPECT_EQ(display.updates.back().flags, DDOVER_HIDE);
  EXPECT_FALSE(state.Displayed());
  EXPECT_EQ(display.liveObjects, 0);
  // The second call finds nothing displayed and stays silent.
  EXPECT_EQ(debugOutputOf([&] { state.ClearScreen(); }), "");
  // Idle again: the next show builds everything anew.
  EXPECT_TRUE(state.Show(6, kTwoColourPicture, 60, 22));
  // The count covers both Shows, which proves that the DirectDraw object is not kept between them.
  EXPECT_EQ(display.created, 2);
}

TEST_F(OverlayTest, DisplayOverlayNeedsAllThreeObjects) {
  EXPECT_FALSE(state.DisplayOverlay(60, 22, 6));
  ASSERT_TRUE(state.InitDirectDraw());
  // Now the display object and the primary exist, but there is still no overlay surface to show.
  EXPECT_FALSE(state.DisplayOverlay(60, 22, 6));
  EXPECT_TRUE(display.updates.empty());
}

}  // namespace
}  // namespace overlay_test
