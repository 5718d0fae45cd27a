// The pixel formats tried, in order, against controllers that offer only some.
#include <gtest/gtest.h>

#include "overlay_fixture.h"

namespace overlay_test {
namespace {

// Caps expected when a chain of surfaces is requested; kSingle is the same without the flip and
// complex bits.
constexpr DWORD kFlipping = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
constexpr DWORD kSingle = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY;

// One expected surface request. A count of 0 back buffers also stands for a request that did not
// set the count's flag.
struct Attempt {
  DWORD caps;
  DWORD backBuffers;
  Format format;
};

// The fields offered and chains set what the fake display grants. The attempts are the complete
// list of expected requests, ending with the successful one when created is true.
struct FormatCase {
  const char* name;
  std::set<Format> offered;
  bool chains;
  std::vector<Attempt> attempts;
  bool created;
};

const Attempt F555{kFlipping, 2, Format::Rgb555}, F565{kFlipping, 2, Format::Rgb565}, FUyvy{kFlipping, 2, Format::Uyvy},
    FYuy2{kFlipping, 2, Format::Yuy2};
const Attempt S555{kSingle, 0, Format::Rgb555}, S565{kSingle, 0, Format::Rgb565}, SUyvy{kSingle, 0, Format::Uyvy},
    SYuy2{kSingle, 0, Format::Yuy2};

class FormatFallBack : public OverlayTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatFallBack, TriesTheFormatsInOrder) {
  const FormatCase& c = GetParam();
  display.settings.formats = c.offered;
  display.settings.flippingChains = c.chains;
  std::string out = debugOutputOf([&] { EXPECT_EQ(state.Show(21, kTwoColourPicture, 60, 22), c.created); });
  // Asserted, not just expected: the loop below indexes both lists by the same number.
  ASSERT_EQ(display.overlayRequests.size(), c.attempts.size());
  for (size_t i = 0; i < c.attempts.size(); ++i) {
    const SurfaceRequest& r = display.overlayRequests[i];
    EXPECT_EQ(r.caps, c.attempts[i].caps) << "attempt " << i;
    EXPECT_EQ(r.backBuffers, c.attempts[i].backBuffers) << "attempt " << i;
    EXPECT_EQ(r.format, c.attempts[i].format) << "attempt " << i;
    EXPECT_EQ(r.width, 60u);
    EXPECT_EQ(r.height, 22u);
  }
  // The error line must appear exactly when no surface could be made.
  EXPECT_EQ(out.find("CreateOverlay Error !\r\n") != std::string::npos, !c.created) << out;
  EXPECT_EQ(state.Displayed(), c.created);
  if (!c.created) {
    // After a failed Show the display object and the primary surface must be gone as well.
    EXPECT_EQ(display.liveObjects, 0);
  }
}

// In single565 the four chain requests are refused, the 565 one because chains are off. The single
// surfaces then start with YUY2 and reach 565 third, which makes seven requests.
INSTANTIATE_TEST_SUITE_P(
    Controllers, FormatFallBack,
    ::testing::Values(
        FormatCase{"all", {Format::Rgb555, Format::Rgb565, Format::Uyvy, Format::Yuy2}, true, {F555}, true},
        FormatCase{"only565", {Format::Rgb565}, true, {F555, F565}, true},
        FormatCase{"onlyUyvy", {Format::Uyvy}, true, {F555, F565, FUyvy}, true},
        FormatCase{"yuvOnly", {Format::Uyvy, Format::Yuy2}, true, {F555, F565, FUyvy}, true},
        FormatCase{"onlyYuy2", {Format::Yuy2}, true, {F555, F565, FUyvy, FYuy2}, true},
        // Single surfaces: the last format stays in place for the first try.
        FormatCase{"singleYuy2", {Format::Yuy2}, false, {F555, F565, FUyvy, FYuy2, SYuy2}, true},
        FormatCase{"single565", {Format::Rgb565}, false, {F555, F565, FUyvy, FYuy2, SYuy2, S555, S565}, true},
        FormatCase{"none", {}, true, {F555, F565, FUyvy, FYuy2, SYuy2, S555, S565, SUyvy, SYuy2}, false}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, FlippingChainHasTwoBackBuffers) {
  ASSERT_TRUE(state.Show(21, kTwoColourPicture, 60, 22));
  // The front surface and its two back buffers each have their own memory, but just the front one
  // is listed in frontOverlays.
  EXPECT_EQ(display.overlays.size(), 3u);
  EXPECT_EQ(display.frontOverlays.size(), 1u);
}

}  // namespace
}  // namespace overlay_test
