// Surfaces passed over the surface socket, from the protocol's sending end to the
// board's store: a window's own surface is taken, another's is refused, and the
// channel stays usable after a refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/event_loop.h"
#include "proto/frame.h"
#include "proto/surface_socket.h"
#include "wm/surface_store.h"

namespace {

using zel::proto::passSurface;
using zel::proto::SurfaceAnswer;

int sealedSurface(int width, int height) {
  int fd = ::memfd_create("surface-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(width) * height * 4) != 0) return -1;
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
  return fd;
}

class SurfacePassing : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zel-surface-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    dir_ = dir;
    ASSERT_TRUE(store_.listen(dir_ + "/surface.sock"));
    loop_thread_ = std::thread([this] { loop_.run(); });
    socket_ = zel::proto::connectUnix(dir_ + "/surface.sock");
    ASSERT_GE(socket_, 0);
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
    loop_.stop();
    loop_thread_.join();
    ::unlink((dir_ + "/surface.sock").c_str());
    ::rmdir(dir_.c_str());
  }
  // Asks the store on its own thread, as everything of the board is touched there.
  bool stored(uint32_t id) {
    std::promise<bool> found;
    loop_.post([&] { found.set_value(store_.find(id) != nullptr); });
    return found.get_future().get();
  }

  static constexpr uint32_t kOwnWindow = 0x10010;
  static constexpr uint32_t kOtherWindow = 0x10012;
  zel::board::EventLoop loop_;
  zel::wm::SurfaceStore store_{
      loop_, [](uint32_t pid, uint32_t id) { return pid == static_cast<uint32_t>(::getpid()) && id == kOwnWindow; },
      [](uint32_t) {}};
  std::thread loop_thread_;
  std::string dir_;
  int socket_ = -1;
};

TEST_F(SurfacePassing, AWindowsOwnSurfaceIsTakenAnotherProcesssIsRefused) {
  int fd = sealedSurface(32, 16);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(passSurface(socket_, {kOtherWindow, 32, 16}, fd), SurfaceAnswer::Refused);
  EXPECT_FALSE(stored(kOtherWindow));
  // The refusal left the channel sound.
  EXPECT_EQ(passSurface(socket_, {kOwnWindow, 32, 16}, fd), SurfaceAnswer::Accepted);
  EXPECT_TRUE(stored(kOwnWindow));
  ::close(fd);
}

TEST_F(SurfacePassing, MemoryThatCouldShrinkIsRefused) {
  int fd = ::memfd_create("unsealed", MFD_CLOEXEC);
  ASSERT_EQ(::ftruncate(fd, 32 * 16 * 4), 0);
  EXPECT_EQ(passSurface(socket_, {kOwnWindow, 32, 16}, fd), SurfaceAnswer::Refused);
  EXPECT_FALSE(stored(kOwnWindow));
  ::close(fd);
}

}  // namespace
