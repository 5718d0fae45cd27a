/*
 * Tests folder searches with FindFirstFile, FindNextFile and FindClose: which names a pattern
 * matches, which attributes and sizes are reported, and which entries stay hidden. The fixture
 * fills an App folder, and its find helper runs a whole search and returns the names with their
 * attributes, leaving the reason for a failed start in error_. The pattern table and most single
 * tests go through that helper.
 */
#include <map>
#include <set>
#include <vector>

#include "files_device_root.h"
#include "storage/card_slot.h"

namespace ce::testing {
namespace {

class FindFileTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    // Must come first, because it sets the root_ used below.
    DeviceRootTest::SetUp();
    // The names cover mixed case, an upper-case extension, no extension and several dots. Each
    // file holds five bytes, the size checked later.
    for (const char* name : {"ZelHome.exe", "LinkHub.EXE", "last.dat", "README", "a.b.c"})
      writeHost(root_ / "ResidentFlash" / "App" / name, "12345");
    fs::create_directories(root_ / "ResidentFlash" / "App" / "sub");
  }
  // Names the search finds, with their attributes.
  std::map<std::string, DWORD> find(const char* pattern) {
    std::map<std::string, DWORD> found;
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(pattern, &data);
    error_ = h == INVALID_HANDLE_VALUE ? GetLastError() : NO_ERROR;
    if (h == INVALID_HANDLE_VALUE) return found;
    // FindFirstFile has already delivered an entry, so it is stored before FindNextFile overwrites
    // data.
    do found[data.cFileName] = data.dwFileAttributes;
    while (FindNextFile(h, &data));
    // FindNextFile returns false both at the end and on a failure; only this error tells that the
    // listing was complete.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return found;
  }
  static std::set<std::string> names(const std::map<std::string, DWORD>& found) {
    std::set<std::string> out;
    for (auto& [name, attributes] : found) out.insert(name);
    return out;
  }
  DWORD error_ = NO_ERROR;
};

struct PatternCase {
  const char* pattern;
  std::set<std::string> expected;
};

class FindPatternTest : public FindFileTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(FindPatternTest, MatchesLikeTheDevice) {
  EXPECT_EQ(names(find(GetParam().pattern)), GetParam().expected) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindPatternTest,
    ::testing::Values(
        PatternCase{"\\ResidentFlash\\App\\*.*", {"ZelHome.exe", "LinkHub.EXE", "last.dat", "README", "a.b.c", "sub"}},
        PatternCase{"\\ResidentFlash\\App\\*", {"ZelHome.exe", "LinkHub.EXE", "last.dat", "README", "a.b.c", "sub"}},
        PatternCase{"\\ResidentFlash\\App\\*.exe", {"ZelHome.exe", "LinkHub.EXE"}},
        PatternCase{"\\residentflash\\app\\???Home.*", {"ZelHome.exe"}},
        PatternCase{"\\ResidentFlash\\App\\last.???", {"last.dat"}},
        PatternCase{"\\ResidentFlash\\App\\README.*", {"README"}}, PatternCase{"\\ResidentFlash\\App\\*.c", {"a.b.c"}},
        PatternCase{"\\ResidentFlash\\App\\zelhome.exe", {"ZelHome.exe"}},
        PatternCase{"ResidentFlash/App/*e*", {"ZelHome.exe", "LinkHub.EXE", "README"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FindFileTest, AttributesAndSizes) {
  fs::create_directories(root_ / "ResidentFlash" / "App" / "locked");
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\App\\locked", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributes("\\ResidentFlash\\App\\last.dat", FILE_ATTRIBUTE_READONLY));
  auto found = find("\\ResidentFlash\\App\\*.*");
  // The bits add up: 0x10 is a folder and 0x01 read-only, so the locked folder gives 0x11. 0x80
  // (normal) is reported only when no other bit is set, so last.dat is 0x01 and not 0x81.
  EXPECT_EQ(found["sub"], 0x10u);
  EXPECT_EQ(found["locked"], 0x11u);
  EXPECT_EQ(found["README"], 0x80u);
  EXPECT_EQ(found["last.dat"], 0x01u);
  EXPECT_EQ(GetFileAttributes("\\ResidentFlash\\App\\locked"), 0x11u);

  WIN32_FIND_DATA data{};
  // A pattern without wildcards is still a search: it yields one entry and then ends.
  HANDLE h = FindFirstFile("\\ResidentFlash\\App\\README", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  // The first close ended the handle, so a second one must fail.
  EXPECT_FALSE(FindClose(h));
}

// An existing folder without a match gives ERROR_FILE_NOT_FOUND, a missing folder
// ERROR_PATH_NOT_FOUND.
TEST_F(FindFileTest, NoMatchAndMissingFolder) {
  EXPECT_TRUE(find("\\ResidentFlash\\App\\*.bmp").empty());
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(find("\\ResidentFlash\\nope\\*.*").empty());
  EXPECT_EQ(error_, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The cards and .zel folders lie in the host root but must not be listed, nor may a link that
// leads outside. An inserted card appears as "Storage Card", not under its folder name "sd".
TEST_F(FindFileTest, TheRootHidesTheBoardAndShowsTheInsertedCard) {
  fs::create_directories(root_ / "cards" / "sd");
  fs::create_directories(root_ / ".zel");
  fs::create_directories(root_ / "Windows");
  fs::create_directory_symlink(outside_, root_ / "ResidentFlash" / "App" / "link");
  EXPECT_EQ(names(find("\\*.*")), (std::set<std::string>{"ResidentFlash", "Windows"}));
  EXPECT_EQ(find("\\ResidentFlash\\App\\*").count("link"), 0u);

  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "sd").ok);
  auto found = find("\\*");
  EXPECT_EQ(names(found), (std::set<std::string>{"ResidentFlash", "Windows", "Storage Card"}));
  EXPECT_TRUE(found["Storage Card"] & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace ce::testing
