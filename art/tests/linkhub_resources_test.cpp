/*
 * Checks the resources embedded in the test binary against LinkHub's list.
 */
#include <gtest/gtest.h>

#include "resource_checks.h"

namespace {

TEST(LinkHubResources, EveryListedResourceIsEmbedded) { arttest::expectListedResources(arttest::dataFile("LinkHub")); }

}  // namespace
