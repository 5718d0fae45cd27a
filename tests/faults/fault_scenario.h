// What the fault scenarios share: the seed of their random choices (printed, and
// taken from ZEL_FAULT_SEED when set, so that a failure can be replayed), the
// running device processes as `zel ps` lists them, and a hard kill.
#pragma once
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "board_fixture.h"

namespace fault_scenario {

inline std::mt19937 seededRandom(const char* test) {
  const char* fixed = std::getenv("ZEL_FAULT_SEED");
  const uint32_t seed =
      fixed && *fixed ? static_cast<uint32_t>(std::strtoul(fixed, nullptr, 0)) : std::random_device{}();
  std::cout << test << ": ZEL_FAULT_SEED=" << seed << std::endl;
  ::testing::Test::RecordProperty("ZEL_FAULT_SEED", std::to_string(seed));
  return std::mt19937(seed);
}

inline int uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Executable name -> pid of every running device process, from `zel ps` output.
inline std::map<std::string, unsigned> running(const std::string& ps) {
  std::map<std::string, unsigned> out;
  std::istringstream lines(ps);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    unsigned pid = 0;
    std::string exe, third;
    if (fields >> pid >> exe >> third && third != "ended") out[exe] = pid;
  }
  return out;
}

// How often `part` stands in `text`, overlaps counted.
inline size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// As a power cut or an out-of-memory kill would end it: no handler runs.
inline bool hardKill(unsigned pid) { return pid > 1 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0; }

}  // namespace fault_scenario
