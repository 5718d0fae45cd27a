// Everything the update's logic does outside its own state: its window, timers, the
// card, the copy worker, the OS update thread, swver.dat and the restart frame. The
// program implements it on the runtime; tests record it.
#pragma once
#include <cstdint>
#include <string>

#include "ce/types.h"

class UpdateHost {
 public:
  virtual ~UpdateHost() = default;

  virtual void Invalidate() = 0;
  virtual void StartTimer(UINT id, UINT periodMs) = 0;
  virtual void StopTimer(UINT id) = 0;
  virtual void PlayClick() = 0;
  // EXIT: the mutex released, the notification cleared, the process ended with 0.
  virtual void ExitProgram() = 0;
  // Shown at full size on top of every other window.
  virtual void ShowOnTop() = 0;
  virtual void DebugLine(const std::string& line) = 0;

  // Whether a search pattern ("\Storage Card\igo\*.exe") finds an entry.
  virtual bool FindsEntry(const std::string& pattern) = 0;
  // The copy engine's count of the job's source tree.
  virtual uint64_t CountSource(const std::string& source, bool skipMaps) = 0;
  // Starts the copy worker on the current job; it reports through UM_COPYPROGRESS.
  virtual void StartCopyWorker() = 0;
  // Starts the thread that calls the OS update library; it reports through UM_OSUPDATE.
  virtual void StartOsUpdate() = 0;

  // "\ResidentFlash\swver.dat" replaced as a whole; false when it could not be.
  virtual bool WriteVersionFile(const int32_t (&version)[3]) = 0;
  virtual void SendRestartFrame() = 0;
};
