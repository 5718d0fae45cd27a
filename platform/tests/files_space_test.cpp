/*
 * Fills a flash store of a small configured size and checks that the reported free space equals
 * that size minus the bytes held in files. Writes, copies and deletions made through the file
 * calls show up at once, while files changed directly on the host are counted after
 * invalidateFlashUsage. Writes, SetEndOfFile, copies and moves into flash are held to the size,
 * and several processes share one limit. Card contents and the .zel folder stay outside the sum.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "cepath/flash_space.h"
#include "files_device_root.h"
#include "storage/card_slot.h"

namespace ce::testing {
namespace {

class FreeSpaceTest : public DeviceRootTest {
 protected:
  // 1,048,576 bytes, small enough for a test to fill completely. The tests expect all of it to be
  // free at the start, so the fixture must not leave file contents in the flash folders.
  static constexpr uint64_t kFlash = 1 << 20;
  void SetUp() override {
    DeviceRootTest::SetUp();
    setFlashBytes(kFlash);
  }
  // Checks on every use that the space for the caller and the total free space agree. The values
  // start at zero, so a failed query does not return garbage.
  static uint64_t freeBytes(const char* folder = "\\ResidentFlash") {
    ULARGE_INTEGER toCaller{}, total{}, totalFree{};
    EXPECT_TRUE(GetDiskFreeSpaceEx(folder, &toCaller, &total, &totalFree)) << folder;
    EXPECT_EQ(toCaller.QuadPart, totalFree.QuadPart);
    return toCaller.QuadPart;
  }
};

TEST_F(FreeSpaceTest, ShrinksAsFilesAreWrittenAndGrowsAsTheyGo) {
  ULARGE_INTEGER total{};
  // The folder and the unwanted results may be null; a null folder still reports the flash store.
  ASSERT_TRUE(GetDiskFreeSpaceEx(nullptr, nullptr, &total, nullptr));
  EXPECT_EQ(total.QuadPart, kFlash);
  EXPECT_EQ(freeBytes(), kFlash);
  ASSERT_TRUE(writeCe("\\ResidentFlash\\a.bin", std::string(1000, 'a')));
  EXPECT_EQ(freeBytes(), kFlash - 1000);
  ASSERT_TRUE(writeCe("\\Windows.bin", std::string(24, 'w')));  // any folder of the root is flash
  // 1000 + 24 bytes are now in use. Sizes count to the byte, with no rounding to blocks, and both
  // folders draw on the same store.
  EXPECT_EQ(freeBytes("\\"), kFlash - 1024);
  STORE_INFORMATION info{};
  ASSERT_TRUE(GetStoreInformation(&info));
  EXPECT_EQ(info.dwStoreSize, kFlash);
  EXPECT_EQ(info.dwFreeSize, kFlash - 1024);
  ASSERT_TRUE(DeleteFile("\\ResidentFlash\\a.bin"));
  // Deleting a.bin gives back its 1000 bytes and leaves the 24 of Windows.bin.
  EXPECT_EQ(freeBytes(), kFlash - 24);
}

TEST_F(FreeSpaceTest, WriteFailsWithDiskFullAtTheConfiguredSizeAndKeepsWhatFits) {
  HANDLE h = CreateFile("\\ResidentFlash\\big.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Leaves exactly 10 bytes free, so the 16-byte write below stores "0123456789", reports 10 bytes
  // done and still returns failure.
  std::string chunk(kFlash - 10, 'x');
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr));
  EXPECT_FALSE(WriteFile(h, "0123456789ABCDEF", 16, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(done, 10u);
  // With nothing left the count must be reset to 0, not left at the 10 of the previous call.
  EXPECT_FALSE(WriteFile(h, "Z", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(done, 0u);
  // Rewriting bytes the file already has needs no space.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(WriteFile(h, "yy", 2, &done, nullptr));
  // Growing with SetEndOfFile is held to the same size.
  EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_END), kFlash + 100);
  // Moving the pointer beyond the end took no space; the file would grow only here, so this is
  // where the limit applies.
  EXPECT_FALSE(SetEndOfFile(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  ce::closeLocal(h);
  EXPECT_EQ(fs::file_size(root_ / "ResidentFlash" / "big.bin"), kFlash);
  EXPECT_EQ(freeBytes(), 0u);
  EXPECT_EQ(readHost(root_ / "ResidentFlash" / "big.bin").substr(kFlash - 10), "0123456789");
}

TEST_F(FreeSpaceTest, CopyThatDoesNotFitFailsAndLeavesNoTarget) {
  // The file takes 524,289 bytes and leaves 524,287, so a copy is two bytes too large.
  ASSERT_TRUE(writeCe("\\ResidentFlash\\half.bin", std::string(kFlash / 2 + 1, 'h')));
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\half.bin", "\\ResidentFlash\\copy.bin", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // A copy that fails must remove what it wrote; otherwise the partial target would keep using the
  // space checked below.
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "copy.bin"));
  EXPECT_EQ(freeBytes(), kFlash / 2 - 1);
}

TEST_F(FreeSpaceTest, WritersInSeveralProcessesShareOneLimit) {
  constexpr int kWriters = 4;
  // The size is a multiple of the chunk, 256 chunks in all, so the writers together can fill the
  // store exactly.
  constexpr DWORD kChunk = 4096;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string name = "\\ResidentFlash\\w" + std::to_string(i) + ".bin";
      HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      std::string chunk(kChunk, 'a' + i);
      DWORD done = 0;
      // Only a refused write ends this loop, so without a working limit the child would go on
      // writing. The exit status then tells a full disk from any other failure.
      while (WriteFile(h, chunk.data(), kChunk, &done, nullptr)) {
      }
      ::_exit(GetLastError() == ERROR_DISK_FULL ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  uint64_t onDisk = 0;
  for (int i = 0; i < kWriters; ++i)
    onDisk += fs::file_size(root_ / "ResidentFlash" / ("w" + std::to_string(i) + ".bin"));
  // More than kFlash would mean that two processes claimed the same room; less would mean that
  // room was lost between them.
  EXPECT_EQ(onDisk, kFlash);
  EXPECT_EQ(freeBytes(), 0u);
}

TEST_F(FreeSpaceTest, FilesCopiedInFromTheHostAreCountedAfterARescan) {
  writeHost(root_ / "ResidentFlash" / "App" / "ZelHome.exe", std::string(5000, 'e'));
  // writeHost goes past the file calls, so the usage has to be invalidated before the 5000 bytes
  // are counted.
  invalidateFlashUsage(root_.string());
  EXPECT_EQ(freeBytes(), kFlash - 5000);
}

// The board is not given the size, yet what it removes at boot must be free at once.
TEST_F(FreeSpaceTest, ARemovalByAProcessWithoutTheSizeIsCountedAtOnce) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\half.bin", std::string(5000, 'h')));
  // This query runs before the removal, so the test starts from a usage figure that already
  // includes the 5000 bytes.
  EXPECT_EQ(freeBytes(), kFlash - 5000);
  ::unsetenv("ZEL_FLASH_BYTES");
  fs::remove(root_ / "ResidentFlash" / "half.bin");
  // Called while the size is unset: the invalidation must take effect even in a process that knows
  // no limit.
  invalidateFlashUsage(root_.string());
  setFlashBytes(kFlash);
  EXPECT_EQ(freeBytes(), kFlash);
}

TEST_F(FreeSpaceTest, CardsAndBoardStateAreNotFlash) {
  writeHost(root_ / "cards" / "sd" / "big.bin", std::string(kFlash * 2, 'c'));
  writeHost(root_ / ".zel" / "state", std::string(1000, 's'));
  // Both files lie below the root, and the card file alone is twice the flash size, so counting
  // either would show in the next check.
  invalidateFlashUsage(root_.string());
  EXPECT_EQ(freeBytes(), kFlash);
  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "sd").ok);
  // The card reports the host file system that holds it, and writing there is not flash.
  ULARGE_INTEGER total{};
  ASSERT_TRUE(GetDiskFreeSpaceEx("\\Storage Card", nullptr, &total, nullptr));
  // Holds as long as the host file system is larger than 1 MiB.
  EXPECT_GT(total.QuadPart, kFlash);
  // One byte more than the whole flash store, so the move below cannot fit even though the flash
  // is empty.
  ASSERT_TRUE(writeCe("\\Storage Card\\more.bin", std::string(kFlash + 1, 'm')));
  EXPECT_EQ(freeBytes(), kFlash);
  // Moving it into the flash store must fit there.
  EXPECT_FALSE(MoveFile("\\Storage Card\\more.bin", "\\ResidentFlash\\more.bin"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // A refused move must leave its source in place, or the data would be lost.
  EXPECT_TRUE(fs::exists(root_ / "cards" / "sd" / "more.bin"));
}

TEST_F(FreeSpaceTest, MissingFolderHasNoFreeSpace) {
  ULARGE_INTEGER free{};
  EXPECT_FALSE(GetDiskFreeSpaceEx("\\nope", &free, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // With no card inserted, \Storage Card fails like any missing folder.
  EXPECT_FALSE(GetDiskFreeSpaceEx("\\Storage Card", &free, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace ce::testing
