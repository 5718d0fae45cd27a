// Everything the disc viewer's logic does outside its own state: the command channel,
// the video input, other windows, its own window, timers and programs. The program
// implements it on the runtime; tests record it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "ce/types.h"
#include "linkmsg/link_message.h"

class DiscHost {
 public:
  virtual ~DiscHost() = default;

  // Non-blocking write to "ZEL_COMMANDQUEUE"; false when the channel is not open.
  virtual bool WriteCommand(const LinkMessage& record) = 0;

  // "CIS1:" for reading and writing; INVALID_HANDLE_VALUE when it cannot be opened.
  virtual HANDLE OpenVideo() = 0;
  virtual void CloseVideo(HANDLE video) = 0;
  // One control on a video handle; false when it failed.
  virtual bool VideoControl(HANDLE video, DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) = 0;

  virtual HWND FindWindowByClass(const char* windowClass) = 0;
  virtual HWND FindWindowByTitle(const char* title) = 0;
  virtual void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual UINT RegisteredMessage(const char* name) = 0;

  virtual void StartTimer(UINT id, UINT periodMs) = 0;
  virtual void StopTimer(UINT id) = 0;
  // The whole window; with `erase` its background is drawn first, at once.
  virtual void Redraw(bool erase) = 0;
  // Destroys the window; the modal loop ends and the program with it.
  virtual void DestroyViewer() = 0;
  virtual void Pause(DWORD ms) = 0;
  virtual void DebugLine(const std::string& line) = 0;
  virtual bool StartProgram(const std::string& cePath, const std::string& commandLine) = 0;
};
