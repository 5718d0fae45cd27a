/*
 * Checks which application counts as current, who may register or unregister, and when its queue
 * writer exists. A test adds windows to the recording environment, registers them under a process
 * id and then compares the opened and closed queues, the written records, the posted messages and
 * the frames. Registration makes an application current and opens its writer; unregistration
 * closes the writer and, if asked, hands control back to the home shell.
 */
#include "hub_fixture.h"

namespace {

class Registry : public HubTest {};

TEST_F(Registry, RadioRegistersAndClosesTheOthersButTheShell) {
  HWND shell = registerShell();
  HWND music = env.addWindow("ZEL_MUSIC");
  HWND picture = env.addWindow("WCE_ZEL_PICTUREVIEWE");
  HWND calendar = env.addWindow("ZEL_CALENDAR");
  HWND calculator = env.addWindow("ZEL_CALCULATOR");
  HWND disc = env.addWindow("ZEL_DVD");
  HWND aux = env.addWindow("ZEL_AUX");
  // Drops what the shell's registration posted, so that the counts below belong to the radio
  // alone.
  env.posted.clear();
  const int clearsBefore = env.ringClears;

  HWND radio = registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);

  EXPECT_EQ(env.ringClears, clearsBefore + 1);
  EXPECT_EQ(registry.currentApp(), APP_RADIO);
  EXPECT_EQ(registry.currentWindow(), radio);
  EXPECT_EQ(registry.currentSource(), 0x40);
  EXPECT_EQ(env.openedQueues.back(), "ZEL_RADIO_MQUEUENAME");
  // Each of the other windows gets exactly one WM_DESTROY. The shell and the registering window
  // itself are spared.
  for (HWND closed : {music, picture, calendar, calculator, disc, aux}) {
    const auto posted = env.postedTo(closed);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
  }
  EXPECT_TRUE(env.postedTo(shell).empty());
  EXPECT_TRUE(env.postedTo(radio).empty());
}

TEST_F(Registry, RegisteringAgainReplacesTheWriter) {
  HWND radio = registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  // The second registration opens the queue again and closes the first writer, so two opens stand
  // against one close.
  EXPECT_TRUE(registry.onRegister(APP_RADIO, radio, RADIO_PROCESS));
  EXPECT_EQ(env.openedQueues.size(), 2u);
  EXPECT_EQ(env.closedQueues, std::vector<std::string>{"ZEL_RADIO_MQUEUENAME"});
}

TEST_F(Registry, UnregisterWithHandBackHome) {
  registerShell();
  registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  env.written.clear();

  // With hand-back the radio's queue gets a close record before its writer goes, the source frame
  // for 0x80 is sent, and the shell becomes current and receives a purge record as an alert, ahead
  // of its ordinary records.
  EXPECT_TRUE(registry.onUnregister(APP_RADIO, true, RADIO_PROCESS));

  const auto radio = env.recordsOf("ZEL_RADIO_MQUEUENAME");
  ASSERT_EQ(radio.size(), 1u);
  EXPECT_EQ(radio[0].command, LINK_CTL_CLOSE);
  EXPECT_EQ(radio[0].sender, 0);
  EXPECT_EQ(env.closedQueues.back(), "ZEL_RADIO_MQUEUENAME");
  ASSERT_EQ(env.frames.size(), 1u);
  // The last byte is the sum of the others: 0x71 + 0x06 + 0x80 = 0xF7.
  EXPECT_EQ(env.frames[0], Bytes({0x71, 0x06, 0x00, 0x00, 0x80, 0xF7}));
  EXPECT_EQ(registry.currentApp(), APP_HOMESHELL);
  ASSERT_EQ(env.written.size(), 2u);
  EXPECT_EQ(env.written[1].queue, "ZEV_OZUZMENU_MQUEUENAME");
  EXPECT_EQ(env.written[1].message.command, LINK_CTL_PURGE);
  EXPECT_TRUE(env.written[1].alert);
}

TEST_F(Registry, UnregisterWithoutHandBackKeepsTheCurrentApplication) {
  registerShell();
  HWND radio = registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  // Without hand-back the writer is gone, but the radio stays current and no frame is sent.
  EXPECT_TRUE(registry.onUnregister(APP_RADIO, false, RADIO_PROCESS));
  EXPECT_EQ(registry.currentApp(), APP_RADIO);
  EXPECT_EQ(registry.currentWindow(), radio);
  EXPECT_TRUE(env.frames.empty());
  EXPECT_EQ(registry.findChannel(APP_RADIO), nullptr);
}

TEST_F(Registry, NavigationBecomesCurrentWithoutAQueue) {
  registerShell();
  HWND radioWindow = env.addWindow("ZEL_RADIO");
  const size_t opened = env.openedQueues.size();
  // Navigation takes over like the others and has the radio window closed, yet no queue is opened
  // for it. The source becomes 0x80.
  registerApp(APP_NAVIGATION, "iGO 2006", 1000);
  EXPECT_EQ(registry.currentApp(), APP_NAVIGATION);
  EXPECT_EQ(env.openedQueues.size(), opened);
  EXPECT_EQ(env.postedTo(radioWindow).size(), 1u);
  EXPECT_EQ(registry.currentSource(), 0x80);
}

TEST_F(Registry, FindChannelNeedsTheCurrentWindow) {
  registerShell();
  HWND radio = registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  EXPECT_NE(registry.findChannel(APP_RADIO), nullptr);
  // The writer was opened, but findChannel stops returning it once the current window no longer
  // exists.
  env.removeWindow(radio);
  EXPECT_EQ(registry.findChannel(APP_RADIO), nullptr);
  // The home shell's own copies depend on its own window only.
  EXPECT_NE(registry.findChannel(APP_HOMESHELL), nullptr);
}

TEST_F(Registry, HomeShellChannelGoesWithItsWindow) {
  HWND shell = registerShell();
  env.removeWindow(shell);
  EXPECT_EQ(registry.findChannel(APP_HOMESHELL), nullptr);
}

TEST_F(Registry, FailedQueueLeavesNoWriter) {
  env.failingQueues = {"ZEL_RADIO_MQUEUENAME"};
  // A queue that cannot be opened does not undo the registration: the radio is current and simply
  // has no channel.
  registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  EXPECT_EQ(registry.currentApp(), APP_RADIO);
  EXPECT_EQ(registry.findChannel(APP_RADIO), nullptr);
}

TEST_F(Registry, RefusesAWindowOfAnotherProcess) {
  HWND shellWindow = env.addWindow("ZEV_OZUZMENU", SHELL_PROCESS);
  // The window belongs to the shell's process while the message comes from the radio's. The
  // refusal must come before any effect, so the ring is not cleared and no queue is opened.
  EXPECT_FALSE(registry.onRegister(APP_HOMESHELL, shellWindow, RADIO_PROCESS));
  EXPECT_EQ(registry.currentApp(), APP_NONE);
  EXPECT_TRUE(env.openedQueues.empty());
  EXPECT_EQ(env.ringClears, 0);
}

TEST_F(Registry, RefusesAWindowThatDoesNotExist) {
  EXPECT_FALSE(registry.onRegister(APP_RADIO, reinterpret_cast<HWND>(0x9999), RADIO_PROCESS));
  EXPECT_EQ(registry.currentApp(), APP_NONE);
}

TEST_F(Registry, UnregisterOnlyFromTheRegisteringProcess) {
  registerShell();
  registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  env.written.clear();
  EXPECT_FALSE(registry.onUnregister(APP_RADIO, true, SHELL_PROCESS));
  // The disc application never registered, so there is no process that may unregister it.
  EXPECT_FALSE(registry.onUnregister(APP_DISC, true, RADIO_PROCESS));
  EXPECT_TRUE(env.written.empty());
  EXPECT_TRUE(env.frames.empty());
  EXPECT_EQ(registry.currentApp(), APP_RADIO);
  // The registrant may repeat its unregistration.
  EXPECT_TRUE(registry.onUnregister(APP_RADIO, true, RADIO_PROCESS));
  // The repeat is accepted and sends the source frame a second time.
  EXPECT_TRUE(registry.onUnregister(APP_RADIO, true, RADIO_PROCESS));
  EXPECT_EQ(env.frames.size(), 2u);
}

TEST_F(Registry, CloseAllClosesEveryWriter) {
  registerShell();
  registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  // Two writers are open here, the shell's and the radio's, and both must be closed.
  registry.closeAll();
  EXPECT_EQ(env.closedQueues.size(), 2u);
}

}  // namespace
