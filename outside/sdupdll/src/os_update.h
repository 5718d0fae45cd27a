// The OS update's decisions, apart from the device: read the image, check its signature
// and version, read it again as it is written, install it. Everything outside goes
// through OsUpdateHost, so the update runs in tests and fuzzing without a board. One
// thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "package/manifest.h"

class OsUpdateHost {
 public:
  virtual ~OsUpdateHost() = default;
  // The device's update key, or nothing (with `why`).
  virtual std::optional<package::PublicKey> UpdateKey(std::string& why) = 0;
  // Opens the image again from its first byte; false when it cannot be opened.
  virtual bool OpenImage() = 0;
  // Up to `size` bytes of the open image; `got` 0 at its end. False on a read error.
  virtual bool ReadImage(uint8_t* into, size_t size, size_t& got) = 0;
  virtual bool RunningVersion(uint16_t& version) = 0;
  virtual bool Install(uint16_t version) = 0;
  // `bytes` of the payload are written so far: the host keeps to the flash's pace.
  virtual void Written(uint64_t bytes) = 0;
  virtual void DebugLine(const std::string& line) = 0;
};

enum class OsUpdateResult { Installed, Current, Error };

// Installs the image only when both reads of it verify with the update key, find the
// same header, and its version is newer than the running one. `imageName` is for the
// debug lines.
OsUpdateResult RunOsUpdate(OsUpdateHost& host, const std::string& imageName);
