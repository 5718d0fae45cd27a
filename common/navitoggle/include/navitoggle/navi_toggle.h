// The NAVI key of the full-screen utility programs: the first press starts the navigation
// program over them, the next brings the program's own window back. Window thread only.
#pragma once
#include <string>

namespace navitoggle {

inline constexpr int KEY_NAVI = 198;
inline constexpr const char* FLASH_ROOT = "\\ResidentFlash";

// What the toggle needs of its program.
class NaviHost {
 public:
  virtual ~NaviHost() = default;
  // No command line; both handles of the new process closed. False when it cannot start.
  virtual bool StartProgram(const std::string& cePath) = 0;
  // Shown normally and made the foreground window, when it exists.
  virtual void RaiseWindowOfClass(const char* windowClass) = 0;
};

// The host on the device's runtime.
class DeviceNaviHost : public NaviHost {
 public:
  bool StartProgram(const std::string& cePath) override;
  void RaiseWindowOfClass(const char* windowClass) override;
};

class NaviToggle {
 public:
  // `programLeaf` under the flash root, e.g. "\IGO\igopna.exe"; `ownClass` the window to bring back.
  NaviToggle(NaviHost& host, const char* programLeaf, const char* ownClass);

  // A navigation program that cannot start still counts as started: the next press
  // brings the window back.
  void Press();
  bool NavigationShown() const { return m_bNavi; }

 private:
  NaviHost& m_host;
  std::string m_strProgram;
  const char* m_pszOwnClass;
  bool m_bNavi = false;
};

}  // namespace navitoggle
