// The table of a program without resources. Programs built with resources link their
// own, generated definition, which takes precedence over this weak one.
#include "ce/resource.h"

extern const CeResourceTable ce_program_resources __attribute__((weak)) = {nullptr, 0};
