// Face names of the suite's fonts mapped to installed, metric-compatible faces.
#pragma once
#include <string>

namespace ce::gdi {

struct FontFile {
  std::string path;
  int index = 0;
  bool embolden = false;  // the file is lighter than asked: thicken the outlines
};

// The family fontconfig is asked for in place of a face name (the name itself when
// it has no entry of its own).
std::string hostFamilyFor(const std::string& faceName);
// The installed file for a face, weight (FW_*) and slant; empty path when fontconfig
// knows no font at all.
FontFile resolveFontFile(const std::string& faceName, int weight, bool italic);

}  // namespace ce::gdi
