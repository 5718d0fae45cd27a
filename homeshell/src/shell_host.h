// Everything the shell's logic does to the world outside its own state: the command
// channel, other windows, its own window, timers, programs and files. The program
// implements it on the runtime; tests record it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ce/types.h"
#include "linkmsg/link_message.h"
#include "system_report.h"

class ShellHost {
 public:
  virtual ~ShellHost() = default;

  // Non-blocking write to "ZEL_COMMANDQUEUE"; false when the channel is not open.
  virtual bool WriteCommand(const LinkMessage& record) = 0;

  virtual HWND ShellWindow() = 0;
  virtual HWND FindWindowByClass(const char* windowClass) = 0;
  virtual HWND FindWindowByTitle(const char* title) = 0;
  virtual HWND ForegroundWindow() = 0;
  virtual void BringToFront(HWND window) = 0;  // shown normally and made foreground
  virtual void HideWindow(HWND window) = 0;
  virtual void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  virtual void StartTimer(UINT id, UINT periodMs) = 0;
  virtual void StopTimer(UINT id) = 0;
  virtual void Invalidate() = 0;
  virtual void CaptureTouch() = 0;
  virtual void ReleaseTouch() = 0;
  virtual void EndShell(int result) = 0;
  virtual void Pause(DWORD ms) = 0;
  virtual void DebugLine(const std::string& line) = 0;

  virtual bool ProgramExists(const std::string& cePath) = 0;
  virtual bool StartProgram(const std::string& cePath, const std::string& commandLine) = 0;

  // At most maxBytes from the start of a file, and a replacement that leaves either
  // the old or the new content.
  virtual std::optional<std::vector<uint8_t>> ReadStateFile(const std::string& cePath, size_t maxBytes) = 0;
  virtual bool ReplaceStateFile(const std::string& cePath, const std::vector<uint8_t>& content) = 0;
  virtual bool CopyStateFile(const std::string& fromCePath, const std::string& toCePath) = 0;
  virtual bool DeleteStateFile(const std::string& cePath) = 0;
  // The entries of a folder in the order the file system gives them; nothing when it
  // cannot be read.
  virtual std::optional<std::vector<FolderEntry>> ListFolder(const std::string& ceFolder) = 0;
  // Bytes free to the shell on "\ResidentFlash"; 0 when unknown.
  virtual uint64_t FlashBytesFree() = 0;
  // Versions and memory, read afresh on every call.
  virtual SystemFigures ReadSystemFigures() = 0;

  // A control on the backlight device opened at start-up; false when it failed.
  virtual bool BacklightControl(DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out, DWORD* returned) = 0;
  // A control on "SPI0:", opened for this call only; false when it failed.
  virtual bool SpiControl(DWORD code, std::span<uint8_t> out, DWORD* returned) = 0;

  virtual SYSTEMTIME LocalTime() = 0;
  // False when the system refuses the time (an impossible date).
  virtual bool SetClock(const SYSTEMTIME& time) = 0;

  // "CIS1:" control 0x40174, under the video lock.
  virtual void StopVideoPicture() = 0;
  // The system calibration, then "PIC0:" control 0x208.
  virtual void CalibrateTouch() = 0;
  // Every process whose executable name contains "igopna.exe" ended.
  virtual void EndNavigationEngine() = 0;
  // The restart frame straight to "SPI0:", past the link manager.
  virtual void RequestRestart() = 0;
  // The card's update program checked against the device's update key and copied to
  // flash: the copy to run, or nothing (and why) when it is missing, unsigned or altered.
  virtual std::optional<std::string> VerifiedUpdateProgram(const std::string& cardPath, std::string* why) = 0;
};
