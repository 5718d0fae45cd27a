// The page's files as the board serves them: built in byte for byte, and put into the
// one document in place of the tags that name them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "test_fixtures.h"
#include "web/page.h"

namespace {

std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(ZEL_PAGE_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PageFiles, EveryByteValueAndAnEmptyFileAreBuiltInUnchanged) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  EXPECT_EQ(zel::web::fixtures::everyByteBin(), everyByte);
  EXPECT_TRUE(zel::web::fixtures::emptyTxt().empty());
}

TEST(PageFiles, TheDocumentHoldsTheStyleAndTheScriptInPlaceOfTheTagsThatNameThem) {
  std::string page = zel::web::pageHtml();
  std::string css = sourceFile("page.css"), js = sourceFile("page.js");
  ASSERT_FALSE(css.empty());
  ASSERT_FALSE(js.empty());
  EXPECT_NE(page.find("<style>\n" + css + "</style>\n</head>"), std::string::npos);
  EXPECT_NE(page.find("<script>\n" + js + "</script>\n</body>"), std::string::npos);
  EXPECT_EQ(page.find("href=\"page.css\""), std::string::npos);
  EXPECT_EQ(page.find("src=\"page.js\""), std::string::npos);
}

}  // namespace
