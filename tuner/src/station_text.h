// Texts that arrive on the link in the system code page (Latin-1), as UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The bytes up to the first zero, at most `count`.
std::string StationText(const uint8_t* bytes, size_t count);
