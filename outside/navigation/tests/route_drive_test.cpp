/*
 * Checks a drive against positions and headings worked out by hand, and that a route of a single
 * corner has arrived from the start.
 */
#include "route_drive.h"

#include <gtest/gtest.h>

namespace navigation {
namespace {

TEST(RouteDrive, MovesAlongTheLegsAndStopsAtTheEnd) {
  RouteDrive drive({{0, 0}, {0, -100}, {50, -100}}, 10);  // 150 units at 10 a second
  EXPECT_EQ(drive.length(), 150);
  struct Step {
    int ms;
    MapPoint position, heading;
  };
  // The times add up: after 10000 ms the car is on the corner and heads along the second leg;
  // after 14950 ms it is 149.5 units along, and the half is dropped, giving x 49.
  const Step steps[] = {
      {0, {0, 0}, {0, -1}},       {5000, {0, -50}, {0, -1}}, {5000, {0, -100}, {1, 0}},  {2500, {25, -100}, {1, 0}},
      {2450, {49, -100}, {1, 0}}, {50, {50, -100}, {1, 0}},  {5000, {50, -100}, {1, 0}},
  };
  for (const Step& s : steps) {
    drive.advance(s.ms);
    EXPECT_EQ(drive.position(), s.position) << s.ms;
    EXPECT_EQ(drive.heading(), s.heading) << s.ms;
  }
  EXPECT_TRUE(drive.arrived());
}

TEST(RouteDrive, ARouteWithoutLegsStays) {
  RouteDrive drive({{7, 7}}, 10);
  EXPECT_TRUE(drive.arrived());
  drive.advance(1000);
  EXPECT_EQ(drive.position(), (MapPoint{7, 7}));
}

}  // namespace
}  // namespace navigation
