// What other modules add to the page: their scripts in it, their broadcasts handed
// to the server.
#include <gtest/gtest.h>

#include "web/page.h"
#include "web/page_extensions.h"

namespace {

// The scripts registered here stay in the process-wide list after the test, so later tests in the
// same program see them in the page too.
TEST(PageExtensions, ScriptsAreInThePageBeforeItsOwnInRegistrationOrderAndReplacedByName) {
  zel::web::registerPageScript("first", "window.zelFirst = 1;");
  zel::web::registerPageScript("second", "window.zelSecond = 2;");
  // Registering the first name again changes its text but not its position, which is why it is
  // still expected ahead of the second.
  zel::web::registerPageScript("first", "window.zelFirst = 3;");
  std::string page = zel::web::pageHtml();
  size_t first = page.find("window.zelFirst = 3;"), second = page.find("window.zelSecond = 2;");
  size_t own = page.find("window.zelOnMessage =");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(page.find("window.zelFirst = 1;"), std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, own);
  EXPECT_EQ(page.find("zel:module-scripts"), std::string::npos);
}

TEST(PageExtensions, BroadcastsReachTheServerOnceThereIsOne) {
  zel::web::broadcastToPages({{"nobody", true}});  // no server yet: nothing happens
  std::string sent;
  zel::web::setBroadcaster([&](const std::string& text) { sent = text; });
  zel::web::broadcastToPages({{"model", "up"}});
  EXPECT_EQ(sent, R"({"model":"up"})");
  // The broadcaster refers to the local sent, so it has to be taken out before the test returns.
  zel::web::setBroadcaster(nullptr);
}

}  // namespace
