// The demonstration drive: a route along the streets of the grid, in map units, and
// the car's position on it, which moves with time until it arrives at the end.
#pragma once
#include <cstddef>
#include <vector>

namespace navigation {

struct MapPoint {
  int x = 0;
  int y = 0;
  bool operator==(const MapPoint&) const = default;
};

class RouteDrive {
 public:
  // The route's corners; each leg runs along one axis.
  RouteDrive(std::vector<MapPoint> corners, int unitsPerSecond);

  void advance(int milliseconds);
  bool arrived() const { return m_llTravelled >= m_iLength * 1000LL; }
  MapPoint position() const;
  // The direction of the current leg: one of (1,0), (-1,0), (0,1), (0,-1).
  MapPoint heading() const;
  const std::vector<MapPoint>& corners() const { return m_corners; }
  int length() const { return m_iLength; }

 private:
  // The leg holding the distance, and how far into it.
  size_t legAt(int distance, int& into) const;

  std::vector<MapPoint> m_corners;
  int m_iUnitsPerSecond;
  int m_iLength = 0;
  // Along the route, in thousandths of a map unit so that slow steps add up.
  long long m_llTravelled = 0;
};

// The drive the navigation screen shows.
RouteDrive DemoDrive();

}  // namespace navigation
