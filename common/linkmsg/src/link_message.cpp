/*
 * Fills link records; the short form and the byte form both go through the four-argument one,
 * which clears the whole record first.
 */
#include "linkmsg/link_message.h"

#include <algorithm>
#include <cstring>

void BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command) { BuildLinkMessage(out, sender, command, 0); }

void BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command, int32_t value) {
  std::memset(out, 0, sizeof(*out));
  out->sender = sender;
  out->command = command;
  out->value = value;
}

BOOL BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command, int32_t value, const void* bytes, int count) {
  // Checked before anything is written, so a refused call leaves out as it was.
  if (bytes == nullptr || count < 1) return FALSE;
  BuildLinkMessage(out, sender, command, value);
  // A count of 60 copies 52 bytes and stores 52 as the length.
  const int kept = std::min(count, LINK_DATA_SIZE);
  std::memcpy(out->data, bytes, static_cast<size_t>(kept));
  out->length = kept;
  return TRUE;
}
