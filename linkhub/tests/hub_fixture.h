// The link manager's logic wired to a recording environment.
#pragma once
#include <gtest/gtest.h>

#include "app_control.h"
#include "app_registry.h"
#include "command_sender.h"
#include "dispatcher.h"
#include "fake_environment.h"

constexpr DWORD SHELL_PROCESS = 200;
constexpr DWORD RADIO_PROCESS = 400;

class HubTest : public testing::Test {
 protected:
  FakeEnvironment env;
  CommandSender commands{env};
  AppRegistry registry{env, commands};
  AppControl control{env, registry, commands};
  Dispatcher dispatcher{env, registry, control};

  HWND registerApp(int id, const char* windowClass, DWORD process) {
    HWND window = env.addWindow(windowClass, process);
    EXPECT_TRUE(registry.onRegister(id, window, process));
    return window;
  }
  HWND registerShell() { return registerApp(APP_HOMESHELL, "ZEV_OZUZMENU", SHELL_PROCESS); }

  // A received frame: start byte, type, length, group, sub-type, data, checksum, end.
  static std::vector<uint8_t> Frame(int group, int subType, std::vector<uint8_t> data) {
    std::vector<uint8_t> frame = {0xAA, 0x17, static_cast<uint8_t>(5 + data.size()), static_cast<uint8_t>(group),
                                  static_cast<uint8_t>(subType)};
    frame.insert(frame.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<uint8_t>(sum));
    frame.push_back(0x55);
    return frame;
  }

  int dispatch(const std::vector<uint8_t>& frame, LinkMessage* out = nullptr) {
    LinkMessage local{};
    LinkMessage& m = out ? *out : local;
    m = LinkMessage{};
    return dispatcher.dispatch(frame.data(), static_cast<int>(frame.size()), m);
  }
};
