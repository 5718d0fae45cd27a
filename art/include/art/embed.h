// Writes the C++ source that carries a program's resources: the strong definition of
// `ce_program_resources`. Binary files are pulled in by the assembler (.incbin), which
// keeps megabytes of pictures out of the compiler; each file's hash is written into the
// assembler text (which survives preprocessing, unlike a comment) so that a changed
// picture always changes the source and so any compiler cache key.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

struct EmbeddedResource {
  int kind;  // CeResourceKind value
  int id = 0;
  std::string name = {};            // named resources and named accelerator tables
  std::string typeName = {};        // "WAVE" for the click
  std::filesystem::path file = {};  // binary content, or empty for `text`
  std::string text = {};            // strings and dialog templates (UTF-8)
  std::uint64_t size = 0;           // bytes of `file`
  std::uint64_t hash = 0;           // FNV-1a of `file`
};

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes);

std::string resourceSource(const std::string& program, const std::vector<EmbeddedResource>& resources);

}  // namespace art
