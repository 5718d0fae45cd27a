// The link-stop tool's one job, apart from its window: ask the running link manager
// to close, up to five times, and tell the user the outcome. Runs on the tool's
// window thread.
#pragma once
#include "ce/types.h"

class LinkStopHost {
 public:
  virtual ~LinkStopHost() = default;
  virtual HWND FindLinkManager() = 0;
  virtual bool WindowExists(HWND window) = 0;
  // Returns once the manager has handled it.
  virtual void SendClose(HWND window) = 0;
  virtual void Pause(DWORD ms) = 0;
  // A message box with an OK button; a null caption shows none.
  virtual void Tell(const char* text, const char* caption) = 0;
};

enum class LinkStopOutcome { NOT_FOUND, CLOSED, STILL_RUNNING };

constexpr int LINK_STOP_ATTEMPTS = 5;

LinkStopOutcome StopLinkManager(LinkStopHost& host);
