/*
 * Keeps the car's place on the route as one number, the distance travelled, and works out position
 * and heading from it on request. Advancing adds to that number up to the route's length; legAt
 * turns it into a leg and an offset.
 */
#include "route_drive.h"

#include <algorithm>
#include <cstdlib>

namespace navigation {

namespace {
int legLength(const MapPoint& a, const MapPoint& b) { return std::abs(b.x - a.x) + std::abs(b.y - a.y); }
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

RouteDrive::RouteDrive(std::vector<MapPoint> corners, int unitsPerSecond)
    : m_corners(std::move(corners)), m_iUnitsPerSecond(unitsPerSecond) {
  for (size_t i = 1; i < m_corners.size(); ++i) m_iLength += legLength(m_corners[i - 1], m_corners[i]);
}

void RouteDrive::advance(int milliseconds) {
  // Milliseconds times units a second gives thousandths of a unit: 200 ms at 100 is 20000, or 20
  // units. The cap makes the car stop exactly on the last corner.
  m_llTravelled =
      std::min(m_llTravelled + static_cast<long long>(milliseconds) * m_iUnitsPerSecond, m_iLength * 1000LL);
}

size_t RouteDrive::legAt(int distance, int& into) const {
  for (size_t i = 1; i < m_corners.size(); ++i) {
    const int leg = legLength(m_corners[i - 1], m_corners[i]);
    // A distance equal to the leg's length falls to the next leg, so on a corner the heading is
    // already the new one.
    if (distance < leg) {
      into = distance;
      return i;
    }
    distance -= leg;
  }
  // Legs are numbered by their end corner, from 1, so 0 is free to mean the route's end or a route
  // without legs.
  into = 0;
  return 0;
}

MapPoint RouteDrive::position() const {
  if (m_corners.empty()) return {};
  int into = 0;
  const size_t leg = legAt(static_cast<int>(m_llTravelled / 1000), into);
  if (leg == 0) return arrived() ? m_corners.back() : m_corners.front();
  const MapPoint& from = m_corners[leg - 1];
  const MapPoint& to = m_corners[leg];
  // In the demo, 250 units along is leg 2 with 50 into it: (0,-200) becomes (50,-200).
  return {from.x + sign(to.x - from.x) * into, from.y + sign(to.y - from.y) * into};
}

MapPoint RouteDrive::heading() const {
  int into = 0;
  const size_t leg = legAt(static_cast<int>(m_llTravelled / 1000), into);
  if (leg == 0) {
    if (m_corners.size() < 2) return {0, -1};
    const MapPoint& last = m_corners.back();
    const MapPoint& before = m_corners[m_corners.size() - 2];
    return arrived() ? MapPoint{sign(last.x - before.x), sign(last.y - before.y)} : MapPoint{0, -1};
  }
  return {sign(m_corners[leg].x - m_corners[leg - 1].x), sign(m_corners[leg].y - m_corners[leg - 1].y)};
}

RouteDrive DemoDrive() {
  // Two blocks up, then two to the right, in a few seconds; the screen stands still
  // once the car is there.
  return RouteDrive({{0, 0}, {0, -200}, {200, -200}}, 100);
}

}  // namespace navigation
