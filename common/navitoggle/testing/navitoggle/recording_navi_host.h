// For tests: a toggle host that records the programs started and the windows raised.
#pragma once
#include <string>
#include <vector>

#include "navitoggle/navi_toggle.h"

namespace navitoggle {

class RecordingNaviHost : public NaviHost {
 public:
  bool StartProgram(const std::string& cePath) override {
    started.push_back(cePath);
    return startWorks;
  }
  void RaiseWindowOfClass(const char* windowClass) override { raised.push_back(windowClass); }

  bool startWorks = true;
  std::vector<std::string> started;
  std::vector<std::string> raised;
};

}  // namespace navitoggle
