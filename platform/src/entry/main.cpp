// The program entry every device program links: connect to the board first, refuse
// to run outside one, then hand over to WinMain with the command line.
#include <string>

#include "ce/app.h"
#include "ce/process.h"
#include "core/connection.h"
#include "core/thread_exit.h"

namespace {
constexpr int kShowNormal = 1;
// Every program has one module; resources are looked up in it whatever the value.
constexpr uintptr_t kProgramInstance = 0x10000;
}  // namespace

int main(int argc, char** argv) {
  if (!ce::Connection::get()) return 1;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  int code;
  try {
    code = WinMain(reinterpret_cast<HINSTANCE>(kProgramInstance), nullptr, commandLine.data(), kShowNormal);
  } catch (const ce::ThreadExit& e) {
    code = static_cast<int>(e.code);
  }
  ExitProcess(static_cast<UINT>(code));
}
