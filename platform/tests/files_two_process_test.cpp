/*
 * Passes files between a parent and a forked child in both directions, reading them back under
 * different letter case. inChild waits for the child to end, so each step is finished before the
 * next begins.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "files_device_root.h"

namespace ce::testing {
namespace {

class TwoProcessFileTest : public DeviceRootTest {
 protected:
  // Runs `body` in a child process of this test and returns its exit status.
  template <class Body>
  int inChild(Body body) {
    pid_t child = ::fork();
    // The child leaves here in every case, so it never returns into the test and runs the rest of
    // it a second time.
    if (child == 0) ::_exit(body() ? 0 : 1);
    int status = 0;
    // -1 covers a failed fork, a failed wait and death by a signal, and cannot be mistaken for the
    // child's own 0 or 1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(TwoProcessFileTest, WrittenByOneProcessReadByAnother) {
  ASSERT_EQ(inChild([] {
              return CreateDirectory("\\ResidentFlash\\Shared", nullptr) &&
                     writeCe("\\ResidentFlash\\Shared\\last.dat", std::string("\x07\x00\x00\x00", 4));
            }),
            0);
  // The length is given explicitly because the data contains NUL bytes, at which a plain C string
  // would end.
  EXPECT_EQ(readCe("\\residentflash\\shared\\LAST.DAT"), std::string("\x07\x00\x00\x00", 4));

  ASSERT_TRUE(writeCe("\\ResidentFlash\\Shared\\reply.txt", "from parent"));
  EXPECT_EQ(inChild([] { return readCe("\\RESIDENTFLASH\\Shared\\Reply.TXT") == "from parent"; }), 0);
}

}  // namespace
}  // namespace ce::testing
