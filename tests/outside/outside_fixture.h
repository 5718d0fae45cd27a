// A board with the suite's shell and link manager and the outside programs installed
// as `zel image` lays them out, for the scenarios of the tools and outside programs.
#pragma once
#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "board_fixture.h"

class OutsideScenario : public zel::testing::BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }

  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    for (auto [built, cePath] : {std::pair{"ZelHome", "\\ResidentFlash\\App\\ZelHome.exe"},
                                 {"LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"},
                                 {"RidEvu", "\\ResidentFlash\\App\\RidEvu.exe"},
                                 {"LinkStop", "\\ResidentFlash\\App\\LinkStop.exe"},
                                 {"RouteStart", "\\ResidentFlash\\IGO\\RouteStart.exe"},
                                 {"igopna", "\\ResidentFlash\\IGO\\igopna.exe"}})
      ASSERT_TRUE(install(built, cePath)) << built;
  }

  // The shell up, registered and through its start-up polls.
  void bootShell() {
    ASSERT_NE(start("\\ResidentFlash\\App\\ZelHome.exe"), 0u);
    ASSERT_TRUE(waitWindow("ZEV_OZUZMENU/ZEV_OZUZ"));
    ASSERT_EQ(zel({"wait", "--tx", "710601003D", "--timeout", "20000"}).exitCode, 0);
  }

  bool waitWindow(const std::string& classAndTitle) {
    return zel({"wait", "--window", classAndTitle, "--timeout", "20000"}).exitCode == 0;
  }
  // The line of `zel windows` for the window of that class, empty when none.
  std::string windowLine(const std::string& windowClass) {
    std::istringstream lines(zel({"windows"}).out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\"" + windowClass + "\"") != std::string::npos) return line;
    return {};
  }
  bool visible(const std::string& windowClass) {
    return std::regex_search(windowLine(windowClass), std::regex("\\s+\\d+ yes "));
  }
  bool inFront(const std::string& windowClass) {
    return std::regex_search(windowLine(windowClass), std::regex("\\s+\\d+ yes +yes "));
  }
  // Polls until the condition holds, as the windows change asynchronously.
  bool eventually(const std::function<bool()>& condition, int timeoutMs = 15000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (condition()) return true;
      zel({"wait", "--log", "^$", "--timeout", "100"});
    }
    return condition();
  }
  size_t countLog(const std::string& text) {
    const std::string log = boardOutput();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // The composed screen's pixel, 0xRRGGBB; -1 when no screenshot could be read.
  int64_t screenPixel(int x, int y) {
    const std::string path = root() + "/../outside-shot.png";
    if (zel({"screenshot", path}).exitCode != 0) return -1;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
    return int64_t(rgb[at]) << 16 | rgb[at + 1] << 8 | rgb[at + 2];
  }
  // The program just started comes up in front and stays there: four looks half a
  // second apart.
  bool staysInFront(const std::string& windowClass) {
    if (!eventually([&] { return inFront(windowClass); })) return false;
    for (int look = 0; look < 3; ++look) {
      zel({"wait", "--log", "^$", "--timeout", "500"});
      if (!inFront(windowClass)) return false;
    }
    return true;
  }
  int32_t lastApp() {
    std::ifstream in(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
    int32_t code = -1;
    in.read(reinterpret_cast<char*>(&code), 4);
    return in ? code : -1;
  }
};
