#include <algorithm>
#include <cstring>

#include "ce/errors.h"
#include "ce/resource.h"

// Copies at most bufferMax - 1 bytes and always terminates, never splitting a UTF-8
// sequence. With bufferMax 0 the buffer receives a pointer to the resource text
// itself (not terminated), as Win32 does.
int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int bufferMax) {
  const CeResourceEntry* e = id <= 0xFFFF ? CeFindResource(CE_RES_STRING, MAKEINTRESOURCE(id)) : nullptr;
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const char* text = reinterpret_cast<const char*>(e->data);
  size_t length = e->size;
  if (length && !text[length - 1]) length = strnlen(text, length);
  if (!buffer || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bufferMax == 0) {
    std::memcpy(buffer, &text, sizeof text);
    return int(length);
  }
  size_t n = std::min(length, size_t(bufferMax - 1));
  while (n < length && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return int(n);
}
