// What the board refuses at start: an op, a control verb or a page command that two
// modules claim.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "core/board.h"
#include "proto/window_ops.h"

namespace zel::board {
namespace {

// Gives each test a configuration rooted in a fresh temporary directory, without boot or display.
// The tests make their own Board as a local, so it is gone before TearDown deletes the directory.
class BoardStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/zelt-XXXXXX";
    base_ = ::mkdtemp(tmpl);
    // This directory does not exist yet when a board is started on it.
    config_.root = base_ + "/root";
    config_.boot = false;
    config_.headless = true;
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  std::string base_;
  BoardConfig config_;
};

TEST_F(BoardStart, StartsWithEveryOpAndVerbClaimedOnce) {
  Board board(config_);
  board.handle<proto::window::Capture>([](Call&, const proto::Empty&) { return proto::window::Hwnd{}; });
  std::string error;
  EXPECT_TRUE(board.start(error)) << error;
}

// The second registration itself goes through; the clash comes to light at start, which returns
// false and puts the op's name in the error.
TEST_F(BoardStart, AnOpClaimedTwiceStopsItWithTheOpsName) {
  Board board(config_);
  board.handle<proto::window::Capture>([](Call&, const proto::Empty&) { return proto::window::Hwnd{}; });
  board.handle<proto::window::Capture>([](Call&, const proto::Empty&) { return proto::window::Hwnd{}; });
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "op window.Capture is registered twice");
}

TEST_F(BoardStart, AnUnnamedOpClaimedTwiceIsNamedByItsNumber) {
  Board board(config_);
  // The number has no name to report, so the message falls back to lower-case hex.
  board.registerHandler(0x7abc, [](Call&) {});
  board.registerHandler(0x7abc, [](Call&) {});
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "op 0x7abc is registered twice");
}

// Verbs are claimed by their text, and the message repeats that text.
TEST_F(BoardStart, AVerbClaimedTwiceStopsItWithTheVerb) {
  Board board(config_);
  board.registerControl("twice", [](std::shared_ptr<ControlRequest>) {});
  board.registerControl("twice", [](std::shared_ptr<ControlRequest>) {});
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "control verb twice is registered twice");
}

TEST_F(BoardStart, PageCommandsAreFoundByName) {
  Board board(config_);
  int keys = 0;
  // Adds up the codes, so a command run once too often would show in the total as well as one not
  // run.
  board.registerPageCommand("key", [&](const nlohmann::json& r) { keys += r.value("code", 0); });
  std::string error;
  ASSERT_TRUE(board.start(error)) << error;
  ASSERT_TRUE(board.pageCommand("key"));
  // An unknown name yields an empty result that tests as false, so a caller must check before
  // calling it.
  EXPECT_FALSE(board.pageCommand("knob"));
  board.pageCommand("key")(nlohmann::json{{"cmd", "key"}, {"code", 5}});
  EXPECT_EQ(keys, 5);
}

// Page commands follow the same rule as ops and verbs: a double claim is kept until start and
// refused there.
TEST_F(BoardStart, APageCommandClaimedTwiceStopsItWithItsName) {
  Board board(config_);
  board.registerPageCommand("faceplate-key", [](const nlohmann::json&) {});
  board.registerPageCommand("faceplate-key", [](const nlohmann::json&) {});
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "page command faceplate-key is registered twice");
}

}  // namespace
}  // namespace zel::board
