// What the board refuses at start: an op or a control verb that two modules claim.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "core/board.h"
#include "proto/window_ops.h"

namespace zel::board {
namespace {

class BoardStart : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zelt-XXXXXX";
    base_ = ::mkdtemp(tmpl);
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
  board.registerHandler(0x7abc, [](Call&) {});
  board.registerHandler(0x7abc, [](Call&) {});
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "op 0x7abc is registered twice");
}

TEST_F(BoardStart, AVerbClaimedTwiceStopsItWithTheVerb) {
  Board board(config_);
  board.registerControl("twice", [](std::shared_ptr<ControlRequest>) {});
  board.registerControl("twice", [](std::shared_ptr<ControlRequest>) {});
  std::string error;
  EXPECT_FALSE(board.start(error));
  EXPECT_EQ(error, "control verb twice is registered twice");
}

}  // namespace
}  // namespace zel::board
