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
constexpr int CAR_HALF = 6;

void fill(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void drawStreets(HDC dc, const RECT& map, const MapView& view) {
  HPEN pen = CreatePen(PS_SOLID, STREET_WIDTH, STREET);
  HGDIOBJ previous = SelectObject(dc, pen);
  const int width = map.right - map.left, height = map.bottom - map.top;
  for (int x = view.firstStreetOffset(view.centreX(), width / 2); x < width; x += view.blockPixels())
    line(dc, map.left + x, map.top, map.left + x, map.bottom);
  for (int y = view.firstStreetOffset(view.centreY(), height / 2); y < height; y += view.blockPixels())
    line(dc, map.left, map.top + y, map.right, map.top + y);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// The route runs from the car straight up the screen to the next crossing.
void drawRouteAndCar(HDC dc, const RECT& map) {
  const int cx = (map.left + map.right) / 2, cy = (map.top + map.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, ROUTE_WIDTH, ROUTE);
  HGDIOBJ previousPen = SelectObject(dc, pen);
  line(dc, cx, cy, cx, map.top);
  SelectObject(dc, previousPen);
  DeleteObject(pen);
  fill(dc, RECT{cx - CAR_HALF, cy - CAR_HALF, cx + CAR_HALF, cy + CAR_HALF}, CAR);
}

void drawStatus(HDC dc, const RECT& bar, const MapView& view) {
  fill(dc, bar, STATUS_BACKGROUND);
  char text[64];
  std::snprintf(text, sizeof text, "Zoom %d   %d, %d", view.zoom(), view.centreX(), view.centreY());
  RECT area = bar;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, STATUS_TEXT);
  DrawText(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
}  // namespace

void paintMap(HDC dc, const RECT& client, const MapView& view) {
  const RECT map{client.left, client.top, client.right, client.bottom - STATUS_HEIGHT};
  const RECT bar{client.left, map.bottom, client.right, client.bottom};
  fill(dc, map, LAND);
  drawStreets(dc, map, view);
  drawRouteAndCar(dc, map);
  drawStatus(dc, bar, view);
}

}  // namespace navigation
