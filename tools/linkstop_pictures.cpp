// Resources of the link-stop tool.
#include "art/program.h"

art::Program art::describeProgram() {
  Program program{"LinkStop"};
  program.strings.push_back({1, "ZidiRov"});
  program.icons.push_back({128, "LS"});  // id of the suite's other window icons
  program.accelerators.push_back({0, "ZidiRov"});
  return program;
}
