// Host time stamps as FILETIME (100 ns units since 1601-01-01).
#pragma once
#include <ctime>

#include "ce/types.h"

namespace ce {

FILETIME fileTimeFromTimespec(const timespec& t);

}  // namespace ce
