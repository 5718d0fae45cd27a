// Debug output goes to the board log, which tags it with the time and the program.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "ce/system.h"
#include "core/board_call.h"
#include "proto/core_ops.h"

void OutputDebugString(LPCTSTR text) {
  if (!text) return;
  auto* c = ce::Connection::tryGet();
  if (!c) {
    std::fputs(text, stderr);
    return;
  }
  ce::tell<zel::proto::core::DebugOutput>(*c, {text});
}

void CeDebugPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n >= 0) {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    OutputDebugString(text.c_str());
  }
  va_end(args);
}
