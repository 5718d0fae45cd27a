// What the update does to the system beyond its own files: ending the other
// programs, the version file and the restart frame. Any thread.
#pragma once
#include <cstdint>

// Ends every process whose lower-cased executable name contains none of the system's,
// the OS updater's or this program's names; false when no snapshot could be taken.
bool StopOtherPrograms();
// The 12 bytes of three little-endian int32, written aside and renamed over the old file.
bool WriteVersionFile(const char* cePath, const int32_t (&version)[3]);
// 71 06 01 00 3B B3 to "SPI0:" in one write.
void SendRestartFrame();
