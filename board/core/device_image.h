// The device image: the device root laid out from a build's programs. Each built
// executable named in the table is copied (not linked: the update program really
// replaces files) to its place under its device name; programs not built are absent.
#pragma once
#include <string>
#include <vector>

namespace zel::board {

struct ImageEntry {
  const char* builtName;   // the executable in the build's bin folder
  const char* devicePath;  // relative to the device root
};

const std::vector<ImageEntry>& imageTable();

// True when the root already holds a device image.
bool hasDeviceImage(const std::string& root);
// Creates the folders of the device, copies every built program and makes the root's
// update key (example_card.h), with the signed example card if asked; `report` gets
// one line per program copied. False with a message on the first failure.
bool layoutDeviceImage(const std::string& root, const std::string& binDir, std::vector<std::string>& report,
                       std::string& error, bool withExampleCard = false);

}  // namespace zel::board
