/*
 * Runs the card slot functions against a throwaway device root, a fresh temporary folder for each
 * test with the cards update and maps in it. The tests change the slot through insertCard and
 * removeCard, then read it back through insertedCard, listCards and the .zel folder. They cover
 * the ok and changed flags, the names that are refused, and a card whose folder disappears while
 * it is in the slot.
 */
#include "storage/card_slot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace zel::storage {
namespace {

namespace fs = std::filesystem;

class CardSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's in place, so templ has to be a writable string and
    // holds the final path afterwards.
    std::string templ = (fs::temp_directory_path() / "zel-cards-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    fs::create_directories(root_ / "cards" / "update");
    fs::create_directories(root_ / "cards" / "maps");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(CardSlotTest, InsertRemoveAndList) {
  EXPECT_EQ(insertedCard(root_), "");
  EXPECT_EQ(listCards(root_), (std::vector<std::string>{"maps", "update"}));

  auto inserted = insertCard(root_, "update");
  EXPECT_TRUE(inserted.ok);
  EXPECT_TRUE(inserted.changed);
  EXPECT_EQ(insertedCard(root_), "update");
  EXPECT_EQ(fs::status(root_ / ".zel").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_FALSE(insertCard(root_, "update").changed);  // already in the slot

  // No removal is needed first: inserting another card replaces the one in the slot.
  EXPECT_TRUE(insertCard(root_, "maps").changed);
  EXPECT_EQ(insertedCard(root_), "maps");

  auto removed = removeCard(root_);
  EXPECT_TRUE(removed.ok);
  EXPECT_TRUE(removed.changed);
  EXPECT_EQ(insertedCard(root_), "");
  // Emptying an empty slot succeeds but reports no change, so no device change is signalled for
  // it.
  EXPECT_TRUE(removeCard(root_).ok);
  EXPECT_FALSE(removeCard(root_).changed);
  // No temporary file is left behind by the atomic writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / ".zel"), fs::directory_iterator()), 0);
}

TEST_F(CardSlotTest, RefusesNamesThatAreNotPlainCardFolders) {
  fs::create_directories(root_ / "outside");
  fs::create_directory_symlink(root_ / "outside", root_ / "cards" / "link");
  std::ofstream(root_ / "cards" / "file.img") << "x";
  // The link leads to a real folder and must still be refused.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../outside", "update/..", "a\\b", "missing",
                                                          "link", "file.img", std::string(300, 'n')}) {
    auto result = insertCard(root_, name);
    EXPECT_FALSE(result.ok) << name;
    EXPECT_FALSE(result.message.empty()) << name;
  }
  EXPECT_EQ(insertedCard(root_), "");
  EXPECT_EQ(listCards(root_), (std::vector<std::string>{"maps", "update"}));
}

TEST_F(CardSlotTest, ACardWhoseFolderWentAwayIsNotInserted) {
  ASSERT_TRUE(insertCard(root_, "maps").ok);
  fs::remove(root_ / "cards" / "maps");
  EXPECT_EQ(insertedCard(root_), "");
}

}  // namespace
}  // namespace zel::storage
