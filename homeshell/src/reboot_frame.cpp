/*
 * Writes one fixed reboot frame to the SPI device and reports the outcome as debug output.
 */
#include "ce/ce.h"
#include "system_control.h"

namespace {
// Group 1, sub-type 0, code 0x3B, with its checksum.
constexpr BYTE kRebootFrame[6] = {0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3};
}  // namespace

// The frame's last byte is the sum of the five before it, 0x71 + 0x06 + 0x01 + 0x00 + 0x3B = 0xB3,
// and must follow any change to them.
void SendRebootFrame() {
  HANDLE spi = CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  CeDebugPrintf("[ spiapptest ]hSPI =0x%x \r\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(spi)));
  DWORD written = 0;
  if (WriteFile(spi, kRebootFrame, sizeof(kRebootFrame), &written, nullptr))
    CeDebugPrintf("spiWrite=%x --- REBOOT command --- \r\n", static_cast<unsigned>(written));
  else
    OutputDebugString("( !WriteFile()....... )");
  CloseHandle(spi);
}
