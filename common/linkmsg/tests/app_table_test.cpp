/*
 * Checks that ClassifyWindowClass maps a window class string to its AppId by exact match and that
 * kAppTable keeps its rows in a fixed order. The parameterised cases mix strings that match with
 * near misses, such as a trailing blank, that must give APP_NONE. The table test feeds each row's
 * own class back through the classifier, so table and lookup are checked against each other.
 */
#include "linkmsg/app_table.h"

#include <gtest/gtest.h>

#include <string>

struct Classified {
  const char* windowClass;
  AppId id;
};

class Classify : public testing::TestWithParam<Classified> {};

TEST_P(Classify, ExactCaseSensitiveMatch) { EXPECT_EQ(ClassifyWindowClass(GetParam().windowClass), GetParam().id); }

INSTANTIATE_TEST_SUITE_P(
    Classes, Classify,
    testing::Values(Classified{"ZEL_LINKHUB", APP_LINKHUB}, Classified{"ZEV_OZUZMENU", APP_HOMESHELL},
                    Classified{"ZEL_RADIO", APP_RADIO}, Classified{"ZEL_DVD", APP_DISC}, Classified{"ZEL_AUX", APP_AUX},
                    Classified{"ZEL_MUSIC", APP_MUSIC}, Classified{"WCE_ZEL_PICTUREVIEWE", APP_PICTURE},
                    Classified{"ZEL_CALCULATOR", APP_CALCULATOR}, Classified{"ZEL_CALENDAR", APP_CALENDAR},
                    Classified{"iGO 2006", APP_NAVIGATION}, Classified{"zel_music", APP_NONE},
                    Classified{"WCE_ZEL_PICTUREVIEWER", APP_NONE}, Classified{"ZEL_RADIO ", APP_NONE},
                    Classified{"", APP_NONE}, Classified{"CRIDEVU", APP_NONE}));

TEST(AppTable, OrderAndSourceMasks) {
  // One entry per table row is needed in both arrays, as the loop runs to the table's own size.
  const int ids[] = {2, 3, 7, 9, 8, 4, 5, 6};
  const uint8_t masks[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 0x20, 0x08};
  for (size_t i = 0; i < kAppTable.size(); ++i) {
    EXPECT_EQ(kAppTable[i].id, ids[i]);
    EXPECT_EQ(kAppTable[i].sourceMask, masks[i]);
    EXPECT_EQ(ClassifyWindowClass(kAppTable[i].windowClass), kAppTable[i].id);
  }
  // Twenty is the length of WCE_ZEL_PICTUREVIEWE, the spelling without a final R that the cases
  // above accept.
  EXPECT_EQ(std::string(kAppTable[2].windowClass).size(), 20u);
  EXPECT_STREQ(kAppTable[5].queueName, "ZEL_RADIO_MQUEUENAME");
}
