/*
 * Draws the navigation screen: streets, route and car in the upper part, a status bar along the
 * bottom and, when given, a notice over the map. paintMap splits the client area and works out one
 * Centre that streets, route and car share, which keeps them aligned. Each layer covers the ones
 * before it, so the order of the calls matters.
 */
#include "map_painter.h"

#include <cstdio>

#include "ce/gdi.h"

namespace navigation {

namespace {
constexpr COLORREF LAND = RGB(236, 229, 206);
constexpr COLORREF STREET = RGB(255, 255, 255);
constexpr COLORREF ROUTE = RGB(64, 160, 64);
constexpr COLORREF CAR = RGB(208, 32, 32);
constexpr COLORREF STATUS_BACKGROUND = RGB(32, 48, 80);
constexpr COLORREF STATUS_TEXT = RGB(255, 255, 255);
constexpr int STATUS_HEIGHT = 28;
constexpr int STREET_WIDTH = 3;
constexpr int ROUTE_WIDTH = 5;
constexpr int ARROW_LENGTH = 9;
constexpr int ARROW_WIDTH = 4;
constexpr COLORREF NOTICE_BACKGROUND = RGB(200, 120, 20);
constexpr int NOTICE_HALF_WIDTH = 150;
constexpr int NOTICE_HEIGHT = 40;

void fill(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The screen follows the car; the keys pan from there.
struct Centre {
  int x, y;
};

void drawStreets(HDC dc, const RECT& map, const MapView& view, Centre centre) {
  HPEN pen = CreatePen(PS_SOLID, STREET_WIDTH, STREET);
  HGDIOBJ previous = SelectObject(dc, pen);
  const int width = map.right - map.left, height = map.bottom - map.top;
  // Offsets count from the map's own edge, and map.left is added only when drawing. The block size
  // must be above zero, or the loop would not advance.
  for (int x = view.firstStreetOffset(centre.x, width / 2); x < width; x += view.blockPixels())
    line(dc, map.left + x, map.top, map.left + x, map.bottom);
  for (int y = view.firstStreetOffset(centre.y, height / 2); y < height; y += view.blockPixels())
    line(dc, map.left, map.top + y, map.right, map.top + y);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

POINT onScreen(const RECT& map, const MapView& view, Centre centre, const MapPoint& at) {
  const int width = map.right - map.left, height = map.bottom - map.top;
  return POINT{map.left + view.toScreen(at.x, centre.x, width / 2),
               map.top + view.toScreen(at.y, centre.y, height / 2)};
}

// The car is an arrow pointing the way it drives.
void drawRouteAndCar(HDC dc, const RECT& map, const MapView& view, Centre centre, const RouteDrive& drive) {
  HPEN pen = CreatePen(PS_SOLID, ROUTE_WIDTH, ROUTE);
  HGDIOBJ previousPen = SelectObject(dc, pen);
  const auto& corners = drive.corners();
  // Each stroke joins a corner to the one before it, so a route of fewer than two corners draws
  // nothing.
  for (size_t i = 1; i < corners.size(); ++i) {
    const POINT a = onScreen(map, view, centre, corners[i - 1]), b = onScreen(map, view, centre, corners[i]);
    line(dc, a.x, a.y, b.x, b.y);
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected.
  SelectObject(dc, previousPen);
  DeleteObject(pen);

  const POINT car = onScreen(map, view, centre, drive.position());
  const MapPoint h = drive.heading();
  // With the car at (100, 50) and a heading of (1, 0), the tip is (109, 50), the tail (91, 50),
  // and the head's strokes end at (100, 59) and (100, 41).
  const POINT tip{car.x + h.x * ARROW_LENGTH, car.y + h.y * ARROW_LENGTH};
  const POINT tail{car.x - h.x * ARROW_LENGTH, car.y - h.y * ARROW_LENGTH};
  // The head's two strokes go back from the tip, square to the way.
  const POINT left{car.x - h.y * ARROW_LENGTH, car.y + h.x * ARROW_LENGTH};
  const POINT right{car.x + h.y * ARROW_LENGTH, car.y - h.x * ARROW_LENGTH};
  HPEN arrow = CreatePen(PS_SOLID, ARROW_WIDTH, CAR);
  previousPen = SelectObject(dc, arrow);
  line(dc, tail.x, tail.y, tip.x, tip.y);
  line(dc, tip.x, tip.y, left.x, left.y);
  line(dc, tip.x, tip.y, right.x, right.y);
  SelectObject(dc, previousPen);
  DeleteObject(arrow);
}

void drawNotice(HDC dc, const RECT& map, const char* notice) {
  const int cx = (map.left + map.right) / 2;
  // On a map from 0 to 480 the middle is 240, so the box runs from 90 to 390 across and from 12 to
  // 52 down.
  RECT box{cx - NOTICE_HALF_WIDTH, map.top + 12, cx + NOTICE_HALF_WIDTH, map.top + 12 + NOTICE_HEIGHT};
  fill(dc, box, NOTICE_BACKGROUND);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, STATUS_TEXT);
  DrawText(dc, notice, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void drawStatus(HDC dc, const RECT& bar, const MapView& view) {
  fill(dc, bar, STATUS_BACKGROUND);
  char text[64];
  // The two numbers are the pan away from the car, so 0, 0 means the map is centred on it. Longer
  // text would be cut to 63 characters.
  std::snprintf(text, sizeof text, "Zoom %d   %d, %d", view.zoom(), view.centreX(), view.centreY());
  RECT area = bar;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, STATUS_TEXT);
  DrawText(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
}  // namespace

void paintMap(HDC dc, const RECT& client, const MapView& view, const RouteDrive& drive, const char* notice) {
  // The bar begins where the map ends, without gap or overlap: a client height of 272 gives a map
  // down to 244.
  const RECT map{client.left, client.top, client.right, client.bottom - STATUS_HEIGHT};
  const RECT bar{client.left, map.bottom, client.right, client.bottom};
  fill(dc, map, LAND);
  // A car at (100, 40) with a pan of (10, 0) puts (110, 40) in the middle.
  const Centre centre{drive.position().x + view.centreX(), drive.position().y + view.centreY()};
  drawStreets(dc, map, view, centre);
  drawRouteAndCar(dc, map, view, centre, drive);
  // Nothing here clips the route to the map, so the bar comes after it and covers strokes that run
  // below.
  drawStatus(dc, bar, view);
  if (notice) drawNotice(dc, map, notice);
}

}  // namespace navigation
