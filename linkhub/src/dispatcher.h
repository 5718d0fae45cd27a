// Decodes one received frame: status mirror, on-screen items, source programs, the
// home shell's copies and keys; tells whether the current application gets it.
#pragma once
#include <cstdint>

#include "app_control.h"
#include "app_registry.h"
#include "hub_environment.h"
#include "status_mirror.h"

class Dispatcher {
 public:
  Dispatcher(HubEnvironment& environment, AppRegistry& registry, AppControl& control)
      : m_env(environment), m_registry(registry), m_control(control) {}

  // The caller passes a zeroed record; nonzero means: forward it to the current
  // application. Only the frame's own bytes are copied into data.
  int dispatch(const uint8_t* frame, int length, LinkMessage& out);

  void enableOsd() { m_flags.osdEnabled = true; }
  const StatusMirror& mirror() const { return m_mirror; }
  const DispatchFlags& flags() const { return m_flags; }

 private:
  // Data byte k of the frame in the record (wire byte 5 + k).
  static uint8_t byte(const LinkMessage& m, int k) { return m.data[4 + k]; }
  int classifyForeground();
  void copyToShell(const LinkMessage& m);
  bool osdWindowExists();
  void show(int item, int value = 0);
  void close(int item);

  int sourceReport(const LinkMessage& m);
  int audioStatus(const LinkMessage& m);
  int tiltStep(const LinkMessage& m);
  int secondZone(const LinkMessage& m);
  int firmwareVersion(const LinkMessage& m);
  int identification(const LinkMessage& m);
  int tunerStatus(const LinkMessage& m);
  int key(const LinkMessage& m);

  HubEnvironment& m_env;
  AppRegistry& m_registry;
  AppControl& m_control;
  StatusMirror m_mirror;
  DispatchFlags m_flags;
  bool m_osdLookedUp = false;
  bool m_osdWindow = false;
};
