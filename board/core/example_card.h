// The update key of a device root and its example update card. Every root gets its
// own development key pair: the secret half stays in ROOT/.zel (the board's own, 0700),
// the public half is the device's update key setting "\Windows\update_key.pub".
// No key is ever shipped; a card signed for one root verifies on no other.
#pragma once
#include <string>

namespace zel::board {

// ROOT/.zel/update-signing.key
std::string developmentKeyPath(const std::string& root);
// Makes the key pair when the root has none, and the device key setting from it when
// that is missing; an existing setting (the user's own key) is kept.
bool ensureDevelopmentKey(const std::string& root, std::string& error);

// ROOT/cards/update, signed with the development key, made from the programs already
// laid out: "__swup__\App" (the programs of "\ResidentFlash\App" and RouteStart.exe),
// "igo" (the navigation programs and a few map files), "__osup__\NK.img" (an OS image
// one minor version above the board's default); "__swup__\cardflash.exe" is kept.
bool layoutExampleCard(const std::string& root, std::string& error);

}  // namespace zel::board
