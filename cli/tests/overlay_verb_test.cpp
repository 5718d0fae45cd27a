// zel overlay caps: the display controller's offer, read and changed from the shell.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;
using zel::testing::buildDir;
using zel::testing::runProgram;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class OverlayVerb : public BoardFixture {};

TEST_F(OverlayVerb, ShowsTheDefaultOffer) {
  auto r = zel({"overlay", "caps"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "formats 555,565,UYVY,YUY2\nalign-src 0\nalign-dest 0\ncolor-key on\n");
}

// The first call leaves out --align-src, which must stay 0. The second gives only --align-src, and
// the other three must still show the first call's values, so the settings have to outlive the
// process that made them.
TEST_F(OverlayVerb, ChangesWhatIsGivenAndKeepsTheRest) {
  auto set = zel({"overlay", "caps", "--formats", "555,UYVY", "--align-dest", "8", "--color-key", "off"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "formats 555,UYVY\nalign-src 0\nalign-dest 8\ncolor-key off\n");

  auto again = zel({"overlay", "caps", "--align-src", "4"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "formats 555,UYVY\nalign-src 4\nalign-dest 8\ncolor-key off\n");
}

TEST_F(OverlayVerb, NoneOffersNoFormat) {
  auto r = zel({"overlay", "caps", "--formats", "none"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Only the first line is compared, as the other settings are not the subject here.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "formats none");
}

TEST_F(OverlayVerb, AnUnknownFormatIsRefusedAndChangesNothing) {
  // 565 and the color key are valid on their own; the one bad name must keep both from being
  // applied, which the second call checks against the full default offer.
  auto r = zel({"overlay", "caps", "--formats", "565,RGB24", "--color-key", "off"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("RGB24"), std::string::npos) << r.err;
  EXPECT_EQ(zel({"overlay", "caps"}).out, "formats 555,565,UYVY,YUY2\nalign-src 0\nalign-dest 0\ncolor-key on\n");
}

// Malformed command lines exit with 2, unlike the unknown format above, which exits with 1.
// 4294967296 is 2^32, one more than 32 bits can hold.
TEST_F(OverlayVerb, BadArgumentsPrintTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"overlay"},
      {"overlay", "list"},
      {"overlay", "caps", "extra"},
      {"overlay", "caps", "--color-key", "yes"},
      {"overlay", "caps", "--align-src", "-1"},
      {"overlay", "caps", "--align-dest", "4294967296"},
      {"overlay", "caps", "--formats"},
  };
  for (const auto& args : cases) {
    auto r = zel(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: zel overlay"), std::string::npos) << testing::PrintToString(args);
  }
}

// A plain TEST without the fixture, so no board is started for it.
TEST(OverlayVerbWithoutBoard, SaysThereIsNoBoard) {
  auto r = runProgram({buildDir() + "/bin/zel", "overlay", "caps", "--root", "/tmp/zel-no-such-root"});
  EXPECT_EQ(r.exitCode, 3);
  // The whole of stderr is compared, so no usage text may follow the message.
  EXPECT_EQ(r.err, "no board at /tmp/zel-no-such-root\n");
}

}  // namespace
