// The picture settings page: bars, arrows, reset and close.
#include "disc/layout.h"
#include "disc_fixture.h"

namespace disc_test {
namespace {

using namespace disc;

constexpr POINT kBrightnessLeft{20, 95};
constexpr POINT kBrightnessRight{210, 95};
constexpr POINT kSaturationRight{210, 40};
constexpr POINT kReset{400, 15};
constexpr POINT kClose{455, 15};
// The rows on the page do not follow the order of the values: saturation is row 0 but value 4,
// brightness is row 1 but value 0.
constexpr int kBrightnessRow = 1;
constexpr uint32_t kEmptyBar = 0x9098A8;  // the page's grey through 5-5-5

// The video runs from SetUp, but the page is opened by each test itself, so host.values can be
// changed before the page reads them.
class PageTest : public DiscTest {
 protected:
  void SetUp() override { startVideo(); }
  void openPage() {
    // The first touch opens the panel and the second presses a symbol on it. Clearing the calls
    // afterwards leaves only those made on the page.
    touch(100, 100);
    touch(30, 130);  // the screen symbol
    ASSERT_EQ(screen.ShownStatus(), STATUS_SETTINGS_PAGE);
    host.videoCalls.clear();
  }
  using DiscTest::touch;
  void touch(POINT p) { DiscTest::touch(p.x, p.y); }
  // Filled pixels on a row's bar: the filling differs from the empty bar's grey. The
  // bottom line is below the number.
  int filled(int row) {
    const overlay_test::SurfaceMemory& page = display.lastOverlay();
    // The line just above the bar's last one, clear of the number drawn on the bar.
    const int y = kSettingsBarTops[row] + kSettingsBarHeight - 2;
    const uint32_t empty = kEmptyBar;
    int n = 0;
    // Each comparison adds 0 or 1, so n is the width of the filling in pixels.
    for (int x = kSettingsBarLeft; x < kSettingsBarLeft + kSettingsBarWidth; ++x) n += page.rgbAt(x, y) != empty;
    return n;
  }
};

TEST(SettingsBar, WidthFollowsTheValueAndStaysInsideTheBar) {
  // The width is value * 142 / 14 in whole pixels, so 7 gives 71. Values above 14 stay at the full
  // 142 and negative ones at 0.
  const std::pair<int, int> cases[] = {{0, 0}, {7, 71}, {14, 142}, {15, 142}, {255, 142}, {-1, 0}};
  for (auto [value, width] : cases) EXPECT_EQ(SettingsBarWidth(value), width) << value;
}

TEST_F(PageTest, OpensWithTheValuesReadFromTheDevice) {
  // Changed after the video started, so a 3 in m_anPic shows that opening the page reads the
  // device again.
  host.values = {3, 7, 7, 7, 14};
  openPage();
  EXPECT_TRUE(screen.Marks().m_bPage);
  EXPECT_FALSE(screen.Marks().m_bPanel);
  EXPECT_FALSE(host.running(TIMER_PICTURE_TIMEOUT)) << "the page has no time-out";
  EXPECT_EQ(screen.Video().m_anPic[0], 3);
  EXPECT_EQ(filled(0), 142) << "saturation 14";
  EXPECT_EQ(filled(kBrightnessRow), 3 * 142 / 14);
}

TEST_F(PageTest, BrightnessAtFourteenIgnoresItsRightArrow) {
  host.values[0] = 14;
  openPage();
  // An unchanged count shows that the ignored arrow does not cause a redraw either.
  const size_t updates = display.updates.size();
  touch(kBrightnessRight);
  EXPECT_TRUE(host.videoCalls.empty());
  EXPECT_EQ(display.updates.size(), updates);
  EXPECT_EQ(screen.Video().m_anPic[0], 14);
}

TEST_F(PageTest, ZeroIgnoresTheLeftArrowAndDrawsNoBar) {
  host.values[0] = 0;
  openPage();
  EXPECT_EQ(filled(kBrightnessRow), 0);
  touch(kBrightnessLeft);
  EXPECT_TRUE(host.videoCalls.empty());
}

TEST_F(PageTest, ArrowSetsTheValueThenAppliesItAndRedraws) {
  openPage();
  touch(kSaturationRight);
  // The step from 7 to 8 goes out twice, first with the control for saturation and then with
  // VIDEO_APPLY. The bar is then 8 * 142 / 14 = 81 pixels wide.
  ASSERT_EQ(host.videoCalls.size(), 2u);
  EXPECT_EQ(host.videoCalls[0].code, VIDEO_SET_SATURATION);
  EXPECT_EQ(host.videoCalls[0].in, (std::vector<uint8_t>{8, 0}));
  EXPECT_EQ(host.videoCalls[1].code, VIDEO_APPLY);
  EXPECT_EQ(host.videoCalls[1].in, (std::vector<uint8_t>{8, 0}));
  EXPECT_EQ(host.values[4], 8);
  EXPECT_EQ(filled(0), 8 * 142 / 14);
}

TEST_F(PageTest, ResetAppliesTheFiveValuesInTheirOrder) {
  host.values = {1, 2, 3, 4, 5};
  openPage();
  // Values unlike the old ones, and different from each other, so a wrong order or a missing read
  // would show.
  host.resetTo = {9, 10, 11, 12, 13};  // what this driver holds after its reset
  touch(kReset);
  std::vector<DWORD> codes = host.videoCodes();
  // One reset, one read and five applies. The applied values run 9, 10, 11, 12, 13, in the order
  // of the driver's array and not of the rows on the page.
  ASSERT_EQ(codes.size(), 7u);
  EXPECT_EQ(codes[0], VIDEO_RESET_VALUES);
  EXPECT_EQ(codes[1], VIDEO_READ_VALUES);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(codes[static_cast<size_t>(2 + i)], VIDEO_APPLY);
    EXPECT_EQ(host.videoCalls[static_cast<size_t>(2 + i)].in[0], 9 + i) << "brightness, contrast .. saturation";
  }
  // Saturation is the last value, so its bar is 13 * 142 / 14 = 131 pixels wide.
  EXPECT_EQ(filled(0), 13 * 142 / 14) << "saturation redrawn";
}

TEST_F(PageTest, ValuesAreWrittenInAColourTheOverlayShows) {
  openPage();
  const overlay_test::SurfaceMemory& page = display.lastOverlay();
  // White may come back as 0xF8FCF8 or 0xF8F8F8, depending on whether green keeps six bits or
  // five. Columns 100 to 129 cross the number on the bar.
  int white = 0;
  for (int y = kSettingsBarTops[0]; y < kSettingsBarTops[0] + kSettingsBarHeight; ++y)
    for (int x = 100; x < 130; ++x) white += page.rgbAt(x, y) == 0xF8FCF8 || page.rgbAt(x, y) == 0xF8F8F8;
  EXPECT_GT(white, 10);
}

TEST_F(PageTest, CloseLeavesThePageAndRestoresTheMute) {
  // The mute is on before the page opens, so closing the page must bring its picture back and not
  // leave the overlay empty.
  frame(TunerStatus().set(4, 0x01).frame());
  openPage();
  touch(kClose);
  EXPECT_FALSE(screen.Marks().m_bPage);
  EXPECT_EQ(screen.ShownStatus(), STATUS_MUTE);
}

TEST_F(PageTest, AnotherPictureTakingTheOverlayEndsThePage) {
  openPage();
  // This first audio status is only remembered and leaves the page up; the change to 25 takes the
  // overlay and must clear the page mark as well.
  frame(AudioStatus(0x80, 20));
  frame(AudioStatus(0x80, 25));
  EXPECT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  EXPECT_FALSE(screen.Marks().m_bPage);
}

}  // namespace
}  // namespace disc_test
