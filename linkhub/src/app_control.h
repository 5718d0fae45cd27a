// Starting the program of an audio source and the MP3 pause and play commands.
#pragma once
#include <string_view>

#include "app_registry.h"
#include "command_sender.h"
#include "hub_environment.h"

class AppControl {
 public:
  AppControl(HubEnvironment& environment, AppRegistry& registry, const CommandSender& commands)
      : m_env(environment), m_registry(registry), m_commands(commands) {}

  // Nonzero when the source's program was started (or, for own media, made current).
  bool startSourceProgram(uint8_t sourceMask);
  bool isRunning(std::string_view executable);

  // Sets the paused flag and sends the matching key command.
  void setMp3Paused(bool paused);
  // Sends the key command for the flag as it stands.
  void sendMp3Command() const;
  bool mp3Paused() const { return m_mp3Paused; }

  // The program file of a disc, radio or AV-input source, or null.
  static const char* sourceProgram(uint8_t sourceMask);

 private:
  HubEnvironment& m_env;
  AppRegistry& m_registry;
  const CommandSender& m_commands;
  bool m_mp3Paused = false;
};
