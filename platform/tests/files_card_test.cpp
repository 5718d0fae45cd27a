/*
 * Checks that a folder under the device root's "cards" directory is reachable as \Storage Card
 * only while it is the inserted card. The tests lay out card folders on the host, switch them with
 * insertCard and removeCard, and then compare what the CE file calls see with what lies on the
 * host disk. The fixture's fresh root is the state both views share.
 */
#include "files_device_root.h"
#include "storage/card_slot.h"

namespace ce::testing {
namespace {

class StorageCardTest : public DeviceRootTest {};

TEST_F(StorageCardTest, AppearsAndDisappearsWithTheCard) {
  writeHost(root_ / "cards" / "update" / "__swup__" / "cardflash.exe", "elf");
  writeHost(root_ / "cards" / "other" / "note.txt", "other");
  EXPECT_EQ(GetFileAttributes("\\Storage Card"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // With the slot empty the name cannot be claimed either: neither a file below it nor a plain
  // folder of that name may be created.
  EXPECT_FALSE(writeCe("\\Storage Card\\x.txt", "x"));
  EXPECT_FALSE(CreateDirectory("\\Storage Card", nullptr));

  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
  EXPECT_TRUE(GetFileAttributes("\\Storage Card") & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(readCe("\\storage card\\__SWUP__\\CardFlash.exe"), "elf");
  ASSERT_TRUE(writeCe("\\Storage Card\\Examine.txt", "report"));
  EXPECT_EQ(readHost(root_ / "cards" / "update" / "Examine.txt"), "report");

  // No removeCard comes first: inserting a second card replaces the first, whose __swup__ folder
  // must then be gone from view.
  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "other").ok);
  EXPECT_EQ(readCe("\\Storage Card\\note.txt"), "other");
  EXPECT_EQ(GetFileAttributes("\\Storage Card\\__swup__"), INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(zel::storage::removeCard(root_.string()).ok);
  EXPECT_EQ(GetFileAttributes("\\Storage Card\\note.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The card's files are still in its folder, only out of the slot.
  EXPECT_EQ(readHost(root_ / "cards" / "update" / "Examine.txt"), "report");
}

TEST_F(StorageCardTest, CopyBetweenCardAndFlash) {
  writeHost(root_ / "cards" / "update" / "igo" / "data.bin", "map data");
  ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
  // CopyFile does not create folders, so the target folder has to exist first.
  ASSERT_TRUE(CreateDirectory("\\ResidentFlash\\igo", nullptr));
  ASSERT_TRUE(CopyFile("\\Storage Card\\igo\\data.bin", "\\ResidentFlash\\igo\\data.bin", FALSE));
  EXPECT_EQ(readCe("\\ResidentFlash\\igo\\data.bin"), "map data");
}

}  // namespace
}  // namespace ce::testing
