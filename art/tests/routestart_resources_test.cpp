/*
 * Checks that RouteStart's listed resources are embedded and that strings 1 and 3 hold one exact
 * text.
 */
#include <gtest/gtest.h>

#include "resource_checks.h"

namespace {

TEST(RouteStartResources, EveryListedResourceIsEmbedded) {
  arttest::expectListedResources(arttest::dataFile("RouteStart"));
}

}  // namespace

namespace {

TEST(RouteStartResources, TitleAndClassNameAreExact) {
  for (int id : {1, 3}) {
    const CeResourceEntry* text = arttest::findEntry(CE_RES_STRING, id);
    ASSERT_NE(text, nullptr) << id;
    // Built from pointer and size, so an extra counted byte fails.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data), text->size), "ZELNAVI") << id;
  }
}

}  // namespace
