/*
 * Generates a C++ source text with three parts: an assembler block that includes the binary files,
 * declarations or character arrays for the contents, and the table that points to them. A
 * resource's index in the vector forms its symbol name in all the loops, so they must walk the
 * same vector in the same order. Whether `file` is empty decides between the binary and the text
 * route.
 */
#include "art/embed.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace art {
namespace {

// Characters that cannot stand in an identifier become underscores, so "my-app" gives
// "zel_art_my_app".
std::string symbolPrefix(const std::string& program) {
  std::string out = "zel_art_";
  for (char c : program) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}

std::string cString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      // A raw line break would end the literal, so it is written as an escape.
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      // An octal escape takes at most three digits: byte 0xC3 becomes \303, and a digit after it
      // stays text.
      std::snprintf(buf, sizeof buf, "\\%03o", c);  // octal escapes never swallow the next digit
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Inside an assembler string inside a C++ string literal: the path of .incbin "...".
std::string asmPath(const std::filesystem::path& p) {
  std::string out;
  for (char c : p.string()) {
    if (c == '"')
      out += "\\\\\\\"";  // a quote, escaped for both
    else if (c == '\\')
      out += "\\\\\\\\";  // a backslash, doubled twice
    else
      out += c;
  }
  return out;
}

}  // namespace

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

std::string resourceSource(const std::string& program, const std::vector<EmbeddedResource>& resources) {
  const std::string prefix = symbolPrefix(program);
  std::ostringstream out;
  out << "// Resources of " << program << ", written by the artwork generator.\n"
      << "#include \"ce/resource.h\"\n\n";
  out << "__asm__(\".pushsection .rodata\\n\"\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const auto& r = resources[i];
    if (r.file.empty()) continue;
    // The symbol is global so that the C++ declaration below can link to it, and hidden so that it
    // is not exported from a shared object. Hexadecimal output is switched back to decimal after
    // the hash, or later indices and sizes would print in hex.
    out << "        \".balign 4\\n\" \".globl " << prefix << i << "\\n\" \".hidden " << prefix << i << "\\n\" \""
        << prefix << i << ":\\n\" \".incbin \\\"" << asmPath(r.file) << "\\\" /* fnv1a " << std::hex << r.hash
        << std::dec << " */\\n\"\n";
  }
  // Returns the assembler to the section it was in before the block.
  out << "        \".popsection\\n\");\n\n";
  for (std::size_t i = 0; i < resources.size(); ++i)
    if (!resources[i].file.empty()) out << "extern \"C\" const BYTE " << prefix << i << "[];\n";
  out << "\nnamespace {\n\n";
  for (std::size_t i = 0; i < resources.size(); ++i)
    if (resources[i].file.empty()) out << "constexpr char kText" << i << "[] = " << cString(resources[i].text) << ";\n";
  out << "\nconst CeResourceEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const auto& r = resources[i];
    out << "    {CeResourceKind(" << r.kind << "), " << r.id << ", "
        << (r.name.empty() ? std::string("nullptr") : cString(r.name)) << ", "
        << (r.typeName.empty() ? std::string("nullptr") : cString(r.typeName)) << ", ";
    if (r.file.empty()) {
      // The size counts the text's bytes without the terminating zero that the array also holds.
      out << "reinterpret_cast<const BYTE*>(kText" << i << "), " << r.text.size() << "},\n";
    } else {
      out << prefix << i << ", " << r.size << "},\n";
    }
  }
  // The explicit extern is needed because a const object at namespace scope otherwise has internal
  // linkage.
  out << "};\n\n}  // namespace\n\n"
      << "extern const CeResourceTable ce_program_resources = {kEntries, " << resources.size() << "};\n";
  return out.str();
}

}  // namespace art
