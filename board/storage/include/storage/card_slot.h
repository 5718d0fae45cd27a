// The SD card slot of a device root: cards are folders ROOT/cards/NAME; the inserted
// one is named in ROOT/.zel/card and appears to the device as "\Storage Card".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::storage {

struct CardResult {
  bool ok = false;
  bool changed = false;  // the slot's state changed: the caller signals the device change
  std::string message;   // why it failed, for the user
};

// A card name is one plain folder name: no separators, not "." or "..".
bool isPlainCardName(std::string_view name);

CardResult insertCard(const std::string& root, std::string_view name);
CardResult removeCard(const std::string& root);
// The inserted card's name, or empty when the slot is empty (or its folder is gone).
std::string insertedCard(const std::string& root);
// One insertion of the card: every insert and removal ends it (inserting the same
// card again is a new one), so a handle opened on the card can tell it is gone.
struct CardInsertion {
  uint64_t inode = 0;
  int64_t changedNs = 0;
  bool operator==(const CardInsertion&) const = default;
};
// The insertion now, none when the slot is empty.
std::optional<CardInsertion> currentInsertion(const std::string& root);

// Card folders present in ROOT/cards, sorted.
std::vector<std::string> listCards(const std::string& root);

}  // namespace zel::storage
