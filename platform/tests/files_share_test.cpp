/*
 * Opens one file twice with different access and share modes and checks whether the second
 * CreateFile succeeds. It may do so only when each handle's share mode allows the other's access,
 * and one table drives this rule both within a process and across a fork. The remaining tests
 * check that an open file resists deletion and moving, and that a process that dies gives up its
 * handles. A child reports through its exit status, because test failures recorded in its copy of
 * memory never reach the parent.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "files_device_root.h"

namespace ce::testing {
namespace {

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

// secondOpens is the expected outcome; when it is false, the second open must fail with
// ERROR_SHARING_VIOLATION and no other error.
struct ShareCase {
  const char* name;
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

class ShareModeTest : public DeviceRootTest, public ::testing::WithParamInterface<ShareCase> {
 protected:
  // The file has to exist before a test body runs, because open() uses OPEN_EXISTING and would
  // otherwise fail for a reason unrelated to sharing.
  void SetUp() override {
    DeviceRootTest::SetUp();
    writeHost(root_ / "ResidentFlash" / "shared.dat", "data");
  }
  static HANDLE open(DWORD access, DWORD share) {
    return CreateFile("\\ResidentFlash\\shared.dat", access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }
};

TEST_P(ShareModeTest, SecondHandleInThisProcess) {
  const auto& c = GetParam();
  HANDLE first = open(c.firstAccess, c.firstShare);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  HANDLE second = open(c.secondAccess, c.secondShare);
  EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
  // The last error is read only after a failed open and before any other call that could change
  // it.
  if (second == INVALID_HANDLE_VALUE) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  } else {
    ce::closeLocal(second);
  }
  ce::closeLocal(first);
  // Once the first handle is gone nothing stands in the way.
  HANDLE again = open(c.secondAccess, c.secondShare);
  // The same access and share mode now succeed, which shows that an earlier refusal came from the
  // first handle and not from the request itself.
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  ce::closeLocal(again);
}

TEST_P(ShareModeTest, SecondHandleInAnotherProcess) {
  const auto& c = GetParam();
  HANDLE first = open(c.firstAccess, c.firstShare);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The parent keeps its first handle open until waitpid returns, so both processes hold the file
  // during the child's open.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE second = open(c.secondAccess, c.secondShare);
    bool opened = second != INVALID_HANDLE_VALUE;
    // An open that fails for another reason, such as a missing file, must not pass as the expected
    // refusal.
    bool asExpected = opened == c.secondOpens && (opened || GetLastError() == ERROR_SHARING_VIOLATION);
    ::_exit(asExpected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ce::closeLocal(first);
}

// Both directions are covered. In ReaderBlocksExclusive the first handle shares everything, but
// the second shares nothing and so refuses the reader already there. In NewShareMustAllowOldWriter
// the second only reads, which the first allows, yet its share mode lacks write while the first
// handle has write access.
INSTANTIATE_TEST_SUITE_P(Conflicts, ShareModeTest,
                         ::testing::Values(ShareCase{"ReadersSharingRead", R, SR, R, SR, true},
                                           ShareCase{"ExclusiveBlocksReader", R, 0, R, SRW, false},
                                           ShareCase{"ReaderBlocksExclusive", R, SRW, R, 0, false},
                                           ShareCase{"WriterNeedsShareWrite", R, SR, W, SRW, false},
                                           ShareCase{"WriterWithShareWrite", R, SRW, W, SRW, true},
                                           ShareCase{"NewShareMustAllowOldWriter", RW, SRW, R, SR, false},
                                           ShareCase{"WriteOnlyHandleDeniesReaders", W, 0, R, SRW, false},
                                           ShareCase{"WriteOnlyHandleSharingAll", W, SRW, RW, SRW, true},
                                           ShareCase{"TwoWritersSharingWrite", W, SW, W, SW, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class OpenFileTest : public DeviceRootTest {};

TEST_F(OpenFileTest, FileOpenAnywhereCannotBeDeletedOrMoved) {
  writeHost(root_ / "ResidentFlash" / "busy.dat", "busy");
  HANDLE h = CreateFile("\\ResidentFlash\\busy.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Neither call opens the file through a handle of the test, yet both are held back by the one
  // that is open, even though the test only reads through it.
  EXPECT_FALSE(DeleteFile("\\ResidentFlash\\busy.dat"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFile("\\ResidentFlash\\busy.dat", "\\ResidentFlash\\moved.dat"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  ce::closeLocal(h);
  // The same move works once the handle is closed, and deleting by the new name confirms where the
  // file went.
  EXPECT_TRUE(MoveFile("\\ResidentFlash\\busy.dat", "\\ResidentFlash\\moved.dat"));
  EXPECT_TRUE(DeleteFile("\\ResidentFlash\\moved.dat"));
}

TEST_F(OpenFileTest, HandlesOfACrashedProcessReleaseTheFile) {
  writeHost(root_ / "ResidentFlash" / "held.dat", "x");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The handle shares nothing and is never closed; abort() then ends the child without any
    // orderly clean-up.
    CreateFile("\\ResidentFlash\\held.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ::abort();
  }
  int status = 0;
  // Waiting first matters: until the child is gone its exclusive handle could still refuse the
  // open below. Its status is not checked, since abort() ends it by a signal.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  HANDLE h =
      CreateFile("\\ResidentFlash\\held.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  ce::closeLocal(h);
}

}  // namespace
}  // namespace ce::testing
