/*
 * Sorts received frames by group and sub-type, keeps the status mirror current and decides whether
 * the current application gets the frame. dispatch() validates the frame, copies it into the
 * record and hands the record to one handler, whose result it returns. The handlers compare the
 * frame with m_mirror, act on a difference and store the new value; while a baseline flag is
 * unset, the next frame of its kind fills the mirror first. m_flags carries state from one handler
 * to another, such as the foreground class and whether a volume item is up, so the order of frames
 * matters.
 */
#include "dispatcher.h"

#include <algorithm>
#include <cstring>

#include "ce/window.h"
#include "linkmsg/firmware_version.h"
#include "linkmsg/link_frame.h"
#include "linkmsg/osd_items.h"

namespace {

bool isOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}
bool discOrAux(uint8_t source) { return source == SOURCE_DISC || source == SOURCE_AUX; }
bool ownMediaOrRadio(uint8_t source) { return source == SOURCE_OWN_MEDIA || source == SOURCE_RADIO; }

// Compares the whole byte, not single bits: 0x20 gives OSD_ROCK, but 0x30 falls to OSD_DSPOFF.
int presetItem(uint8_t preset) {
  switch (preset) {
    case 0x10:
      return OSD_POP;
    case 0x20:
      return OSD_ROCK;
    case 0x40:
      return OSD_CLASSIC;
    case 0x80:
      return OSD_FLAT;
    default:
      return OSD_DSPOFF;
  }
}
}  // namespace

int Dispatcher::classifyForeground() {
  m_flags.foreground = ClassifyWindowClass(m_env.foregroundClass());
  return m_flags.foreground;
}

void Dispatcher::copyToShell(const LinkMessage& m) {
  if (LinkWriter* shell = m_registry.findChannel(APP_HOMESHELL)) shell->write(m);
}

bool Dispatcher::osdWindowExists() {
  // Looked up once per dispatch, and only by frames that may need it.
  if (!m_osdLookedUp) {
    m_osdWindow = m_env.findOsdWindow();
    m_osdLookedUp = true;
  }
  return m_osdWindow;
}

void Dispatcher::show(int item, int value) {
  if (osdWindowExists()) m_env.showOsd(item, value);
}

void Dispatcher::close(int item) {
  if (osdWindowExists()) m_env.closeOsd(item);
}

int Dispatcher::dispatch(const uint8_t* frame, int length, LinkMessage& out) {
  // A frame too short for its group and sub-type has nothing to decode.
  if (frame == nullptr || length < LINK_MIN_FRAME || length > LINK_MAX_FRAME || frame[0] != LINK_START_BYTE) return 0;
  m_osdLookedUp = false;
  // Dropping the start byte moves wire byte 3 to data[2], the group, and wire byte 5 to data[4],
  // which byte() calls data byte 0.
  std::memcpy(out.data, frame + 1, static_cast<size_t>(length - 1));
  // The length is fixed whatever the frame's own. Bytes a short frame lacks keep the caller's
  // zeros, so handlers read them as 0.
  out.length = LINK_FRAME_LENGTH;

  const uint8_t group = out.data[2];
  const uint8_t subType = out.data[3];
  if (group == LINK_GROUP_SYSTEM) {
    switch (subType) {
      case 0:
        return sourceReport(out);
      case 1:
        return audioStatus(out);
      case 5:
        if (byte(out, 0) & 0x40) copyToShell(out);
        return 1;
      case 7:
        return tiltStep(out);
      case 8:
        return secondZone(out);
      case 9:
        return firmwareVersion(out);
      default:
        return 1;
    }
  }
  if (group == LINK_GROUP_TUNER) {
    if (subType == 0) return tunerStatus(out);
    if (subType == 3) return identification(out);
    // Refreshes m_flags.foreground, which tiltStep() and secondZone() read without classifying the
    // window themselves.
    classifyForeground();
    return 1;
  }
  if (group == LINK_GROUP_KEYS && subType == LINK_SUB_KEY) return key(out);
  return 1;
}

// A repeated source returns 1 and only raises or starts its program. A new source closes outdated
// items, starts the program and returns 0, so that frame is not forwarded.
int Dispatcher::sourceReport(const LinkMessage& m) {
  const uint8_t source = byte(m, 0);
  copyToShell(m);
  const uint8_t previous = m_registry.currentSource();
  if (source == previous) {
    if (source != SOURCE_OWN_MEDIA) {
      for (const AppEntry& entry : kAppTable) {
        if (entry.sourceMask != source) continue;
        if (HWND window = m_env.findWindow(entry.windowClass))
          m_env.bringToForeground(window);
        else
          m_control.startSourceProgram(source);
      }
    }
    return 1;
  }
  m_flags.sourceChanged = true;
  if (m_mirror.mute) {
    close(OSD_MUTE);
    m_mirror.mute = false;
  }
  // Unlike plain mute, this state and dualMute survive a change to own media or radio.
  if (m_mirror.telMute && !ownMediaOrRadio(source)) {
    close(OSD_TELMUTE);
    m_mirror.telMute = false;
  }
  if (m_mirror.dualMute && !ownMediaOrRadio(source)) {
    close(OSD_DUALMUTE);
    m_mirror.dualMute = false;
  }
  if (m_flags.volumeShown) {
    close(0);
    m_flags.volumeShown = false;
  } else if (source != SOURCE_OWN_MEDIA) {
    close(0);
  }
  // tunerStatus() and secondZone() skip their comparisons while disc or aux is in front, so the
  // mirror may be stale afterwards. Clearing the baselines makes the next frames refill it instead
  // of reporting old differences.
  if (discOrAux(previous)) {
    m_mirror.mute = m_mirror.telMute = m_mirror.dualMute = false;
    m_flags.secondZoneBaseline = m_flags.audioBaseline = m_flags.statusBaseline = false;
  }
  // The source is stored only when the start succeeds; otherwise the next report of it counts as a
  // change again and retries the start.
  if (m_control.startSourceProgram(source)) m_registry.setCurrentSource(source);
  return 0;
}

int Dispatcher::audioStatus(const LinkMessage& m) {
  const int foreground = classifyForeground();
  const uint8_t preset = byte(m, 0), volume = byte(m, 1), audio6 = byte(m, 6), volume2 = byte(m, 7);
  const bool loudness = byte(m, 8) & 0x08, subwoofer = byte(m, 8) & 0x04;
  if (!m_flags.audioBaseline) {
    m_mirror.soundPreset = preset;
    m_mirror.volume = volume;
    m_mirror.audioByte6 = audio6;
    m_mirror.volume2 = volume2;
    m_mirror.loudness = loudness;
    m_mirror.subwoofer = subwoofer;
    m_flags.audioBaseline = true;
  }
  // While quiet, changes are stored but not shown.
  const bool quiet = !m_flags.osdEnabled || isOneOf(foreground, {APP_RADIO, APP_DISC, APP_AUX});
  if (preset != m_mirror.soundPreset) {
    m_mirror.soundPreset = preset;
    // Leaves before the volume is compared. If preset and volume change in one frame, the mirror
    // keeps the old volume and the next frame finds that difference.
    if (quiet) return 1;
    show(presetItem(preset));
  }
  const uint8_t source = m_registry.currentSource();
  // Like every item but the second-zone volume, these wait for the start-up grace.
  if (ownMediaOrRadio(source)) {
    // One frame handles one of the two: if both change, the subwoofer difference stays in the
    // mirror for the next frame.
    if (loudness != m_mirror.loudness) {
      m_mirror.loudness = loudness;
      if (m_flags.osdEnabled) loudness ? show(OSD_LOUD) : close(0);
    } else if (subwoofer != m_mirror.subwoofer) {
      m_mirror.subwoofer = subwoofer;
      if (m_flags.osdEnabled) subwoofer ? show(OSD_SW) : close(0);
    }
  }
  // 0 and 50 pass even when unchanged, so every such frame that gets here shows the item again
  // unless the return below applies.
  if (volume != m_mirror.volume || volume == 0 || volume == 50) {
    m_mirror.volume = volume;
    if (quiet || foreground == APP_MUSIC) return 1;
    m_flags.volumeShown = true;
    show(OSD_VOLUME, volume);
  }
  // volume2 is stored only under own media, so a change under another source is noticed after
  // switching back.
  if ((volume2 != m_mirror.volume2 || volume2 == 0 || volume2 == 50) && source == SOURCE_OWN_MEDIA) {
    m_mirror.volume2 = volume2;
    if (quiet) return 1;
    if (foreground != APP_MUSIC) {
      m_flags.volumeShown = true;
      show(OSD_VOLUME, volume2);
    }
  }
  m_mirror.audioByte6 = audio6;
  return 1;
}

int Dispatcher::tiltStep(const LinkMessage& m) {
  if (m_flags.versionFlag && m_flags.osdEnabled && !isOneOf(m_flags.foreground, {APP_DISC, APP_AUX})) {
    // Byte 2 gives step 3 and OSD_TILT0 + 3; from byte 6 on the step exceeds 6 and plain OSD_TILT0
    // is shown.
    const int step = byte(m, 0) + 1;
    m_mirror.tiltStep = step;
    show(step >= 1 && step <= 6 ? OSD_TILT0 + step : OSD_TILT0);
  }
  return 1;
}

int Dispatcher::secondZone(const LinkMessage& m) {
  if (isOneOf(m_flags.foreground, {APP_DISC, APP_AUX})) return 1;
  const uint8_t volume = byte(m, 1);
  if (!m_flags.secondZoneBaseline) {
    m_mirror.secondZoneVolume = volume;
    m_flags.secondZoneBaseline = true;
  }
  // zoneMode comes from tunerStatus(). While it is off the mirror keeps the old volume, so a
  // change made meanwhile is shown once it is on.
  if (m_mirror.zoneMode && volume != m_mirror.secondZoneVolume) {
    m_mirror.secondZoneVolume = volume;
    m_flags.volumeShown = true;
    if (m_mirror.dualMute) {
      m_mirror.dualMute = false;
      close(OSD_DUALMUTE);
    }
    if (!m_flags.variant) show(OSD_VOLUME, volume);
  }
  return 1;
}

int Dispatcher::firmwareVersion(const LinkMessage& m) {
  const std::string version = FormatFirmwareVersion(static_cast<char>(byte(m, 0)), static_cast<char>(byte(m, 1)),
                                                    static_cast<char>(byte(m, 2)));
  m_flags.versionReceived = true;
  // Selects where the tilt item comes from: tiltStep() when set, data byte 12 in tunerStatus()
  // when not.
  m_flags.versionFlag = version == FIRMWARE_WITH_TILT_FRAME;
  return 1;
}

int Dispatcher::identification(const LinkMessage& m) {
  classifyForeground();
  // Only the first identification frame can set the variant; later ones are ignored.
  if (!m_flags.identificationSeen) {
    if (byte(m, 6) == '1') m_flags.variant = true;
    m_flags.identificationSeen = true;
  }
  return 1;
}

int Dispatcher::tunerStatus(const LinkMessage& m) {
  const int foreground = classifyForeground();
  const int pausedFlag = m_control.mp3Paused() ? 1 : 0;
  if (pausedFlag != (byte(m, 10) & 0x02)) m_control.sendMp3Command();

  const bool panelWarning = byte(m, 9) & 0x20;
  // Comes before the general disc and aux return, so the flag follows the frame even when nothing
  // may be shown.
  if (panelWarning != m_flags.panelWarning) {
    m_flags.panelWarning = panelWarning;
    if (isOneOf(foreground, {APP_DISC, APP_AUX})) return 1;
    if (m_flags.osdEnabled) panelWarning ? show(OSD_LCDWARN) : close(0);
  }
  if (isOneOf(foreground, {APP_DISC, APP_AUX})) return 1;

  // Starts as a copy because the frame carries only some fields; volumes and preset must survive
  // when the whole record is written back below.
  StatusMirror now = m_mirror;
  now.mute = byte(m, 0) & 0x01;
  now.pty = byte(m, 1) & 0x01;
  now.ta = byte(m, 1) & 0x08;
  now.status12 = byte(m, 1) & 0x04;
  now.eon = byte(m, 2) & 0x80;
  now.tp = byte(m, 3) & 0x40;
  now.not35 = !(byte(m, 3) & 0x20);
  now.telMute = byte(m, 8) & 0x04;
  now.dualZone = byte(m, 10) & 0x20;
  now.zoneMode = byte(m, 10) & 0x10;
  now.tiltStep = !m_flags.versionFlag && byte(m, 12) <= 7 ? byte(m, 12) + 1 : 0;
  now.dualMute = byte(m, 13) & 0x80;

  if (now.telMute && m_flags.sourceChanged) {
    if (m_flags.osdEnabled) show(OSD_CLEAR);
    // Cleared even before the display is enabled, so a source change leads to at most one
    // OSD_CLEAR.
    m_flags.sourceChanged = false;
  }
  if (!m_flags.statusBaseline) {
    // With versionFlag set the new record holds step 0, so the step stored by tiltStep() is
    // carried over.
    if (m_flags.versionFlag) now.tiltStep = m_mirror.tiltStep;
    // The mirror now equals the frame, so no branch of the chain below applies.
    m_mirror = now;
    m_flags.statusBaseline = true;
  }

  const bool act = m_flags.osdEnabled && osdWindowExists();
  const bool radioInFront = foreground == APP_RADIO;
  StatusMirror& was = m_mirror;
  // The chain handles at most one difference per frame, in order of priority. Fields not reached
  // keep their old mirror value: if pty and mute change together, this frame handles pty and the
  // next one mute, provided the bit still differs.
  if (now.status12 != was.status12) {
    was.status12 = now.status12;
  } else if (now.pty != was.pty) {
    was.pty = now.pty;
    if (act && !radioInFront) show(OSD_PTY);
  } else if (now.eon != was.eon) {
    was.eon = now.eon;
    if (act && !radioInFront) show(OSD_EON);
  } else if (now.ta != was.ta) {
    was.ta = now.ta;
    if (act && !radioInFront) show(OSD_TA);
  } else if (now.tp != was.tp) {
    was.tp = now.tp;
    if (act && !radioInFront) show(OSD_TP);
  } else if (now.not35 != was.not35) {
    was.not35 = now.not35;
  } else if (now.dualZone != was.dualZone || now.zoneMode != was.zoneMode) {
    was.dualZone = now.dualZone;
    was.zoneMode = now.zoneMode;
    if (act && !radioInFront) {
      if (now.dualZone) {
        if (was.mute) {
          close(OSD_MUTE);
          // With the mirror cleared, a mute bit that is still set counts as a new change once
          // zoneMode is off.
          was.mute = false;
        }
        show(m_flags.variant ? OSD_DZON : now.zoneMode ? OSD_DDZ : OSD_CDZ);
      } else {
        show(OSD_DZOFF);
      }
    }
  } else if (!now.zoneMode && now.mute != was.mute) {
    was.mute = now.mute;
    if (act) {
      if (now.mute) {
        show(OSD_MUTE);
        // A volume item shown during mute sets this again, and the end of mute then leaves the
        // display alone instead of closing that item.
        m_flags.volumeShown = false;
      } else if (!m_flags.volumeShown) {
        close(OSD_MUTE);
      }
    }
  } else if (now.telMute != was.telMute) {
    was.telMute = now.telMute;
    if (act) now.telMute ? show(OSD_TELMUTE) : close(OSD_TELMUTE);
  } else if (now.tiltStep != was.tiltStep) {
    was.tiltStep = now.tiltStep;
    // Step k + 1 for byte k shows TILT k - 1.
    const int item = 8 + now.tiltStep;
    // Byte 0 gives item 9 and a byte above 7 gives item 8; both lie below OSD_TILT0, so nothing is
    // shown.
    if (act && !m_flags.versionFlag && item >= OSD_TILT0 && item <= OSD_TILT0 + 7) show(item);
  } else if (now.dualMute != was.dualMute) {
    was.dualMute = now.dualMute;
    // Like every action, this one waits for the display: until then the frame is
    // forwarded whatever the source.
    if (!m_flags.versionFlag && act) {
      // The mirror is already updated, so only the frame that brings the change is withheld, not
      // those after it.
      if (discOrAux(m_registry.currentSource())) return 0;
      if (now.dualMute) {
        show(OSD_DUALMUTE);
        m_flags.volumeShown = false;
      } else {
        close(OSD_DUALMUTE);
      }
    }
  }
  return 1;
}

int Dispatcher::key(const LinkMessage& m) {
  const uint8_t code = byte(m, 0);
  // Under the radio source this key is dropped: neither copied to the home shell nor forwarded.
  if (code == KEY_C9 && m_registry.currentSource() == SOURCE_RADIO) return 0;
  if (code == KEY_AUDIO || code == KEY_C9) {
    copyToShell(m);
    return 0;
  }
  const AppId inFront = ClassifyWindowClass(m_env.foregroundClass());
  if (inFront == APP_NAVIGATION || inFront == APP_HOMESHELL) {
    // The key goes to the home shell as a key press even when navigation is in front; returning 0
    // keeps the current application from receiving it too.
    m_env.postToClass(HOMESHELL_WINDOW_CLASS, WM_KEYDOWN, code, 0);
    return 0;
  }
  return 1;
}
