// The faceplate on the simulator page: the keys (HOME NAVI BACK AUDIO DISP SRC MUTE,
// the arrows and ENTER), a volume knob, and a panel with the model's state and its
// main events (source, media, traffic announcement, brake, panel, telephone).
#pragma once
#include <deque>
#include <map>
#include <string>

#include "core/event_loop.h"

namespace zel::devices {

class DeviceHub;

class Faceplate {
 public:
  explicit Faceplate(DeviceHub& hub);
  ~Faceplate();
  Faceplate(const Faceplate&) = delete;
  Faceplate& operator=(const Faceplate&) = delete;

 private:
  void press(const std::string& key);
  void turnVolume(int steps);
  // Notes what changed since the last look and tells the pages.
  void look();

  DeviceHub& hub_;
  std::map<std::string, std::string> last_;
  std::deque<std::string> events_;
  int quietLooks_ = 0;
  board::EventLoop::TimerId timer_ = 0;
};

}  // namespace zel::devices
