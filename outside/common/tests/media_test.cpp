/*
 * Checks the key mapping and the file list without a window or real folders. Forwarded builds a
 * record with the group, sub-type and key where MediaKeyFor looks for them. The list tests hand
 * names straight to Add, so the order they expect comes from the sorting alone.
 */
#include <gtest/gtest.h>

#include "media_keys.h"
#include "media_list.h"

namespace {

LinkMessage Forwarded(uint8_t group, uint8_t subType, uint8_t first) {
  const uint8_t frame[] = {0x17, 0x06, group, subType, first, 0x00};
  LinkMessage record;
  BuildLinkMessage(&record, 1, 0, 0, frame, sizeof frame);
  return record;
}

TEST(MediaKeys, KeyFramesOnly) {
  struct Case {
    uint8_t group, subType, first;
    MediaKey key;
  };
  // The last two rows carry known key values in the wrong group or sub-type, which must win over
  // the key.
  const Case cases[] = {
      {2, 0, 39, MediaKey::NEXT},     {2, 0, 40, MediaKey::NEXT},  {2, 0, 37, MediaKey::PREVIOUS},
      {2, 0, 38, MediaKey::PREVIOUS}, {2, 0, 13, MediaKey::ENTER}, {2, 0, 195, MediaKey::HOME},
      {2, 0, 199, MediaKey::BACK},    {2, 0, 198, MediaKey::NONE}, {1, 0, 39, MediaKey::NONE},
      {2, 1, 199, MediaKey::NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediaKeyFor(Forwarded(c.group, c.subType, c.first)), c.key)
        << int(c.group) << "/" << int(c.subType) << " " << int(c.first);
}

TEST(MediaList, ExtensionsIgnoreCase) {
  EXPECT_TRUE(HasExtension("Tone.WAV", {"wav", "mp3"}));
  EXPECT_TRUE(HasExtension("a.b.mp3", {"wav", "mp3"}));
  // Without a dot there is no extension, even if the whole name equals a wanted one.
  EXPECT_FALSE(HasExtension("wav", {"wav"}));
  EXPECT_FALSE(HasExtension("tone.wave", {"wav"}));
  EXPECT_FALSE(HasExtension("tone.", {"wav"}));
}

TEST(MediaList, FoldersInOrderNamesSortedAndWrapping) {
  CMediaList list;
  EXPECT_FALSE(list.Next());
  EXPECT_EQ(list.Current(), nullptr);
  list.Add("\\ResidentFlash\\Music", {"b.wav", "A.wav"});
  list.Add("\\Storage Card\\Music", {"c.wav"});
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.Current()->cePath, "\\ResidentFlash\\Music\\A.wav");
  // Back from index 0 of 3 wraps to 2; the two steps forward then reach 0 and 1.
  EXPECT_TRUE(list.Previous());
  EXPECT_EQ(list.Current()->name, "c.wav");
  EXPECT_TRUE(list.Next());
  EXPECT_TRUE(list.Next());
  EXPECT_EQ(list.Current()->name, "b.wav");
}

}  // namespace
