// Whole small files through the runtime's file API.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// At most maxBytes from the start of the file; none when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& cePath, size_t maxBytes);
// Writes a temporary file beside the target, flushes it and renames it over the
// target, so that a power cut leaves either the old or the new content.
bool ReplaceWholeFile(const std::string& cePath, const std::vector<uint8_t>& content);
