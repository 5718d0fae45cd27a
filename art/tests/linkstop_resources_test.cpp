/*
 * Checks the embedded resources against LinkStop's list, and one string byte for byte.
 */
#include <gtest/gtest.h>

#include "resource_checks.h"

namespace {

TEST(LinkStopResources, EveryListedResourceIsEmbedded) {
  arttest::expectListedResources(arttest::dataFile("LinkStop"));
}

}  // namespace

namespace {

TEST(LinkStopResources, WindowTitleIsExact) {
  const CeResourceEntry* title = arttest::findEntry(CE_RES_STRING, 1);
  ASSERT_NE(title, nullptr);
  // Building the string from pointer and size makes a trailing zero byte count as a difference.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title->data), title->size), "ZidiRov");
}

}  // namespace
