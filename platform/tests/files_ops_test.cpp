/*
 * Tests the calls that act on whole entries by path: copying, moving, deleting, creating and
 * removing folders, and reading attributes. Each test builds a small tree in the flash, tries the
 * refused cases along with the allowed ones, and checks both the last error and that a refused
 * call left the data as it was. Names are often respelled in another case on purpose, since they
 * must still mean the same entry.
 */
#include "files_device_root.h"

namespace ce::testing {
namespace {

class FileOpsTest : public DeviceRootTest {};

TEST_F(FileOpsTest, CopyFileHonoursFailIfExists) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\src.dat", "new"));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\dst.dat", "old"));
  // DST.dat is the existing dst.dat, so the TRUE flag must stop the copy.
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\src.dat", "\\ResidentFlash\\DST.dat", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(readCe("\\ResidentFlash\\dst.dat"), "old");
  EXPECT_TRUE(CopyFile("\\ResidentFlash\\src.dat", "\\ResidentFlash\\DST.dat", FALSE));
  EXPECT_EQ(readCe("\\ResidentFlash\\dst.dat"), "new");
  EXPECT_TRUE(CopyFile("\\ResidentFlash\\src.dat", "\\ResidentFlash\\fresh.dat", TRUE));
  EXPECT_EQ(readCe("\\ResidentFlash\\fresh.dat"), "new");
}

// Both spellings name one file. Opening the target for replacement would empty the source before
// it was read, so the copy has to be refused before anything is written.
TEST_F(FileOpsTest, CopyFileOntoItselfKeepsTheData) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\self.dat", "precious"));
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\self.dat", "\\ResidentFlash\\SELF.DAT", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(readCe("\\ResidentFlash\\self.dat"), "precious");
}

TEST_F(FileOpsTest, CopyFileCarriesReadOnlyAndLargeContents) {
  // Two files of 2,500,000 bytes need 5,000,000, more than the default 4,194,304, so the flash is
  // enlarged to 16,777,216.
  setFlashBytes(16 << 20);
  std::string big(2'500'000, '\0');
  // Keeps the low byte of i * 7: index 37 gives 259, stored as 3. The pattern runs through all 256
  // byte values before it repeats, so zero bytes and shifted data are covered.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(writeCe("\\ResidentFlash\\big.bin", big));
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\big.bin", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFile("\\ResidentFlash\\big.bin", "\\ResidentFlash\\copy.bin", TRUE));
  EXPECT_EQ(readHost(root_ / "ResidentFlash" / "copy.bin"), big);
  EXPECT_EQ(GetFileAttributes("\\ResidentFlash\\copy.bin"), FILE_ATTRIBUTE_READONLY);
  // The copy inherited read-only, and that now protects it even though overwriting is allowed.
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\big.bin", "\\ResidentFlash\\copy.bin", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The two errors tell the caller which side is wrong: the source file is missing, or the folder
// for the target is.
TEST_F(FileOpsTest, CopyFileOfMissingSourceOrIntoMissingFolder) {
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\none", "\\ResidentFlash\\x", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\a", "a"));
  EXPECT_FALSE(CopyFile("\\ResidentFlash\\a", "\\ResidentFlash\\no\\x", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileOpsTest, MoveFileRenamesButNeverReplaces) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\a.txt", "a"));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\b.txt", "b"));
  // B.TXT counts as the existing b.txt, and MoveFile has no option to replace it.
  EXPECT_FALSE(MoveFile("\\ResidentFlash\\a.txt", "\\ResidentFlash\\B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(readCe("\\ResidentFlash\\b.txt"), "b");
  // Only the spelling changes.
  ASSERT_TRUE(MoveFile("\\ResidentFlash\\a.txt", "\\ResidentFlash\\A.TXT"));
  EXPECT_TRUE(fs::exists(root_ / "ResidentFlash" / "A.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "a.txt"));
  ASSERT_TRUE(CreateDirectory("\\ResidentFlash\\dir", nullptr));
  // The file is now spelled A.TXT on the host, yet a.txt still finds it, and Dir resolves to dir.
  ASSERT_TRUE(MoveFile("\\ResidentFlash\\a.txt", "\\ResidentFlash\\Dir\\moved.txt"));
  EXPECT_EQ(readCe("\\ResidentFlash\\dir\\moved.txt"), "a");
  // A folder cannot be moved into itself.
  EXPECT_FALSE(MoveFile("\\ResidentFlash\\dir", "\\ResidentFlash\\dir\\inside"));
  EXPECT_FALSE(MoveFile("\\ResidentFlash\\none", "\\ResidentFlash\\x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Follows the usual way of saving: write last.tmp, then put it in place of last.dat. Without the
// replace flag the call refuses as MoveFile does.
TEST_F(FileOpsTest, MoveFileExReplacesOnlyAFileWithAFile) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\last.tmp", "new"));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\last.dat", "old"));
  EXPECT_FALSE(MoveFileEx("\\ResidentFlash\\last.tmp", "\\ResidentFlash\\LAST.DAT", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileEx("\\ResidentFlash\\last.tmp", "\\ResidentFlash\\LAST.DAT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(readCe("\\ResidentFlash\\last.dat"), "new");
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "last.tmp"));

  ASSERT_TRUE(CreateDirectory("\\ResidentFlash\\dir", nullptr));
  // The flag covers files only; a folder as target is refused, even an empty one.
  EXPECT_FALSE(MoveFileEx("\\ResidentFlash\\last.dat", "\\ResidentFlash\\dir", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\locked.dat", "keep"));
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\locked.dat", FILE_ATTRIBUTE_READONLY));
  // Read-only protects a target from being replaced as well as from being written.
  EXPECT_FALSE(MoveFileEx("\\ResidentFlash\\last.dat", "\\ResidentFlash\\locked.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(readCe("\\ResidentFlash\\locked.dat"), "keep");
  // Nothing stands in the way at x.dat, so the refusal comes from the flag value 0x8 alone.
  EXPECT_FALSE(MoveFileEx("\\ResidentFlash\\last.dat", "\\ResidentFlash\\x.dat", 0x8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileOpsTest, FoldersAreCreatedAndRemovedOnlyWhenEmpty) {
  ASSERT_TRUE(CreateDirectory("\\ResidentFlash\\igo", nullptr));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\IGO\\f", "f"));
  EXPECT_FALSE(RemoveDirectory("\\ResidentFlash\\igo"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // Each call keeps to its own kind: RemoveDirectory refuses a file, and DeleteFile refuses a
  // folder.
  EXPECT_FALSE(RemoveDirectory("\\ResidentFlash\\igo\\f"));
  EXPECT_FALSE(DeleteFile("\\ResidentFlash\\igo"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The folder has to be emptied before RemoveDirectory can succeed below.
  ASSERT_TRUE(DeleteFile("\\ResidentFlash\\igo\\F"));
  EXPECT_FALSE(DeleteFile("\\ResidentFlash\\igo\\F"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectory("\\ResidentFlash\\IGO"));
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "igo"));
  // Only the last part of a path is created; the missing parent "a" is an error.
  EXPECT_FALSE(CreateDirectory("\\ResidentFlash\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(RemoveDirectory("\\"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// In the first case the parent folder exists and only the entry is missing; in the second the
// parent is missing too, which changes the error.
TEST_F(FileOpsTest, AttributesOfMissingEntries) {
  EXPECT_EQ(GetFileAttributes("\\ResidentFlash\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes("\\none\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Compared for equality, so the root must report the folder bit and no other.
  EXPECT_EQ(GetFileAttributes("\\"), FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace ce::testing
