// Keeps the whole public surface compiling as one unit.
#include "ce/ce.h"
