// The disc transport: every code of the disc family, and what time does to it.
#include "model_fixture.h"

namespace zel::mcu::testing {
namespace {

// Each test begins with the disc as the source, at title 1, chapter 1. Frames sent while getting
// there are dropped, so `sent` holds just what the test itself causes.
class DiscPlayer : public ModelFixture {
 protected:
  void SetUp() override {
    start();
    ASSERT_TRUE(model->pressKey("DISC"));
    sent.clear();
  }
  void disc(uint8_t code) { command(buildShortCommandFrame(code)); }
  DiscStatus p() const { return model->disc(); }
};

TEST_F(DiscPlayer, TransportCodes) {
  disc(0x14);  // next
  EXPECT_EQ(p().chapter, 2);
  disc(0x13);  // previous, at the chapter's start
  EXPECT_EQ(p().chapter, 1);
  disc(0x04);  // pause
  EXPECT_TRUE(p().paused);
  disc(0x04);
  EXPECT_FALSE(p().paused);
  disc(0x05);  // stop
  EXPECT_FALSE(p().playing);
  disc(0x20);  // enter plays when stopped
  EXPECT_TRUE(p().playing);
  disc(0x84);  // next title
  EXPECT_EQ(p().title, 2);
  EXPECT_EQ(p().chapter, 1);
}

// The counterpart of the previous code in TransportCodes: ten seconds into chapter 2 it goes back
// to the start of that chapter, not to chapter 1.
TEST_F(DiscPlayer, PreviousLateInAChapterRestartsIt) {
  disc(0x14);
  advanceBy(10s);
  disc(0x13);
  EXPECT_EQ(p().chapter, 2);
  EXPECT_EQ(p().elapsed, 0ms);
}

TEST_F(DiscPlayer, RepeatCyclesAndHoldsTheChapter) {
  disc(0x08);
  EXPECT_EQ(p().repeat, DiscRepeat::Chapter);
  advanceBy(181s);
  EXPECT_EQ(p().chapter, 1) << "the chapter plays again";
  disc(0x08);
  EXPECT_EQ(p().repeat, DiscRepeat::Title);
  // Eleven steps lead from chapter 1 to 12, the last of the title. Running past its end is what
  // tells title repeat from chapter repeat.
  for (int i = 0; i < 11; ++i) disc(0x14);
  ASSERT_EQ(p().chapter, 12);
  advanceBy(181s);
  EXPECT_EQ(p().title, 1) << "the title plays again";
  EXPECT_EQ(p().chapter, 1);
  disc(0x08);
  EXPECT_EQ(p().repeat, DiscRepeat::Off);
}

TEST_F(DiscPlayer, RandomPicksAnotherChapterOfTheTitle) {
  disc(0x09);
  EXPECT_TRUE(p().random);
  disc(0x14);
  // Playing in order would give chapter 2 here.
  EXPECT_NE(p().chapter, 2);
  EXPECT_EQ(p().title, 1);
  EXPECT_NE(field("player").find("random=on"), std::string::npos) << field("player");
}

TEST_F(DiscPlayer, MenuTakesTheCursorAndEnterChoosesATitle) {
  // Cursor codes have no effect until a menu is open. Later the same code moves one column, and
  // enter then picks title 2.
  disc(0x1F);  // right, without a menu
  EXPECT_EQ(p().cursorColumn, 0);
  disc(0x03);
  EXPECT_EQ(p().menu, DiscMenu::Disc);
  const auto elapsed = p().elapsed;
  advanceBy(5s);
  EXPECT_EQ(p().elapsed, elapsed) << "the menu holds the play time";
  disc(0x1F);
  disc(0x20);
  EXPECT_EQ(p().menu, DiscMenu::None);
  EXPECT_EQ(p().title, 2);
  EXPECT_TRUE(p().playing);
}

TEST_F(DiscPlayer, TitleMenuChoosesAChapter) {
  disc(0x06);
  // One row down from chapter 1 lands on chapter 4, so a row holds three chapters.
  disc(0x1D);  // down: the second row
  disc(0x20);
  EXPECT_EQ(p().chapter, 4);
  EXPECT_EQ(p().title, 1);
}

TEST_F(DiscPlayer, EjectReportsTheDiscGone) {
  disc(0x85);
  EXPECT_EQ(p().medium, 0);
  ASSERT_FALSE(lastStatus().empty());
  EXPECT_EQ(lastStatus()[6] & 0x08, 0) << "medium 1 no longer present";
  // With no disc left, a transport code must cause no frame at all.
  sent.clear();
  disc(0x14);
  EXPECT_TRUE(sent.empty());
}

TEST_F(DiscPlayer, SourceOnTellsTheViewerTheCurrentMedium) {
  key(0x29);
  ASSERT_EQ(of(0, 0).size(), 1u);
  EXPECT_EQ(of(0, 0)[0].data, (Bytes{0x20, 0x01}));
}

}  // namespace
}  // namespace zel::mcu::testing
