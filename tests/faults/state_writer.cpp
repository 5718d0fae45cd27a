// Replaces the unit's state files over and over with the writers the programs use
// (the shell's for last.dat, SerialNum.bin, TimeSystem.bin and Examine.txt, the
// update program's for swver.dat), alternating two contents of different lengths,
// until it is killed. Logs "state_writer ROUND: written" once every file has been
// written at least once, ROUND being its command line.
#include <string>
#include <vector>

#include "ce/ce.h"
#include "state_file_io.h"
#include "system_actions.h"

namespace {

const char* const kShellFiles[] = {"\\ResidentFlash\\last.dat", "\\ResidentFlash\\SerialNum.bin",
                                   "\\ResidentFlash\\TimeSystem.bin", "\\ResidentFlash\\Examine.txt"};

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  const std::string round = commandLine ? commandLine : "";
  // The two generations: what the test accepts as the old or the new content.
  const std::vector<uint8_t> contents[2] = {std::vector<uint8_t>(4, 'A'), std::vector<uint8_t>(5000, 'B')};
  const int32_t versions[2][3] = {{1, 1, 1}, {2, 2, 2}};
  for (unsigned generation = 0;; ++generation) {
    for (const char* file : kShellFiles)
      if (!ReplaceWholeFile(file, contents[generation % 2])) return 1;
    if (!WriteVersionFile("\\ResidentFlash\\swver.dat", versions[generation % 2])) return 1;
    if (generation == 0) OutputDebugString(("state_writer " + round + ": written\n").c_str());
  }
}
