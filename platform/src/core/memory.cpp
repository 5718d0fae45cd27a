// LocalAlloc/LocalFree and the memory figures of GlobalMemoryStatus.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ce/errors.h"
#include "ce/system.h"

// Serves local memory from the C heap and fills the memory status from the kernel's meminfo file.
// A request for zero bytes allocates one, so null means failure alone.
HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalFree(HLOCAL mem) {
  std::free(mem);
  return nullptr;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  uint64_t total = 0, available = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kb;
  std::string unit;
  // Reading the rest of the line as text copes with entries that have a unit and those that have
  // none.
  while (meminfo >> key >> kb) {
    std::getline(meminfo, unit);
    if (key == "MemTotal:") total = kb * 1024;
    if (key == "MemAvailable:") available = kb * 1024;
  }
  // The device's figures are 32-bit.
  auto clamp = [](uint64_t v) { return static_cast<DWORD>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  status->dwTotalPhys = clamp(total);
  status->dwAvailPhys = clamp(available);
  // With 8000 in total and 2000 available the load is 100 - 25 = 75; a total that was not found
  // gives 0 instead of a division by zero.
  status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
  status->dwTotalVirtual = 0x7FFFFFFFu;
  status->dwAvailVirtual = 0x7FFFFFFFu;
}
