// Turns a command word into its frame and writes it to the port.
#pragma once
#include "frame_codec.h"
#include "hub_environment.h"

class CommandSender {
 public:
  explicit CommandSender(HubEnvironment& environment) : m_env(environment) {}
  // A command word the link does not know writes nothing.
  void send(const LinkMessage& message) const;
  void send(int32_t command, int32_t value = 0) const;

 private:
  HubEnvironment& m_env;
  FrameCodec m_codec;
};
