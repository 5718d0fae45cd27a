// Resources of the navigation launcher. Its menu is built at run time.
#include "art/program.h"

art::Program art::describeProgram() {
  Program program{"RouteStart"};
  program.strings.push_back({1, "ZELNAVI"});
  program.strings.push_back({3, "ZELNAVI"});
  program.icons.push_back({101, "N"});
  program.accelerators.push_back({3, ""});
  return program;
}
