// Scenario tests of a program that the home shell starts: the shell, its link manager and
// display program on a board, the program opened by touch as a driver would, and the
// screen read back as pixels.
//
//   class CalendarScenario : public zel::testing::ShellProgramFixture {};
//   TEST_F(CalendarScenario, Opens) {
//     bootShell();
//     openUtilityEntry(1, "ZEL_CALENDAR");
//     Screen shot = waitScreen([](const Screen& s) { return s.at(166, 92) != 0; });
//   }
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace zel::testing {

struct Screen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // How many pixels of the area (left, top, width, height) have the colour.
  int count(int left, int top, int w, int h, uint32_t colour) const;
  // The area's pixels, row by row.
  std::vector<uint32_t> cut(int left, int top, int w, int h) const;
  bool operator==(const Screen&) const = default;
};

class ShellProgramFixture : public BoardFixture {
 protected:
  // Message boxes are logged and answered at once.
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }
  void SetUp() override;

  // Up to the shell's home screen.
  void bootShell();
  // The program the shell brings back at its start: "\ResidentFlash\last.dat".
  void writeLastApp(int32_t code);
  // Home screen, utility menu, then the menu's entry by touch until a window of the class is in front.
  void openUtilityEntry(int entry, const std::string& windowClass);

  void tap(int x, int y);
  // WM_KEYDOWN posted to the window of the class, as the hardware key reaches it.
  void keyTo(const std::string& windowClass, int code);
  // Waits without a condition to wait on.
  void pause(int ms);
  // The foreground window's class, "" when none.
  std::string foregroundClass();

  Screen screenshot();
  // A screen that stays the same over two shots 200 ms apart.
  Screen stableScreen(int timeoutMs = 15000);
  // The first stable screen for which the condition holds; empty after the time-out.
  Screen waitScreen(const std::function<bool(const Screen&)>& condition, int timeoutMs = 20000);
};

}  // namespace zel::testing
