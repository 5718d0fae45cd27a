/*
 * Checks that FormatFirmwareVersion puts a 0 before each of its three characters and joins the
 * pairs with dots, whether or not they are digits.
 */
#include "linkmsg/firmware_version.h"

#include <gtest/gtest.h>

TEST(FirmwareVersion, PadsEachCharacterWithZero) {
  EXPECT_EQ(FormatFirmwareVersion('1', '8', '2'), "01.08.02");
  EXPECT_EQ(FormatFirmwareVersion('1', '8', '2'), FIRMWARE_WITH_TILT_FRAME);
  EXPECT_EQ(FormatFirmwareVersion('1', '8', '3'), "01.08.03");
  EXPECT_EQ(FormatFirmwareVersion('A', ' ', '9'), "0A.0 .09");
}

TEST(FirmwareVersion, NulCharacterNeverMatchesTheTiltFirmware) {
  // The NUL is kept as a character, so the text still has 8.
  const std::string text = FormatFirmwareVersion('1', '8', '\0');
  EXPECT_EQ(text.size(), 8u);
  EXPECT_NE(text, FIRMWARE_WITH_TILT_FRAME);
}
