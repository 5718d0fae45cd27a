/*
 * Both overloads end in one build on a stack buffer, and a length of 0 from the codec skips the
 * port.
 */
#include "command_sender.h"

void CommandSender::send(const LinkMessage& message) const {
  uint8_t frame[FRAME_BUFFER_SIZE];
  const int length = m_codec.build(message, frame);
  if (length > 0) m_env.writeFrame(frame, length);
}

void CommandSender::send(int32_t command, int32_t value) const {
  LinkMessage message;
  BuildLinkMessage(&message, 1, command, value);
  send(message);
}
