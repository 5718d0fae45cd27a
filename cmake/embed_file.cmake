# Writes OUTPUT, a C++ source in which `std::string_view NAMESPACE::FUNCTION()` returns
# the bytes of INPUT (named SHOWN in the source), declared in HEADER. Run at build time
# by zel_embed_files.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Lines of 16 bytes keep the generated file readable in an editor.
string(REPEAT "'[^']+'," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${SHOWN}; edit that file instead.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

namespace {
// The last byte ends the array, so an empty file needs no special case.
constexpr char kBytes[] = {
    ${bytes}'\\0'};
}  // namespace

std::string_view ${FUNCTION}() { return {kBytes, sizeof kBytes - 1}; }

}  // namespace ${NAMESPACE}
")
