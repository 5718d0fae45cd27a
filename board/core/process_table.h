// Every process of the board: the fixed system entries, the processes it spawned or
// adopted, and (for `zel ps --all`) the recent ended ones with their exit codes.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/process.h"

namespace zel::board {

class ProcessTable {
 public:
  ProcessTable();

  // Starts a program: argv = { hostPath, commandLine (when not empty) }, the board's
  // environment plus `extraEnv` ("NAME=value"). Null and errno on failure.
  std::shared_ptr<Process> spawn(const std::string& hostPath, const std::string& cePath, const std::string& exeName,
                                 const std::string& commandLine, const std::vector<std::string>& extraEnv);
  // A process that connected without being spawned here.
  std::shared_ptr<Process> adopt(uint32_t pid);

  std::shared_ptr<Process> find(uint32_t pid) const;
  // Live processes (system entries first), then, when asked, the ended ones.
  std::vector<std::shared_ptr<Process>> list(bool withEnded) const;
  std::vector<std::shared_ptr<Process>> findByName(const std::string& exeName) const;
  // Moves a process from the live table to the ended list.
  void markEnded(const std::shared_ptr<Process>& process, uint32_t exitCode);

 private:
  std::vector<std::shared_ptr<Process>> system_;
  std::map<uint32_t, std::shared_ptr<Process>> live_;
  std::deque<std::shared_ptr<Process>> ended_;
};

// The executable name of a host process (from /proc), "unknown.exe" if it cannot be read.
std::string hostExecutableName(uint32_t pid);

}  // namespace zel::board
