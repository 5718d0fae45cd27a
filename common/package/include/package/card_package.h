// The signed package on the inserted card, checked on the device with the update key
// of the device image: the 64 hex digits of "\Windows\update_key.pub" (`zel image`
// writes it; `zel package` makes cards signed for it). Calls block while they read
// and hash; any thread.
//
//   std::string why;
//   if (package::CopyVerifiedCardFile("\\Storage Card\\__swup__\\cardflash.exe",
//                                     "\\ResidentFlash\\cardflash.exe", &why))
//     ... run "\ResidentFlash\cardflash.exe", the copy that was checked ...
#pragma once
#include <optional>
#include <string>

#include "package/tree_check.h"

namespace package {

inline constexpr const char* kUpdateKeyPath = "\\Windows\\update_key.pub";
inline constexpr const char* kCardTop = "\\Storage Card";

// The device's update key; nothing (and `why`) when the setting is missing or bad.
std::optional<PublicKey> LoadUpdateKey(std::string* why = nullptr);

// A folder read through the runtime's CE file calls.
class CeTree : public TreeSource {
 public:
  explicit CeTree(std::string ceTop) : m_strTop(std::move(ceTop)) {}
  bool list(const std::string& folder, std::vector<TreeEntry>& entries) override;
  bool hash(const std::string& path, Digest& digest, uint64_t& size) override;
  std::optional<std::string> read(const std::string& path, size_t maxBytes) override;
  // The CE path of a relative path.
  std::string cePath(const std::string& path) const;

 private:
  std::string m_strTop;
};

// The path below "\Storage Card" ("\Storage Card\igo\maps" -> "igo/maps"), nothing
// when the path is not on the card or has an unsafe component.
std::optional<std::string> CardRelativePath(const std::string& cePath);

// The card's manifest, signature checked with the device key.
std::optional<Manifest> LoadCardManifest(std::string* why = nullptr);
// The signature, then every file under the card folder (hashes included).
bool VerifyCardFolder(const std::string& ceFolder, std::string* why = nullptr);
// The signature, then this one file's size and hash.
bool VerifyCardFile(const std::string& cePath, std::string* why = nullptr);
// Copies a card file to `destCePath` (written aside and renamed in place) only when the
// bytes copied are the signed ones; the destination is untouched otherwise.
bool CopyVerifiedCardFile(const std::string& cePath, const std::string& destCePath, std::string* why = nullptr);

}  // namespace package
