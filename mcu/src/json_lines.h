#pragma once
// Where each field of a JSON text stands, so that a refused value can be reported with its line.
#include <map>
#include <string>
#include <string_view>

namespace zel::mcu {

// Maps field paths ("stations[2].frequency") to their 1-based line. A text that does not parse
// yields the fields before the fault.
std::map<std::string, int> locateJsonFields(std::string_view text);

// The 1-based line of `offset` in `text`.
int lineAt(std::string_view text, size_t offset);

// The line where a parser reading `text` gives up; 0 when the whole text is valid JSON.
int lineOfJsonFault(std::string_view text);

}  // namespace zel::mcu
