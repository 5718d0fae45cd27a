// Resources of the link manager: its hidden window's title and the accelerator table
// named like its class (empty: the window takes no keys).
#include "art/program.h"

art::Program art::describeProgram() {
  Program program{"LinkHub"};
  program.strings.push_back({1, "LinkHub"});
  program.accelerators.push_back({0, "ZEL_LINKHUB"});
  return program;
}
