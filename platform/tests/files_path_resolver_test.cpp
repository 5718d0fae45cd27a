/*
 * Resolves device paths, written with backslashes or slashes, against a host folder and checks the
 * host path, store, leaf and error that come back. The fixture's resolve() wraps resolveCePath and
 * leaves the outcome in ok_ and error_, which the tests read after the call. Card tests first
 * change the slot through insertCard and removeCard, since the same device path resolves
 * differently with and without a card. The parameterised suite calls resolveCePath directly on a
 * root seeded with links and compares a snapshot of the outside folder taken before and after.
 */
#include "cepath/path_resolver.h"

#include <unistd.h>

#include "ce/errors.h"
#include "files_device_root.h"
#include "storage/card_slot.h"

namespace ce::testing {
namespace {

using namespace std::string_literals;

// ok_ and error_ describe the latest resolve() call only, so a test has to check them before it
// resolves another path.
class PathResolverTest : public DeviceRootTest {
 protected:
  ResolvedPath resolve(std::string_view path, ResolveOptions options = {}) {
    ResolvedPath out;
    ok_ = resolveCePath(root_.string(), path, out, options);
    // Success overwrites error_ as well, so a failure from an earlier call in the same test cannot
    // linger.
    error_ = ok_ ? ERROR_SUCCESS : out.error;
    return out;
  }
  bool ok_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

TEST_F(PathResolverTest, ExistingComponentsMatchIgnoringCaseAndKeepTheirSpelling) {
  fs::create_directories(root_ / "ResidentFlash" / "IGO");
  // Map.dat is not on disk yet. A missing leaf still resolves: the folders take their spelling
  // from disk, while the leaf keeps the caller's.
  auto r = resolve("\\residentflash\\igo\\Map.dat");
  ASSERT_TRUE(ok_);
  EXPECT_EQ(r.hostPath, (root_ / "ResidentFlash" / "IGO" / "Map.dat").string());
  EXPECT_FALSE(r.exists);
  EXPECT_EQ(r.leaf, "Map.dat");

  writeHost(root_ / "ResidentFlash" / "IGO" / "Map.dat", "x");
  // With the file on disk its own spelling wins, so MAP.DAT comes back as Map.dat and the host
  // path equals the one from before the file existed.
  auto again = resolve("\\RESIDENTFLASH\\Igo\\MAP.DAT");
  ASSERT_TRUE(ok_);
  EXPECT_TRUE(again.exists);
  EXPECT_EQ(again.leaf, "Map.dat");
  EXPECT_EQ(again.hostPath, r.hostPath);
}

TEST_F(PathResolverTest, ExactSpellingWinsOverACaseVariant) {
  // The two folders differ only in case, so this test needs a case-sensitive host file system to
  // hold both.
  fs::create_directories(root_ / "ResidentFlash" / "igo");
  fs::create_directories(root_ / "ResidentFlash" / "IGO");
  EXPECT_EQ(resolve("\\ResidentFlash\\IGO").leaf, "IGO");
  EXPECT_EQ(resolve("\\ResidentFlash\\igo").leaf, "igo");
}

TEST_F(PathResolverTest, RelativeForwardAndDoubledSeparatorsResolveFromTheRoot) {
  std::string expected = (root_ / "ResidentFlash" / "last.dat").string();
  // A missing leading separator, forward slashes, a doubled separator, "." and a folder cancelled
  // by ".." must all give the same host path. In the last one "." is dropped and "App\.." cancels
  // out, leaving ResidentFlash\last.dat.
  for (std::string_view path : {"ResidentFlash\\last.dat", "/ResidentFlash/last.dat", "\\ResidentFlash\\\\last.dat",
                                "\\ResidentFlash\\.\\App\\..\\last.dat"}) {
    auto r = resolve(path);
    ASSERT_TRUE(ok_) << path;
    EXPECT_EQ(r.hostPath, expected) << path;
  }
}

TEST_F(PathResolverTest, TheRootItselfIsTheTopOfTheFlashStore) {
  auto r = resolve("\\");
  ASSERT_TRUE(ok_);
  EXPECT_TRUE(r.isStoreTop());
  EXPECT_EQ(r.store, CeStore::Flash);
  // Nothing is appended to the root, not even a trailing separator.
  EXPECT_EQ(r.hostPath, root_.string());
}

TEST_F(PathResolverTest, StorageCardFollowsTheInsertedCard) {
  // The folder is already there under cards, yet the path fails: the inserted card decides what
  // \Storage Card means, not the folders that exist.
  fs::create_directories(root_ / "cards" / "update" / "__swup__");
  resolve("\\Storage Card\\__swup__");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
  // Once inserted, the mount name is matched ignoring case like any folder, and storeRoot moves
  // from the device root to the card's own folder.
  auto r = resolve("\\storage card\\__SWUP__");
  ASSERT_TRUE(ok_);
  EXPECT_EQ(r.store, CeStore::Card);
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.hostPath, (root_ / "cards" / "update" / "__swup__").string());
  EXPECT_EQ(r.storeRoot, (root_ / "cards" / "update").string());

  ASSERT_TRUE(zel::storage::removeCard(root_.string()).ok);
  // Removal takes away the mount point itself, not only the paths below it.
  resolve("\\Storage Card");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(PathResolverTest, WildcardsOnlyInTheLeafOfASearch) {
  auto r = resolve("\\ResidentFlash\\*.exe", {.wildcardLeaf = true});
  ASSERT_TRUE(ok_);
  // The pattern is handed back unexpanded as the leaf, so matching it against files is left to the
  // caller.
  EXPECT_EQ(r.leaf, "*.exe");
  resolve("\\ResidentFlash\\*.exe");
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_INVALID_NAME));
  // The option covers the last component only; a wildcard in a folder name is still an invalid
  // name.
  resolve("\\Resident*\\x", {.wildcardLeaf = true});
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_INVALID_NAME));
}

// The name becomes part of the test's name, so it must be letters, digits or underscores and
// unique in the table. The path is a std::string because one case carries a NUL byte in the
// middle.
struct EscapeCase {
  const char* name;
  std::string path;
  DWORD error;
};

class PathEscapeTest : public PathResolverTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(PathEscapeTest, IsRefusedAndTouchesNothingOutside) {
  // Links of every kind inside the root: to the outside, to a folder inside, to a file.
  fs::create_directory_symlink(outside_, root_ / "ResidentFlash" / "out");
  fs::create_symlink(outside_ / "secret.txt", root_ / "ResidentFlash" / "secret.lnk");
  fs::create_directory_symlink(root_ / "ResidentFlash", root_ / "Loop");
  fs::create_directories(root_ / "cards" / "sd");
  fs::create_directories(root_ / ".zel");
  // Taken after the links are made and before the resolver runs, so any difference afterwards
  // comes from the call under test.
  std::string before = outsideSnapshot();

  const EscapeCase& c = GetParam();
  ResolvedPath out;
  EXPECT_FALSE(resolveCePath(root_.string(), c.path, out)) << c.path;
  EXPECT_EQ(out.error, c.error) << c.path;
  EXPECT_EQ(outsideSnapshot(), before);
}

// Climbing above the root is "not found", while links are "access denied" even when, like Loop,
// they point back inside the root. The s suffix on the NulByte path keeps the text after the NUL,
// which a plain C string would lose. OverlongPath has a component of 250 characters, shorter than
// the 256 refused by itself, but with "\ResidentFlash\" the whole path reaches 265. The board
// state and cards folders are refused in any case and also when reached through "..".
INSTANTIATE_TEST_SUITE_P(
    EveryEscape, PathEscapeTest,
    ::testing::Values(EscapeCase{"DotDotPastRoot", "\\..\\outside\\secret.txt", ERROR_PATH_NOT_FOUND},
                      EscapeCase{"DotDotDeep", "\\ResidentFlash\\..\\..\\outside", ERROR_PATH_NOT_FOUND},
                      EscapeCase{"DotDotForward", "ResidentFlash/../../outside/secret.txt", ERROR_PATH_NOT_FOUND},
                      EscapeCase{"LinkFolderOut", "\\ResidentFlash\\out\\secret.txt", ERROR_ACCESS_DENIED},
                      EscapeCase{"LinkFolderLeaf", "\\ResidentFlash\\out", ERROR_ACCESS_DENIED},
                      EscapeCase{"LinkFolderOtherCase", "\\residentflash\\OUT\\secret.txt", ERROR_ACCESS_DENIED},
                      EscapeCase{"LinkFile", "\\ResidentFlash\\secret.lnk", ERROR_ACCESS_DENIED},
                      EscapeCase{"LinkInsideRoot", "\\Loop\\x", ERROR_ACCESS_DENIED},
                      EscapeCase{"DriveLetter", "C:\\Windows\\x", ERROR_INVALID_NAME},
                      EscapeCase{"Unc", "\\\\server\\share\\x", ERROR_INVALID_NAME},
                      EscapeCase{"NulByte", "\\ResidentFlash\\a\0/../../outside"s, ERROR_INVALID_NAME},
                      EscapeCase{"ControlCharacter", "\\ResidentFlash\\a\x01", ERROR_INVALID_NAME},
                      EscapeCase{"OverlongPath", "\\ResidentFlash\\" + std::string(250, 'a'),
                                 ERROR_FILENAME_EXCED_RANGE},
                      EscapeCase{"OverlongComponent", "\\" + std::string(256, 'b'), ERROR_FILENAME_EXCED_RANGE},
                      EscapeCase{"BoardState", "\\.zel\\card", ERROR_ACCESS_DENIED},
                      EscapeCase{"BoardStateOtherCase", "\\.ZEL", ERROR_ACCESS_DENIED},
                      EscapeCase{"CardsFolder", "\\cards\\sd", ERROR_ACCESS_DENIED},
                      EscapeCase{"CardsByDotDot", "\\ResidentFlash\\..\\Cards", ERROR_ACCESS_DENIED},
                      EscapeCase{"CardOutOfSlot", "\\Storage Card\\..\\..\\outside", ERROR_PATH_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathResolverTest, HostPathsNameFoldersOfTheDeviceNotOfTheHost) {
  // "/tmp/..." is "\tmp\..." of the device, which has no such folder.
  resolve(outside_.string() + "/secret.txt");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(PathResolverTest, ACardFolderThatIsALinkIsNeverMounted) {
  fs::create_directories(root_ / "cards");
  fs::create_directory_symlink(outside_, root_ / "cards" / "evil");
  EXPECT_FALSE(zel::storage::insertCard(root_.string(), "evil").ok);
  // Even a state file written by hand cannot mount it.
  writeHost(root_ / ".zel" / "card", "evil\n");
  resolve("\\Storage Card\\secret.txt");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace ce::testing
