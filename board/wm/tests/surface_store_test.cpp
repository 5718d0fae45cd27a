// Only pixel memory sealed against shrinking, at least as large as its size says,
// is mapped for the compositor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "wm/surface_store.h"

namespace {

// Makes a memfd of the given size, with no seals when `seals` is 0. Allowing sealing at creation
// is what lets F_ADD_SEALS work later. The caller closes the descriptor.
int memfd(size_t bytes, unsigned seals) {
  int fd = ::memfd_create("surface-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) return -1;
  if (seals && ::fcntl(fd, F_ADD_SEALS, seals) != 0) return -1;
  return fd;
}

TEST(SurfaceStore, OnlySealedMemoryOfTheRightSizeIsMapped) {
  struct Case {
    const char* what;
    size_t bytes;
    unsigned seals;
    int width, height;
    bool mapped;
  };
  // 16 x 8 pixels need 512 bytes, so 508 is too few and 612 is enough. The last two cases fail on
  // their sides alone: 0 is no size, and 5000 is over the limit of 4096.
  const Case cases[] = {
      {"sealed, exact", 16 * 8 * 4, F_SEAL_SHRINK | F_SEAL_GROW, 16, 8, true},
      {"sealed, larger", 16 * 8 * 4 + 100, F_SEAL_SHRINK, 16, 8, true},
      {"not sealed: could shrink under the compositor", 16 * 8 * 4, 0, 16, 8, false},
      {"sealed but too small", 16 * 8 * 4 - 4, F_SEAL_SHRINK, 16, 8, false},
      {"no pixels", 64, F_SEAL_SHRINK, 0, 8, false},
      {"larger than a screen can be", 64, F_SEAL_SHRINK, 5000, 1, false},
  };
  for (const Case& c : cases) {
    int fd = memfd(c.bytes, c.seals);
    ASSERT_GE(fd, 0) << c.what;
    auto s = zel::wm::mapSealedSurface(fd, c.width, c.height);
    EXPECT_EQ(s != nullptr, c.mapped) << c.what;
    if (s) {
      EXPECT_EQ(s->view().width, c.width);
      // The stride counts pixels, not bytes, and rows have no padding.
      EXPECT_EQ(s->view().stride, c.width);
    }
    ::close(fd);
  }
}

TEST(SurfaceStore, TheMappingShowsWhatTheClientDraws) {
  // 4 x 4 pixels of 4 bytes give the 64 bytes mapped below.
  int fd = memfd(4 * 4 * 4, 0);
  ASSERT_GE(fd, 0);
  auto* px = static_cast<uint32_t*>(::mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(px, MAP_FAILED);
  ASSERT_EQ(::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  auto s = zel::wm::mapSealedSurface(fd, 4, 4);
  ::close(fd);
  ASSERT_TRUE(s);
  // Written after the store's side was mapped and the descriptor closed, so a private copy would
  // miss it.
  px[5] = 0x00ABCDEF;
  EXPECT_EQ(s->view().pixels[5], 0x00ABCDEFu);
  ::munmap(px, 64);
}

}  // namespace
