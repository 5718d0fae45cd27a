#pragma once
// Where each field of a JSON text stands, so that a refused value can be reported with its line.
#include <map>
#include <string>
#include <string_view>

namespace zel::mcu {

// Maps field paths ("stations[2].frequency") to their 1-based line. A text that does not parse
// yields the fields before the fault.
std::map<std::string, int> locateJsonFields(std::string_view text);

}  // namespace zel::mcu
