/*
 * Exercises the manifest text format and the primitives under it: which names and paths are
 * accepted, how text is parsed and formatted again, and how signatures, hex and SHA-256 behave.
 * The parser tests build their text from a header line and entry lines of hash, size and path,
 * then change one thing at a time. No files are touched; keys are made afresh in each test that
 * needs them.
 */
#include "package/manifest.h"

#include <gtest/gtest.h>

namespace package {
namespace {

const std::string kHash(64, 'a');

TEST(ManifestNames, OnlyPlainComponentsAreSafe) {
  // The name with a zero byte needs its explicit length of 3: a plain literal would stop at the
  // zero and test "a" instead.
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {{"ZelHome.exe", true}, {"maps", true},  {"a b", true},   {"", false},    {".", false},
               {"..", false},         {"a/b", false},  {"a\\b", false}, {"C:x", false}, {std::string("a\0b", 3), false},
               {"a\tb", false},       {"\x7f", false}, {"...", true}};
  for (const auto& c : cases) EXPECT_EQ(isSafeName(c.name), c.safe) << c.name;
  EXPECT_TRUE(isSafeRelativePath("igo/maps/eu.fbl"));
  for (const char* p : {"../x", "igo/../../x", "/abs", "igo//x", "igo/", "igo/./x"})
    EXPECT_FALSE(isSafeRelativePath(p)) << p;
}

TEST(ManifestText, RoundTripsSorted) {
  // The entries are given in reverse order, so "a one" at index 0 shows the sorting. Its space
  // shows that the path runs to the end of the line, and its size of 0 is accepted.
  std::string text = std::string(kManifestHeader) + "\n" + kHash + " 12 b/two\n" + kHash + " 0 a one\n";
  auto m = parseManifest(text);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->entries.size(), 2u);
  EXPECT_EQ(m->entries[0].path, "a one");
  EXPECT_EQ(m->entries[1].size, 12u);
  EXPECT_EQ(parseManifest(formatManifest(*m))->entries.size(), 2u);
  ASSERT_NE(m->find("B/TWO"), nullptr);  // the card ignores case
  // A folder that only appears as the front of a path is not an entry.
  EXPECT_EQ(m->find("b"), nullptr);
}

TEST(ManifestText, RefusesEveryLineOutOfForm) {
  std::string head = std::string(kManifestHeader) + "\n";
  // From the third case on the header is good, so the refusal has to come from the entry lines.
  // The overflowing size has twenty nines, above the 64-bit maximum of 18446744073709551615.
  const std::string cases[] = {
      "",                                          // no header
      "zel-package 2\n",                           // another format
      head + kHash + " 1 a",                       // no line end
      head + kHash + " 1\n",                       // no path
      head + kHash.substr(1) + " 1 a\n",           // short hash
      head + std::string(64, 'g') + " 1 a\n",      // not hex
      head + kHash + " -1 a\n",                    // negative size
      head + kHash + " 99999999999999999999 a\n",  // size overflow
      head + kHash + " 1 ../escape\n",             // leaves the destination
      head + kHash + " 1 igo/../../escape\n",
      head + kHash + " 1 /absolute\n",
      head + kHash + " 1 a\\b\n",
      head + kHash + " 1 a\n" + kHash + " 2 A\n",  // the same file twice
  };
  for (const auto& text : cases) {
    std::string why;
    EXPECT_FALSE(parseManifest(text, &why)) << text;
    EXPECT_FALSE(why.empty());
  }
}

TEST(ManifestSignature, VerifiesOnlyTheSignedBytesWithItsKey) {
  PublicKey pub, otherPub;
  SecretKey secret, otherSecret;
  makeKeyPair(pub, secret);
  makeKeyPair(otherPub, otherSecret);
  std::string text = std::string(kManifestHeader) + "\n" + kHash + " 1 a\n";
  Signature s = sign(text, secret);
  EXPECT_TRUE(verifySignature(text, s, pub));
  EXPECT_FALSE(verifySignature(text, s, otherPub));
  std::string changed = text;
  // The last character before the line end is the path, so "a" becomes "b": the text keeps its
  // form and length, and only the signature can tell.
  changed[changed.size() - 2] = 'b';
  EXPECT_FALSE(verifySignature(changed, s, pub));
  s[5] ^= 1;
  EXPECT_FALSE(verifySignature(text, s, pub));
}

TEST(ManifestHex, ReadsExactlyItsLength) {
  PublicKey pub;
  SecretKey secret;
  makeKeyPair(pub, secret);
  // White space around the digits is accepted. The key's 32 bytes make 64 digits; the next two
  // cases have 66 and 62.
  EXPECT_EQ(fromHex<32>(" " + toHex(pub) + "\n"), pub);
  EXPECT_FALSE(fromHex<32>(toHex(pub) + "00"));
  EXPECT_FALSE(fromHex<32>(toHex(pub).substr(2)));
}

TEST(ManifestHash, MatchesKnownDigest) {
  Sha256 sha;
  // Feeding "abc" in two pieces shows that the digest does not depend on how the input is split.
  sha.update("ab", 2);
  sha.update("c", 1);
  EXPECT_EQ(toHex(sha.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace package
