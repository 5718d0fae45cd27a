/*
 * Checks a signed card, held in memory, against its manifest. Each test signs a good card, alters
 * it or picks a part of it, and follows the two stages a reader goes through: load the manifest
 * under its signature, then compare the tree with it. The stages are judged apart, because a
 * changed content file leaves the manifest's signature valid and only shows in the tree check. The
 * last test covers the signing side, where unsuitable trees yield no manifest.
 */
#include "package/tree_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "memory_tree.h"

namespace package {
namespace {

using testing::MemoryTree;

struct Keys {
  PublicKey pub;
  SecretKey secret;
  Keys() { makeKeyPair(pub, secret); }
};

// Signing comes last so that the manifest covers all four files; whatever a test changes
// afterwards is unsigned. The manifest and signature files are not entries themselves, hence the
// count of 4 in the first test.
MemoryTree signedCard(const Keys& keys) {
  MemoryTree card;
  card.files["__swup__/App/ZelHome.exe"] = std::string(3000, 'h');
  card.files["__swup__/App/LinkHub.exe"] = "link";
  card.files["igo/igopna.exe"] = "nav";
  card.files["igo/maps/eu.fbl"] = std::string(100, 'm');
  card.signWith(keys.secret);
  return card;
}

TEST(TreeCheck, ASignedCardPasses) {
  Keys keys;
  MemoryTree card = signedCard(keys);
  std::string why;
  auto manifest = loadSignedManifest(card, keys.pub, &why);
  ASSERT_TRUE(manifest) << why;
  EXPECT_EQ(manifest->entries.size(), 4u);
  EXPECT_TRUE(checkTree(card, *manifest, "", true, &why)) << why;
  EXPECT_TRUE(checkTree(card, *manifest, "__swup__/App", true, &why)) << why;
  EXPECT_EQ(entriesUnder(*manifest, "igo").size(), 2u);
  // The folder is matched without regard to case, so "IGO/maps" finds the one entry under
  // "igo/maps".
  EXPECT_EQ(entriesUnder(*manifest, "IGO/maps").size(), 1u);
}

TEST(TreeCheck, RefusesEveryTamperedCard) {
  Keys keys, stranger;
  // The two flags say where a case must be caught: while the manifest is loaded, or by a tree
  // check that skips the hashes. The changed byte has both false, since its file keeps its name
  // and size and only the hash differs.
  struct Case {
    const char* what;
    std::function<void(MemoryTree&)> tamper;
    bool refusedBySignature;
    bool refusedWithoutHashes;
  } cases[] = {
      {"a changed byte", [](MemoryTree& c) { c.files["__swup__/App/ZelHome.exe"][17] ^= 1; }, false, false},
      {"a missing file", [](MemoryTree& c) { c.files.erase("__swup__/App/LinkHub.exe"); }, false, true},
      {"an extra file", [](MemoryTree& c) { c.files["__swup__/App/evil.exe"] = "x"; }, false, true},
      {"a longer file", [](MemoryTree& c) { c.files["igo/igopna.exe"] += "!"; }, false, true},
      {"a link", [](MemoryTree& c) { c.specials["__swup__/App/link.exe"] = TreeEntry::Other; }, false, true},
      {"an edited manifest",
       [](MemoryTree& c) { c.files[kManifestName] += std::string(64, '0') + " 1 __swup__/App/evil.exe\n"; }, true,
       true},
      {"a bad signature", [](MemoryTree& c) { c.files[kSignatureName][3] ^= 1; }, true, true},
      {"no signature", [](MemoryTree& c) { c.files.erase(kSignatureName); }, true, true},
      {"another key", [&](MemoryTree& c) { c.signWith(stranger.secret); }, true, true},
  };
  for (const auto& c : cases) {
    // A fresh card for each case keeps one change from hiding the next.
    MemoryTree card = signedCard(keys);
    c.tamper(card);
    std::string why;
    auto manifest = loadSignedManifest(card, keys.pub, &why);
    if (c.refusedBySignature) {
      EXPECT_FALSE(manifest) << c.what;
      // Without a manifest there is nothing to compare the tree with.
      continue;
    }
    ASSERT_TRUE(manifest) << c.what << ": " << why;
    EXPECT_FALSE(checkTree(card, *manifest, "", true, &why)) << c.what;
    EXPECT_FALSE(why.empty());
    // The same tree without hashing: missing, extra, longer and linked entries must still be
    // refused, while the changed byte must pass.
    EXPECT_EQ(checkTree(card, *manifest, "", false), !c.refusedWithoutHashes) << c.what;
  }
}

TEST(TreeCheck, AFolderIsCheckedAloneAndNeverEscapes) {
  Keys keys;
  MemoryTree card = signedCard(keys);
  // The change follows the signing, so only a check that covers "igo" can notice it.
  card.files["igo/maps/eu.fbl"][0] ^= 1;  // outside the programs folder
  auto manifest = loadSignedManifest(card, keys.pub);
  ASSERT_TRUE(manifest);
  EXPECT_TRUE(checkTree(card, *manifest, "__swup__/App", true));
  EXPECT_FALSE(checkTree(card, *manifest, "igo", true));
  EXPECT_FALSE(checkTree(card, *manifest, "../igo", true));
}

TEST(TreeCheck, SkippedFoldersAreLeftOutOnBothSides) {
  Keys keys;
  MemoryTree card = signedCard(keys);
  card.files.erase("igo/maps/eu.fbl");  // missing, in a skipped folder
  card.files["igo/Maps2/extra"] = "x";  // unlisted, in a skipped folder
  auto manifest = loadSignedManifest(card, keys.pub);
  ASSERT_TRUE(manifest);
  // Setting bit 0x20 makes the first letter lower case, so both "maps" and "Maps2" match. The
  // length test comes first because the name is indexed right after it.
  auto maps = [](std::string_view name) {
    return name.size() >= 4 && (name[0] | 0x20) == 'm' && name.substr(1, 3) == "aps";
  };
  std::string why;
  EXPECT_TRUE(checkTree(card, *manifest, "igo", true, &why, maps)) << why;
  // The same tree without the filter fails, which proves that the filter is what left the
  // differences out.
  EXPECT_FALSE(checkTree(card, *manifest, "igo", true));
}

TEST(TreeCheck, NothingUnsafeIsSigned) {
  MemoryTree card;
  card.files["a"] = "1";
  card.specials["b"] = TreeEntry::Other;
  EXPECT_FALSE(buildManifest(card));
  // With the link gone, the two names differing only in case are the sole reason left for refusal.
  card.specials.clear();
  card.files["A"] = "2";  // one name to the card, which ignores case
  EXPECT_FALSE(buildManifest(card));
}

}  // namespace
}  // namespace package
