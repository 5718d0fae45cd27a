// The board's own boxes over the screen: message boxes of the programs and the
// touch-screen calibration targets. Each is drawn into pixels of its own and laid
// over everything else; the topmost one takes the touches.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wm/compositor.h"
#include "wm/geometry.h"

namespace zel::wm {

struct BoxRequest {
  uint32_t pid = 0;       // the process waiting for the answer
  uint32_t thread = 0;    // its thread that waits
  uint64_t clientId = 0;  // its id for the answer
  std::string caption;
  std::string text;
  uint32_t type = 0;
  bool calibration = false;
};

struct BoxInfo {
  uint64_t id;
  BoxRequest request;
};

enum class TouchAction { Down, Move, Up };
// "down", "move" or "up"; nothing for anything else.
std::optional<TouchAction> parseTouchAction(const std::string& name);

class SystemBoxes {
 public:
  // Called once per box with its answer (a command id, TRUE for calibration).
  using Answered = std::function<void(const BoxRequest& box, uint32_t result)>;

  explicit SystemBoxes(Answered answered) : answered_(std::move(answered)) {}

  uint64_t open(BoxRequest request);
  // Answers the box (the topmost when `id` is 0) as its default button would be
  // pressed; false when there is no such box.
  bool answer(uint64_t id);
  // Closes the boxes of a process that went, unanswered.
  void closeProcess(uint32_t pid);
  std::vector<BoxInfo> list() const;
  bool empty() const { return boxes_.empty(); }

  // The topmost box takes the touch; true when it did something that changes the screen.
  bool touch(TouchAction action, Point p);
  std::vector<Layer> layers() const;

  static constexpr int kCalibrationTargets = 5;

 private:
  struct Box {
    uint64_t id;
    BoxRequest request;
    Rect rect;
    Rect button;  // screen coordinates
    int step = 0;
    bool pressed = false;
    std::vector<uint32_t> pixels;
  };
  void draw(Box& box);
  void finish(size_t index, uint32_t result);

  Answered answered_;
  std::vector<Box> boxes_;  // bottom first
  uint64_t nextId_ = 1;
};

// Where calibration target `step` lies on the 480 x 272 screen.
Point calibrationTarget(int step);

}  // namespace zel::wm
