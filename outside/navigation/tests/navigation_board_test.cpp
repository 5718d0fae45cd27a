// The navigation stand-in on a board, driven as the home shell drives it: keys as
// posted WM_KEYDOWN/WM_KEYUP, message 0xC3, and WM_DESTROY ending the program.
#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"

namespace {

class NavigationOnBoard : public zel::testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(install("igopna", "\\ResidentFlash\\IGO\\igopna.exe"));
    ASSERT_NE(start("\\ResidentFlash\\IGO\\igopna.exe"), 0u);
    ASSERT_TRUE(waitForLog("igopna.exe: \\[igopna\\] running"));
  }
  int post(const std::string& message, const std::string& wParam) {
    return zel({"post", "--class", "iGO 2006", message, wParam, "0"}).exitCode;
  }
};

TEST_F(NavigationOnBoard, TakesTheUnitsKeys) {
  for (const char* code : {"37", "38", "39", "40", "211", "212"}) {
    ASSERT_EQ(post("0x0100", code), 0) << code;
    ASSERT_EQ(post("0x0101", code), 0) << code;
    EXPECT_TRUE(waitForLog(std::string("\\[igopna\\] WM_KEYDOWN ") + code + "\\b")) << code;
    EXPECT_TRUE(waitForLog(std::string("\\[igopna\\] WM_KEYUP ") + code + "\\b")) << code;
  }
  // Left, up, right, down bring the view back; zoom in then out likewise.
  EXPECT_TRUE(waitForLog("\\[igopna\\] view -25,0 zoom 4"));
  EXPECT_TRUE(waitForLog("\\[igopna\\] view 0,0 zoom 5"));
  EXPECT_TRUE(waitForLog("\\[igopna\\] view 0,0 zoom 4"));
}

TEST_F(NavigationOnBoard, LogsTheSourceChangeMessage) {
  ASSERT_EQ(post("0xC3", "0"), 0);
  EXPECT_TRUE(waitForLog("\\[igopna\\] message 0xC3"));
}

TEST_F(NavigationOnBoard, EndsOnWmDestroy) {
  ASSERT_EQ(post("0x0002", "0"), 0);
  EXPECT_TRUE(waitForLog("\\[igopna\\] WM_DESTROY"));
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("igopna.exe ended exit=0") != std::string::npos; },
                        15000, true));
}

}  // namespace
