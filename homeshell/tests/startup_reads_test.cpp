/*
 * Checks what the shell reads and starts when it comes up: the backlight level, the operating
 * system version, the hour mode file, the polling timers and the restore of the last program.
 * Local reads happen at once. Polls and the restore wait until the link manager's registration is
 * settled by OnLinkRegistered, which starts their periods anew on success. The fake host supplies
 * the driver answers and files and records controls, timers, messages and started programs.
 */
#include "fake_host.h"
#include "os_version.h"

namespace {

using Controls = std::vector<std::pair<DWORD, std::vector<uint8_t>>>;

// The driver counts the other way round from the shell: level = 10 - driver value, so 3 is shown
// as 7 and written back as 3. A value of 200 is first cut to 10, which gives level 0.
TEST_F(ShellTest, BacklightLevelIsReadFromTheDriverAndAppliedAgain) {
  struct Case {
    std::optional<uint8_t> driverValue;
    int level;
    uint8_t applied;
  };
  const Case cases[] = {
      {3, 7, 3},
      {0, 10, 0},
      {10, 0, 10},
      {200, 0, 10},           // beyond the scale: its dark end
      {std::nullopt, 10, 0},  // no answer: the start level stays
  };
  for (const Case& c : cases) {
    // A new host and shell per case keep the start level and the record of controls from leaking
    // into the next one.
    FakeHost fresh;
    fresh.backlightValue = c.driverValue;
    CHomeShell startingShell(fresh);
    startingShell.ReadBacklightLevel();
    EXPECT_EQ(startingShell.m_display.m_iBacklight, c.level);
    // Two controls in this order: a read without input, then one byte that sets the level. The
    // second is sent even if the first got no answer.
    EXPECT_EQ(fresh.backlightControls, (Controls{{0x4000C, {}}, {0x40000, {c.applied}}}));
  }
}

// The first two bytes become the version, each padded to at least two digits, and the rest are
// ignored. So 1, 5 reads 01.05, while 103 keeps its three digits.
TEST_F(ShellTest, OsVersionFromTheLinkDeviceControl) {
  host.spiAnswer = std::vector<uint8_t>{1, 5, 0, 0};
  shell.ReadOsVersion();
  EXPECT_EQ(shell.m_system.m_strOsVersion, "01.05");
  EXPECT_EQ(host.spiControls, std::vector<DWORD>{0x40074});

  host.spiAnswer = std::vector<uint8_t>{12, 103, 9, 9};
  shell.ReadOsVersion();
  EXPECT_EQ(shell.m_system.m_strOsVersion, "12.103");

  // Without an answer the text is emptied; the earlier 12.103 must not stay on show.
  host.spiAnswer.reset();
  shell.ReadOsVersion();
  EXPECT_EQ(shell.m_system.m_strOsVersion, "");
}

TEST(OsVersionTest, FewerThanTwoBytesGiveNoText) {
  const uint8_t one[] = {4};
  EXPECT_EQ(FormatOsVersion(one), "");
  EXPECT_EQ(FormatOsVersion({}), "");
}

// Only a text of exactly "0" gives mode 0. An empty file or any other text gives 1, including
// "00", which merely begins with the right character.
TEST_F(ShellTest, HourModeFromTimeSystemFile) {
  struct Case {
    std::vector<uint8_t> content;
    int32_t mode;
  };
  const Case cases[] = {
      {{'0', 0}, 0},
      {{'1', 0}, 1},
      {{'2', 0}, 1},
      {{}, 1},
      {{'0'}, 0},                   // one byte: the rest of the buffer is zero
      {{'0', 0, '0', 0}, 1},        // "00"
      {{'0', 0, 0, 0, '1', 0}, 0},  // text ends at the first zero unit
      {{'1', 0, '1', 0, '1', 0, '1', 0, '1', 0, '0', 0}, 1},
  };
  for (const Case& c : cases) {
    FakeHost fresh;
    fresh.files[TIME_SYSTEM_FILE] = c.content;
    CHomeShell startingShell(fresh);
    startingShell.ReadHourMode();
    EXPECT_EQ(startingShell.m_dateTime.m_b24Hour, c.mode) << ::testing::PrintToString(c.content);
  }
}

// The ten bytes hold five two-byte characters, so this text fills them without a terminator.
TEST_F(ShellTest, OnlyTheFirstTenBytesOfTimeSystemCount) {
  // "00000" fills the ten bytes; what follows is never looked at.
  host.files[TIME_SYSTEM_FILE] = {'0', 0, '0', 0, '0', 0, '0', 0, '0', 0, 0, 0};
  shell.ReadHourMode();
  EXPECT_EQ(shell.m_dateTime.m_b24Hour, 1);
  EXPECT_EQ(HourModeFromFile(std::vector<uint8_t>{'0', 0}), 0);
}

// A missing file differs from an empty one, which sets mode 1. Both settings are tried, so a fixed
// default cannot pass for a kept value.
TEST_F(ShellTest, MissingTimeSystemFileKeepsTheSetting) {
  shell.m_dateTime.m_b24Hour = 1;
  shell.ReadHourMode();
  EXPECT_EQ(shell.m_dateTime.m_b24Hour, 1);
  shell.m_dateTime.m_b24Hour = 0;
  shell.ReadHourMode();
  EXPECT_EQ(shell.m_dateTime.m_b24Hour, 0);
}

TEST_F(ShellTest, StartUpPollsStartTheTimersAndReadsWithoutWaitingForTheRegistration) {
  host.spiAnswer = std::vector<uint8_t>{2, 7, 0, 0};
  host.files[TIME_SYSTEM_FILE] = {'1', 0};
  // With the registration still open, the timers start and the version and hour mode are read, but
  // no message may go out yet.
  shell.m_bLinkPending = true;
  shell.StartUpPolls();
  EXPECT_EQ(host.timers, (std::map<UINT, UINT>{{109, 500}, {111, 1000}, {116, 500}}));
  EXPECT_EQ(shell.m_system.m_strOsVersion, "02.07");
  EXPECT_EQ(shell.m_dateTime.m_b24Hour, 1);
  EXPECT_TRUE(host.commands.empty());
}

// The polls whose answers only reach a registered shell, and the restore, whose
// conditions come in those answers, wait for the registration alone.
TEST_F(ShellTest, WhatNeedsTheLinkManagerWaitsForTheRegistration) {
  host.files[LAST_APP_FILE] = EncodeLastApp(7);
  host.programs.insert("\\ResidentFlash\\App\\RidEdiruzO2.exe");
  shell.m_bLinkPending = true;
  shell.StartUpPolls();
  // The ticks come early on purpose. They must send nothing, start nothing and leave the restore
  // still to be done, or its one chance would be lost.
  for (UINT tick : {109u, 116u, 111u}) shell.OnTimer(tick);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(host.started.empty());
  EXPECT_FALSE(shell.m_bRestored);

  // Emptied so that the timers found afterwards can only have been set by the registration.
  host.timers.clear();
  shell.OnLinkRegistered(true);
  EXPECT_EQ(host.commandWords(), (std::vector<int32_t>{LINK_CMD_AUDIO_QUERY, LINK_CMD_AUDIO, LINK_CMD_INFO_QUERY,
                                                       LINK_CMD_CLOCK, LINK_CMD_KEY}));
  EXPECT_EQ(host.commands[1].value, 15);
  EXPECT_EQ(host.commands[4].value, 31);
  for (const LinkMessage& m : host.commands) EXPECT_EQ(m.sender, 2);
  // The polls and the restore's next try count their periods from the registration.
  EXPECT_EQ(host.timers, (std::map<UINT, UINT>{{109, 500}, {111, 1000}, {116, 500}}));

  // From here each poll tick sends its own single message, and tick 111 starts the stored program.
  host.commands.clear();
  shell.OnTimer(109);
  shell.OnTimer(116);
  EXPECT_EQ(host.commandWords(), (std::vector<int32_t>{LINK_CMD_INFO_QUERY, LINK_CMD_KEY}));
  shell.OnTimer(111);
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\App\\RidEdiruzO2.exe"});
}

// A failed registration ends the waiting but sets no timer again, so the restore keeps the period
// it already had and its next tick settles it.
TEST_F(ShellTest, WithoutALinkManagerTheRestoreKeepsItsTime) {
  host.files[LAST_APP_FILE] = EncodeLastApp(7);
  shell.m_bLinkPending = true;
  shell.StartUpPolls();
  host.timers.clear();
  shell.OnLinkRegistered(false);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_FALSE(shell.m_bLinkPending);
  shell.OnTimer(111);
  EXPECT_TRUE(shell.m_bRestored);
}

}  // namespace
