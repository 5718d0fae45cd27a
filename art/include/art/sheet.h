#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "art/image.h"

namespace art {

struct SheetItem {
  int id;
  std::string note;
  IndexedImage image;
};

// A review page: every picture at its real size with its id, size and role. Returns false
// when the PNG cannot be written.
bool writeContactSheet(const std::filesystem::path& file, const std::string& program,
                       const std::vector<SheetItem>& items);

}  // namespace art
