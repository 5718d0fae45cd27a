/*
 * Pins down how CreateFile and the calls on its handles behave over a host folder: which
 * dispositions open, create or refuse, which last error each leaves, and how access rights,
 * read-only files and bad handles are treated. A parameterised table covers the dispositions, and
 * single tests cover the rest. Most checks are made twice, through the CE calls and on the host
 * files under root_, so that a call which reports success but does the wrong thing on disk is
 * noticed. Paths that lead outside the root, and device names, must never end up as file
 * operations.
 */
#include <sys/stat.h>

#include "files_device_root.h"

namespace ce::testing {
namespace {

class CreateFileTest : public DeviceRootTest {};

// One row of the table: the starting state (disposition, whether the file exists) and the outcome
// expected from a single CreateFile call. The name becomes the test's name suffix, so it must be
// unique and made of letters, digits or underscores.
struct DispositionCase {
  const char* name;
  DWORD disposition;
  bool fileExists;
  bool opens;
  DWORD error;           // last error after the call
  std::string contents;  // of the file afterwards ("-" when it must not exist)
};

class DispositionTest : public CreateFileTest, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(DispositionTest, OpensCreatesOrRefusesAsTheDispositionSays) {
  const auto& c = GetParam();
  fs::path host = root_ / "ResidentFlash" / "last.dat";
  // The host file is spelled last.dat while the call below asks for LAST.DAT, so rows with an
  // existing file also test that lookup ignores case.
  if (c.fileExists) writeHost(host, "old");
  HANDLE h =
      CreateFile("\\ResidentFlash\\LAST.DAT", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
  // Read at once, because closing the handle or a later call could overwrite the last error. It is
  // compared on success too, since some successful opens report through it.
  DWORD error = GetLastError();
  EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
  EXPECT_EQ(error, c.error);
  if (h != INVALID_HANDLE_VALUE) {
    EXPECT_TRUE(ce::closeLocal(h));
  }
  // "-" is needed because an empty string already stands for a file with no contents.
  if (c.contents == "-") {
    EXPECT_FALSE(fs::exists(host));
  } else {
    EXPECT_EQ(readHost(host), c.contents);
  }
  // An existing file keeps its spelling; a new one takes the caller's.
  EXPECT_EQ(fs::exists(root_ / "ResidentFlash" / "LAST.DAT"), !c.fileExists && c.opens);
}

// CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file yet leave ERROR_ALREADY_EXISTS, which
// is how a caller tells an old file from a new one. They differ in the contents: the first empties
// "old", the second keeps it. The value 9 is no known disposition and must be refused without
// touching the file.
INSTANTIATE_TEST_SUITE_P(
    EveryDisposition, DispositionTest,
    ::testing::Values(DispositionCase{"CreateNewMissing", CREATE_NEW, false, true, NO_ERROR, ""},
                      DispositionCase{"CreateNewExisting", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
                      DispositionCase{"CreateAlwaysMissing", CREATE_ALWAYS, false, true, NO_ERROR, ""},
                      DispositionCase{"CreateAlwaysExisting", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
                      DispositionCase{"OpenExistingMissing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
                      DispositionCase{"OpenExistingExisting", OPEN_EXISTING, true, true, NO_ERROR, "old"},
                      DispositionCase{"OpenAlwaysMissing", OPEN_ALWAYS, false, true, NO_ERROR, ""},
                      DispositionCase{"OpenAlwaysExisting", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
                      DispositionCase{"TruncateMissing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
                      DispositionCase{"TruncateExisting", TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
                      DispositionCase{"Unknown", 9, true, false, ERROR_INVALID_PARAMETER, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first spelling, IGO, stays on the host, and later spellings resolve to it. If igo were
// created beside it on a case-sensitive host, the device would see two folders where it expects
// one.
TEST_F(CreateFileTest, CaseVariantsOfAFolderAreOneFolder) {
  ASSERT_TRUE(CreateDirectory("\\ResidentFlash\\IGO", nullptr));
  ASSERT_TRUE(writeCe("\\ResidentFlash\\igo\\data.bin", "abc"));
  EXPECT_EQ(readCe("\\RESIDENTFLASH\\Igo\\DATA.BIN"), "abc");
  EXPECT_EQ(readHost(root_ / "ResidentFlash" / "IGO" / "data.bin"), "abc");
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "igo"));
  EXPECT_FALSE(CreateDirectory("\\residentflash\\igo", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// The last error separates a missing folder on the way (ERROR_PATH_NOT_FOUND) from a missing last
// part (ERROR_FILE_NOT_FOUND). CREATE_ALWAYS creates the file only, never its folder.
TEST_F(CreateFileTest, MissingFolderOnTheWayIsPathNotFound) {
  EXPECT_EQ(CreateFile("\\ResidentFlash\\nope\\x.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Tries two ways out of the root: ".." parts, and a link inside the flash that points to outside_.
// The snapshot taken beforehand holds each outside path with its contents, so a created, changed
// or deleted entry makes the final comparison differ.
TEST_F(CreateFileTest, EscapingCreateTouchesNothingOutside) {
  fs::create_directory_symlink(outside_, root_ / "ResidentFlash" / "out");
  std::string before = outsideSnapshot();
  for (const char* path :
       {"\\..\\outside\\secret.txt", "\\ResidentFlash\\out\\secret.txt", "\\ResidentFlash\\out\\new.txt"}) {
    EXPECT_EQ(CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE) << path;
    EXPECT_FALSE(CopyFile("\\ResidentFlash\\none", path, FALSE)) << path;
    EXPECT_FALSE(DeleteFile(path)) << path;
    EXPECT_FALSE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY)) << path;
  }
  EXPECT_FALSE(CreateDirectory("\\ResidentFlash\\out\\dir", nullptr));
  EXPECT_FALSE(RemoveDirectory("\\ResidentFlash\\out"));
  EXPECT_EQ(outsideSnapshot(), before);
  // RemoveDirectory must not have removed the link itself either.
  EXPECT_TRUE(fs::is_symlink(root_ / "ResidentFlash" / "out"));
}

// Runs one handle through its life; each step relies on the file pointer left by the one before,
// so the order of the calls matters.
TEST_F(CreateFileTest, ReadWriteSeekAndSize) {
  HANDLE h = CreateFile("\\ResidentFlash\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  // The size is 10, so 4 back from the end is 6, and the next read gets the four bytes "6789"
  // although the buffer has room for 16.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "6789");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(done, 0u);
  // A position before the start is refused and leaves the pointer alone.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Moving by 0 from the current position is the way to ask for the pointer. It is still 10, since
  // 10 - 20 would have been -10.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  // Cuts the file at the current pointer, 3, which leaves "012".
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  // With a non-null high part the distance and the result are 64 bits wide; the upper half comes
  // back here.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_END), 3u);
  EXPECT_EQ(high, 0);
  FILETIME created{}, written{};
  ASSERT_TRUE(GetFileTime(h, &created, nullptr, &written));
  // The high half advances once per 2^32 units of 100 ns, about every 429 seconds, so comparing it
  // alone is precise enough.
  EXPECT_GT(written.dwHighDateTime, 0x01D00000u);  // after 2015
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(ce::closeLocal(h));
  EXPECT_EQ(readHost(root_ / "ResidentFlash" / "data.bin"), "012");
}

// The rights belong to the handle: the file itself permits both reading and writing, yet each
// handle can do only what it was opened for.
TEST_F(CreateFileTest, AccessNotAskedForIsRefused) {
  writeHost(root_ / "ResidentFlash" / "a.txt", "abc");
  HANDLE reader =
      CreateFile("\\ResidentFlash\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ce::closeLocal(reader);
  HANDLE writer = CreateFile("\\ResidentFlash\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char c;
  EXPECT_FALSE(ReadFile(writer, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ce::closeLocal(writer);
  EXPECT_EQ(readHost(root_ / "ResidentFlash" / "a.txt"), "abc");
}

// The read-only attribute is kept as the host file's missing owner write permission, which is why
// both views are checked. Write access is refused already at the open, before CREATE_ALWAYS or
// TRUNCATE_EXISTING can empty the file.
TEST_F(CreateFileTest, ReadOnlyFileCannotBeWrittenTruncatedOrDeleted) {
  ASSERT_TRUE(writeCe("\\ResidentFlash\\ro.txt", "keep"));
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes("\\ResidentFlash\\ro.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(fs::status(root_ / "ResidentFlash" / "ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(CreateFile("\\ResidentFlash\\ro.txt", GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_FALSE(DeleteFile("\\ResidentFlash\\ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(readCe("\\ResidentFlash\\ro.txt"), "keep");
  // FILE_ATTRIBUTE_NORMAL clears read-only, and deleting works again.
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes("\\ResidentFlash\\ro.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFile("\\ResidentFlash\\ro.txt"));
}

TEST_F(CreateFileTest, FoldersAndStoreTopsAreNotFiles) {
  // The last path has no leading backslash and a trailing one, and still names the same store top.
  for (const char* path : {"\\ResidentFlash", "\\", "ResidentFlash\\"}) {
    EXPECT_EQ(CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << path;
  }
}

TEST_F(CreateFileTest, DeviceNamesGoToTheDevicesLayer) {
  // Without a board no device can be reached; whatever the devices layer reports,
  // the name never falls through to a file of that name.
  EXPECT_EQ(CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // CREATE_ALWAYS would leave a file called PWM1: behind if the name reached the file layer, hence
  // the check that the folder is empty.
  EXPECT_EQ(CreateFile("PWM1:", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fs::is_empty(root_ / "ResidentFlash"));
}

TEST_F(CreateFileTest, CallsOnBadHandlesFailHarmlessly) {
  // Starts at 7 so that the check for 0 shows that a failed ReadFile resets the count.
  DWORD done = 7;
  char c;
  // Null, the invalid marker, and 0x40000004, a value that no call here has returned.
  for (HANDLE h :
       {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(uintptr_t{1} << 30 | 4)}) {
    EXPECT_FALSE(ReadFile(h, &c, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(WriteFile(h, &c, 1, &done, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
}  // namespace ce::testing
