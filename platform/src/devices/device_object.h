// A stream device opened with CreateFile: a board handle behind a local one, so that
// ReadFile, WriteFile and DeviceIoControl reach the board's driver.
#pragma once
#include <cstdint>

#include "base/local_handle.h"

namespace ce {

class DeviceObject : public LocalObject {
 public:
  explicit DeviceObject(uint32_t boardHandle) : boardHandle_(boardHandle) {}
  BOOL read(void* buffer, DWORD size, DWORD* done) override;
  BOOL write(const void* buffer, DWORD size, DWORD* done) override;
  BOOL control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override;
  BOOL close() override;

 private:
  uint32_t boardHandle_;
};

}  // namespace ce
