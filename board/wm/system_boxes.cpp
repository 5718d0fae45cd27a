/*
 * Keeps a stack of modal boxes, each painted with GDI into its own pixel buffer, and turns touches
 * into answers. Opening a box lays it out, draws it and puts it on top; touches go to the last box
 * in the vector and redraw it when its look changes. A button press, the last calibration point or
 * a call to answer all end in finish, which removes the box and then reports its result. Boxes
 * closed with their process skip that report.
 */
#include "wm/system_boxes.h"

#include <algorithm>
#include <cstdlib>

#include "ce/gdi.h"
#include "gdi/surface_dc.h"
#include "proto/window_values.h"

namespace zel::wm {

namespace {

constexpr int kBoxWidth = 340;
constexpr int kBoxHeight = 150;
constexpr int kCaptionHeight = 26;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 30;
constexpr int kCrossArm = 12;
constexpr int kTargetReach = 24;
using proto::window::kBoxButtonsMask;
using proto::window::kBoxIdOk;
using proto::window::kBoxIdYes;
using proto::window::kBoxYesNo;
using proto::window::kScreenHeight;
using proto::window::kScreenWidth;

// The answer of the box's default (first) button.
uint32_t defaultAnswer(const BoxRequest& r) {
  // Calibration is tested first, as its type field says nothing about buttons.
  if (r.calibration) return 1;
  return (r.type & kBoxButtonsMask) == kBoxYesNo ? kBoxIdYes : kBoxIdOk;
}

// Must choose by the same test as defaultAnswer, so that the label drawn matches the result sent.
const char* defaultLabel(const BoxRequest& r) { return (r.type & kBoxButtonsMask) == kBoxYesNo ? "Yes" : "OK"; }

// GDI over the box's own pixels.
class Canvas {
 public:
  Canvas(std::vector<uint32_t>& pixels, int width, int height) {
    // The device context draws straight into the vector's storage, so the vector must not be
    // resized while the canvas lives. The last value is the stride, in pixels.
    ce::gdi::PixelSurface s{pixels.data(), width, height, width};
    dc_ = ce::gdi::createSurfaceDC(s, RECT{0, 0, width, height}, POINT{0, 0});
  }
  ~Canvas() {
    if (dc_) ce::gdi::destroySurfaceDC(dc_);
  }
  void fill(RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  void text(const std::string& s, RECT r, COLORREF c, int height, int weight, UINT format) {
    HFONT f = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc_, f);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, c);
    DrawText(dc_, s.c_str(), -1, &r, format);
    // The old font goes back in first, because a GDI object must not be deleted while it is
    // selected.
    SelectObject(dc_, old);
    DeleteObject(f);
  }

 private:
  HDC dc_ = nullptr;
};

}  // namespace

std::optional<TouchAction> parseTouchAction(const std::string& name) {
  if (name == "down") return TouchAction::Down;
  if (name == "move") return TouchAction::Move;
  if (name == "up") return TouchAction::Up;
  return std::nullopt;
}

Point calibrationTarget(int step) {
  static constexpr Point targets[SystemBoxes::kCalibrationTargets] = {{kScreenWidth / 2, kScreenHeight / 2},
                                                                      {kScreenWidth / 8, kScreenHeight / 8},
                                                                      {kScreenWidth / 8, kScreenHeight * 7 / 8},
                                                                      {kScreenWidth * 7 / 8, kScreenHeight * 7 / 8},
                                                                      {kScreenWidth * 7 / 8, kScreenHeight / 8}};
  // Out-of-range steps are clamped to the first or last target. On the 480 x 272 screen the
  // targets are (240,136), (60,34), (60,238), (420,238) and (420,34).
  return targets[std::clamp(step, 0, SystemBoxes::kCalibrationTargets - 1)];
}

uint64_t SystemBoxes::open(BoxRequest request) {
  Box box;
  // Ids start at 1, which leaves 0 free to mean the topmost box in answer.
  box.id = nextId_++;
  box.request = std::move(request);
  if (box.request.calibration) {
    box.rect = {0, 0, kScreenWidth, kScreenHeight};
  } else {
    // Centred: (480 - 340) / 2 = 70 and (272 - 150) / 2 = 61, so the box covers 70,61 to 410,211.
    int left = (kScreenWidth - kBoxWidth) / 2, top = (kScreenHeight - kBoxHeight) / 2;
    box.rect = {left, top, left + kBoxWidth, top + kBoxHeight};
    // The button is centred 12 pixels above the bottom edge: 195,169 to 285,199 on the screen.
    int bl = left + (kBoxWidth - kButtonWidth) / 2, bt = top + kBoxHeight - kButtonHeight - 12;
    box.button = {bl, bt, bl + kButtonWidth, bt + kButtonHeight};
  }
  // Drawing before the push is fine, since moving the box carries its pixel buffer along.
  draw(box);
  boxes_.push_back(std::move(box));
  return boxes_.back().id;
}

// Repaints the whole box from its current step or pressed state. All coordinates here start at the
// box's own corner, not the screen's.
void SystemBoxes::draw(Box& box) {
  int w = box.rect.width(), h = box.rect.height();
  box.pixels.assign(static_cast<size_t>(w) * h, 0);
  Canvas c(box.pixels, w, h);
  if (box.request.calibration) {
    c.fill({0, 0, w, h}, RGB(255, 255, 255));
    c.text("Touch the centre of the cross (" + std::to_string(box.step + 1) + " of " +
               std::to_string(kCalibrationTargets) + ")",
           {0, h / 2 + 24, w, h / 2 + 48}, RGB(0, 0, 0), 16, FW_NORMAL, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    Point t = calibrationTarget(box.step);
    // Right and bottom edges are exclusive, so the extra 1 makes each arm equally long: 12 + 1 +
    // 12 = 25 pixels.
    c.fill({t.x - kCrossArm, t.y, t.x + kCrossArm + 1, t.y + 1}, RGB(0, 0, 0));
    c.fill({t.x, t.y - kCrossArm, t.x + 1, t.y + kCrossArm + 1}, RGB(0, 0, 0));
    return;
  }
  c.fill({0, 0, w, h}, RGB(40, 40, 48));
  c.fill({2, 2, w - 2, h - 2}, RGB(236, 236, 236));
  c.fill({2, 2, w - 2, kCaptionHeight}, RGB(24, 56, 120));
  c.text(box.request.caption, {8, 2, w - 8, kCaptionHeight}, RGB(255, 255, 255), 16, FW_BOLD,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.text(box.request.text, {12, kCaptionHeight + 8, w - 12, box.button.top - box.rect.top - 6}, RGB(0, 0, 0), 15,
         FW_NORMAL, DT_CENTER | DT_TOP | DT_WORDBREAK);
  // The button is kept in screen coordinates for hit tests; taking off the box's corner gives
  // 125,108 to 215,138 here.
  RECT b{box.button.left - box.rect.left, box.button.top - box.rect.top, box.button.right - box.rect.left,
         box.button.bottom - box.rect.top};
  c.fill(b, RGB(40, 40, 48));
  c.fill({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, box.pressed ? RGB(150, 170, 210) : RGB(214, 214, 214));
  c.text(defaultLabel(box.request), b, RGB(0, 0, 0), 16, FW_BOLD, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void SystemBoxes::finish(size_t index, uint32_t result) {
  // The request is moved out and the box erased before the callback, so the callback sees the
  // stack without it and may open another box.
  BoxRequest request = std::move(boxes_[index].request);
  boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(index));
  answered_(request, result);
}

bool SystemBoxes::answer(uint64_t id) {
  if (boxes_.empty()) return false;
  size_t index = boxes_.size() - 1;
  if (id) {
    auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& b) { return b.id == id; });
    if (it == boxes_.end()) return false;
    index = static_cast<size_t>(it - boxes_.begin());
  }
  finish(index, defaultAnswer(boxes_[index].request));
  return true;
}

void SystemBoxes::closeProcess(uint32_t pid) {
  std::erase_if(boxes_, [&](const Box& b) { return b.request.pid == pid; });
}

std::vector<BoxInfo> SystemBoxes::list() const {
  std::vector<BoxInfo> out;
  for (const Box& b : boxes_) out.push_back({b.id, b.request});
  return out;
}

bool SystemBoxes::touch(TouchAction action, Point p) {
  if (boxes_.empty()) return false;
  // This reference dies once finish erases the box, so nothing may use it after those calls.
  Box& box = boxes_.back();
  if (box.request.calibration) {
    Point t = calibrationTarget(box.step);
    // A touch far from the cross is no calibration point; the cross stays.
    if (action != TouchAction::Up || std::abs(p.x - t.x) > kTargetReach || std::abs(p.y - t.y) > kTargetReach)
      return false;
    // Only a lift within 24 pixels on both axes moves on; the fifth one makes step equal to the
    // count and finishes with 1.
    if (++box.step < kCalibrationTargets) {
      draw(box);
      return true;
    }
    finish(boxes_.size() - 1, 1);
    return true;
  }
  bool over = box.button.contains(p);
  if (action == TouchAction::Up) {
    bool wasPressed = box.pressed;
    box.pressed = false;
    // The press must still hold at the lift; sliding off the button has already cleared it.
    if (wasPressed && over) {
      finish(boxes_.size() - 1, defaultAnswer(box.request));
      return true;
    }
    draw(box);
    return wasPressed;
  }
  // Only a Down can start a press. A Move can only keep or cancel it, so sliding back onto the
  // button does not press it again.
  bool pressed = action == TouchAction::Down ? over : box.pressed && over;
  if (action == TouchAction::Move && !box.pressed) return false;
  if (pressed == box.pressed) return false;
  box.pressed = pressed;
  draw(box);
  return true;
}

// The layers borrow the boxes' pixels, so they must be used before a box is closed. The order is
// bottom first, like the vector.
std::vector<Layer> SystemBoxes::layers() const {
  std::vector<Layer> out;
  for (const Box& b : boxes_)
    out.push_back({b.rect, PixelView{b.pixels.data(), b.rect.width(), b.rect.height(), b.rect.width()}, {}});
  return out;
}

}  // namespace zel::wm
