// Everything the radio's logic does outside its own state: the command channel, the
// link manager, other windows, its own window and timers, programs, files and the
// clock. The program implements it on the runtime; tests record it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"
#include "linkmsg/link_message.h"

class RadioHost {
 public:
  virtual ~RadioHost() = default;

  // Non-blocking write to "ZEL_COMMANDQUEUE"; false when the channel is not open.
  virtual bool WriteCommand(const LinkMessage& record) = 0;
  // One attempt each at opening the write end of "ZEL_COMMANDQUEUE" and the reading
  // end (with its reader thread) of the radio's own queue.
  virtual bool OpenCommandQueue() = 0;
  virtual bool OpenOwnQueue() = 0;
  virtual void CloseCommandQueue() = 0;
  virtual void RegisterRadio() = 0;
  virtual void UnregisterRadio(bool handBackHome) = 0;
  // Whether the reader thread of the radio's own queue still runs.
  virtual bool ReaderAlive() = 0;

  virtual HWND FindWindowByClass(const char* windowClass) = 0;
  virtual HWND FindWindowByTitle(const char* title) = 0;
  virtual void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual UINT RegisterMessage(const char* name) = 0;
  // A key-down message to the radio's own window.
  virtual void PostKeyToSelf(int code) = 0;
  // Posts the destruction of the radio's window, which runs the close sequence.
  virtual void DestroySelf() = 0;
  virtual void EndProcess(int exitCode) = 0;

  virtual void StartTimer(UINT id, UINT periodMs) = 0;
  virtual void StopTimer(UINT id) = 0;
  virtual void Invalidate() = 0;
  virtual void Pause(DWORD ms) = 0;
  virtual void DebugLine(const std::string& line) = 0;

  // Failure is ignored by every caller.
  virtual void StartProgram(const std::string& cePath) = 0;
  // At most maxBytes from the start of a file; none when it cannot be opened.
  virtual std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& cePath, size_t maxBytes) = 0;

  virtual SYSTEMTIME LocalTime() = 0;
  virtual bool SetClock(const SYSTEMTIME& time) = 0;
};
