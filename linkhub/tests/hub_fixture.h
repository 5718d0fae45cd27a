// The link manager's logic wired to a recording environment.
#pragma once
#include <gtest/gtest.h>

#include "app_control.h"
#include "app_registry.h"
#include "command_sender.h"
#include "dispatcher.h"
#include "fake_environment.h"
#include "received_frame.h"

constexpr DWORD SHELL_PROCESS = 200;
constexpr DWORD RADIO_PROCESS = 400;

class HubTest : public testing::Test {
 protected:
  // Must stay first: the members below are built in declaration order from references to it and to
  // one another.
  FakeEnvironment env;
  CommandSender commands{env};
  AppRegistry registry{env, commands};
  AppControl control{env, registry, commands};
  Dispatcher dispatcher{env, registry, control};

  // Gives the same process as owner of the window and as sender of the registration, so the two
  // agree and the registration is expected to succeed.
  HWND registerApp(int id, const char* windowClass, DWORD process) {
    HWND window = env.addWindow(windowClass, process);
    EXPECT_TRUE(registry.onRegister(id, window, process));
    return window;
  }
  HWND registerShell() { return registerApp(APP_HOMESHELL, "ZEV_OZUZMENU", SHELL_PROCESS); }

  static std::vector<uint8_t> Frame(int group, int subType, const std::vector<uint8_t>& data) {
    return ReceivedFrame(group, subType, data);
  }

  int dispatch(const std::vector<uint8_t>& frame, LinkMessage* out = nullptr) {
    LinkMessage local{};
    LinkMessage& m = out ? *out : local;
    // Cleared on each call, so a caller who reuses one message cannot read fields left from the
    // previous dispatch.
    m = LinkMessage{};
    return dispatcher.dispatch(frame.data(), static_cast<int>(frame.size()), m);
  }
};
