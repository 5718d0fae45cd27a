// The rules that turn frames into status pictures. Of the flags of a tuner status
// only the first that changed is remembered and acted on; later frames find the rest.
#include "disc_screen.h"
#include "linkmsg/app_table.h"
#include "linkmsg/firmware_version.h"
#include "linkmsg/osd_items.h"
#include "status_table.h"

namespace disc {

namespace {
constexpr int KEY_HOME = 195;
constexpr int KEY_NAVIGATION = 198;
constexpr int KEY_CLOSE = 199;
constexpr int MAX_VOLUME = 50;
constexpr int MAX_TILT_BYTE = 7;
constexpr int NEW_FIRMWARE_TILT_STEPS = 5;
constexpr size_t DZ_MARK_CHARACTER = 6;

bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }

// The preset comes as a single set bit, so 32 gives STATUS_ROCK; 0 and unlisted values count as
// DSP off.
int presetStatus(int preset) {
  switch (preset) {
    case 8:
      return STATUS_LOUD;
    case 16:
      return STATUS_POP;
    case 32:
      return STATUS_ROCK;
    case 64:
      return STATUS_CLASSIC;
    case 128:
      return STATUS_FLAT;
    default:
      return STATUS_DSP_OFF;
  }
}
}  // namespace

void CDiscScreen::onSourceReport(std::span<const uint8_t> f) {
  if (f[4] != SOURCE_DISC) {
    if (HWND osd = m_host.FindWindowByClass(OSD_WINDOW_CLASS)) m_host.Post(osd, UM_CLOSEOSD, 0, 0);
    return;
  }
  m_link.m_nCurMedium = f[5];
}

// The first frame only sets the values to compare with, except that a volume of 0 or 50 is shown
// on every frame. Later, one difference is handled per frame: with volume 20 remembered, a frame
// with volume 21 and a new preset 32 shows the volume, and an equal frame after it shows
// STATUS_ROCK.
void CDiscScreen::onAudioStatus(std::span<const uint8_t> f) {
  const int preset = f[4];
  const int volume = f[5];
  const int loudness = f[12];
  const bool volumeAtEnd = volume == 0 || volume == MAX_VOLUME;
  if (!m_memory.audioSeen) {
    m_memory.audioSeen = true;
    m_memory.preset = preset;
    m_memory.loudness = loudness;
    m_memory.volume = volume;
    if (volumeAtEnd) showVolume(volume);
    return;
  }
  if (volume != m_memory.volume || volumeAtEnd) {
    showVolume(volume);
    m_memory.volume = volume;
  } else if (preset != m_memory.preset) {
    showWithTimeout(presetStatus(preset));
    m_memory.preset = preset;
  } else if (loudness != m_memory.loudness) {
    m_memory.loudness = loudness;
    hidePicture();
    if (loudness != 0) showWithTimeout(STATUS_LOUD);
  }
}

// Steps 0 to 5 become 1 to 6 and higher ones 0, so step 2 shows STATUS_TILT0 + 3.
void CDiscScreen::onTilt(std::span<const uint8_t> f) {
  if (!m_link.m_bNewFirmware) return;
  const int step = f[4];
  const int n = step <= NEW_FIRMWARE_TILT_STEPS ? step + 1 : 0;
  showWithTimeout(STATUS_TILT0 + n);
  m_memory.flags.tilt = n;
}

// While dDz is off a new value is not even remembered: with 10 stored, a 15 is passed over, and it
// still counts as new in a frame that repeats it once dDz is on.
void CDiscScreen::onSecondZone(std::span<const uint8_t> f) {
  const int value = f[5];
  if (!m_memory.zoneSeen) {
    m_memory.zoneSeen = true;
    m_memory.zoneVolume = value;
    return;
  }
  if (!m_memory.flags.dDz || value == m_memory.zoneVolume) return;
  m_memory.zoneVolume = value;
  if (!m_link.m_bDzText) showVolume(value);
}

// Only an exact match sets m_bNewFirmware; with any other version tilt and dzMute are taken from
// the tuner status.
void CDiscScreen::onFirmware(std::span<const uint8_t> f) {
  const std::string version =
      FormatFirmwareVersion(static_cast<char>(f[4]), static_cast<char>(f[5]), static_cast<char>(f[6]));
  m_link.m_bNewFirmware = version == FIRMWARE_WITH_TILT_FRAME;
  m_link.m_bVersionReceived = true;
}

void CDiscScreen::onIdentification(std::span<const uint8_t> f) {
  m_link.m_bTextReceived = true;
  // The text starts at f[4], so the mark is read from f[10]; a frame too short for it holds 0
  // there and gives false.
  m_link.m_bDzText = f[4 + DZ_MARK_CHARACTER] == '1';
}

void CDiscScreen::onKey(int code) {
  if (code == KEY_HOME || code == KEY_CLOSE) {
    // Windows gives the same message number to every program that registers this name. Without a
    // shell window the viewer still leaves.
    if (HWND shell = m_host.FindWindowByClass(HOMESHELL_WINDOW_CLASS))
      m_host.Post(shell, m_host.RegisteredMessage("gotoZelMenuHome"), 0, 0);
    leave(true, true);
  } else if (code == KEY_NAVIGATION) {
    startNavigation(false);
  }
}

// Values this frame does not supply are copied from memory, so compareFlags sees no change in
// them. With the old firmware an f[16] of 3 gives tilt 4, while 9 keeps the tilt as it was.
StatusFlags CDiscScreen::takeFlags(std::span<const uint8_t> f) const {
  const StatusFlags& before = m_memory.flags;
  StatusFlags now;
  now.mute = bit(f[4], 0);
  now.pty = bit(f[5], 0);
  now.af = bit(f[5], 2);
  now.ta = bit(f[5], 3);
  now.eon = bit(f[6], 7);
  now.tp = bit(f[7], 6);
  now.notStereo = !bit(f[7], 5);
  now.medium = {bit(f[10], 3), bit(f[13], 7), bit(f[12], 1)};
  now.telMute = bit(f[12], 2);
  now.panelWarning = bit(f[13], 5);
  now.naviVoice = bit(f[13], 6) && m_host.FindWindowByTitle(NAVIGATION_WINDOW_CLASS) != nullptr;
  now.dzOn = bit(f[14], 5);
  now.dDz = bit(f[14], 4);
  // Tilt and dual mute travel elsewhere with the new firmware.
  now.tilt = !m_link.m_bNewFirmware && f[16] <= MAX_TILT_BYTE ? f[16] + 1 : before.tilt;
  now.dzMute = m_link.m_bNewFirmware ? before.dzMute : bit(f[17], 7);
  return now;
}

void CDiscScreen::onTunerStatus(std::span<const uint8_t> f) {
  const StatusFlags now = takeFlags(f);
  m_link.m_bNaviVoice = now.naviVoice;

  // m_bTelShown keeps later frames from showing the picture again. Send, unlike Post, returns
  // after the other window has handled the close, so that comes before the picture.
  if (now.telMute && !m_marks.m_bTelShown) {
    if (HWND osd = m_host.FindWindowByClass(OSD_WINDOW_CLASS)) m_host.Send(osd, UM_CLOSEOSD, 0, 0);
    // Only when nothing is up: the overlay refuses a second picture.
    showStatus(STATUS_TEL_MUTE, false);
    m_marks.m_bTelShown = true;
  }
  if (!m_memory.statusSeen) {
    m_memory.statusSeen = true;
    // dzMute is kept out of the first snapshot: if it is already on at the start, compareFlags
    // below still finds false against true and can show it.
    const bool dzMute = m_memory.flags.dzMute;
    m_memory.flags = now;
    m_memory.flags.dzMute = dzMute;
  }
  const bool anyMedium = now.medium[0] || now.medium[1] || now.medium[2];
  if (!anyMedium && m_video.m_bGraceOver) {
    leave(true, false);
    return;
  }
  compareFlags(now, f);

  // The mark lets one frame start the countdown; restarting it with each status could put the
  // video start off again and again.
  if (!m_video.m_bVideoPending) {
    m_video.m_bVideoPending = true;
    m_host.StartTimer(TIMER_VIDEO_START, 1000);
  }
  drivingWarning(f);
}

void CDiscScreen::compareFlags(const StatusFlags& now, std::span<const uint8_t> f) {
  StatusFlags& r = m_memory.flags;
  r.medium = now.medium;
  r.naviVoice = now.naviVoice;
  // Runs after the caller has remembered its flag, so a change during a telephone mute is taken
  // over without a picture. The cycle is built from all four indicators of the frame, and its
  // first picture comes with the first tick, 2 seconds later.
  auto indicatorsChanged = [&] {
    if (now.telMute) return;
    hidePicture();
    m_host.StopTimer(TIMER_INDICATOR_CYCLE);
    buildCycle(now);
    m_host.StartTimer(TIMER_INDICATOR_CYCLE, 2000);
  };

  if (now.mute != r.mute) {
    r.mute = now.mute;
    if (now.mute) {
      if (!r.dDz && !m_marks.m_bPage) showStatus(STATUS_MUTE);
    } else if (!m_marks.m_bPage && !m_marks.m_bVolShown) {
      hidePicture();
      clearMarks();
    }
  } else if (now.af != r.af) {
    r.af = now.af;
    indicatorsChanged();
  } else if (now.eon != r.eon) {
    r.eon = now.eon;
    indicatorsChanged();
  } else if (now.ta != r.ta) {
    r.ta = now.ta;
    indicatorsChanged();
  } else if (now.tp != r.tp) {
    r.tp = now.tp;
    indicatorsChanged();
  } else if (now.pty != r.pty) {
    r.pty = now.pty;
    if (now.pty && !now.telMute) showWithTimeout(STATUS_PTY);
  } else if (now.notStereo != r.notStereo) {
    r.notStereo = now.notStereo;
  } else if (now.dzOn != r.dzOn || now.dDz != r.dDz) {
    r.dzOn = now.dzOn;
    r.dDz = now.dDz;
    if (now.telMute) return;
    if (now.dzOn) {
      showWithTimeout(m_link.m_bDzText ? STATUS_DZ_ON : now.dDz ? STATUS_D_DZ : STATUS_C_DZ);
      // Forgotten so that a dzMute still set counts as new in a later frame.
      r.dzMute = false;
    } else {
      showWithTimeout(STATUS_DZ_OFF);
    }
  } else if (now.telMute != r.telMute) {
    r.telMute = now.telMute;
    if (now.telMute) {
      showStatus(STATUS_TEL_MUTE);
    } else {
      hidePicture();
      clearMarks();
    }
  } else if (now.panelWarning != r.panelWarning) {
    r.panelWarning = now.panelWarning;
    if (now.panelWarning) {
      showWithTimeout(STATUS_PANEL_WARNING);
      // Touches are dropped until onPictureTimeout lifts the block. Set after the call above, as
      // the mark goes with the warning now up.
      m_marks.m_bTouchBlock = true;
    }
  } else if (!m_link.m_bNewFirmware && now.tilt != r.tilt) {
    r.tilt = now.tilt;
    const int status = f[16] + 9;
    if (status >= STATUS_TILT0 && status <= STATUS_TILT0 + 7) showWithTimeout(status);
  } else if (!m_link.m_bNewFirmware && !m_marks.m_bPanel && now.dzMute != r.dzMute) {
    r.dzMute = now.dzMute;
    if (now.dzMute && !m_marks.m_bPage && !m_video.m_bSplash) {
      showStatus(STATUS_DZ_MUTE);
    } else if (!m_marks.m_bPage && !m_marks.m_bVolShown) {
      hidePicture();
      clearMarks();
      restoreStep();
    }
  }
}

// Starts again at index 0 with the active indicators packed in table order: af and ta alone give
// AF, TA and a count of 2.
void CDiscScreen::buildCycle(const StatusFlags& now) {
  m_cycle = {};
  const std::pair<bool, int> indicators[] = {
      {now.af, STATUS_AF}, {now.eon, STATUS_EON}, {now.ta, STATUS_TA}, {now.tp, STATUS_TP}};
  for (const auto& [on, status] : indicators)
    if (on) m_cycle.statuses[static_cast<size_t>(m_cycle.count++)] = status;
}

// Each picture restarts the 5-second timeout, so the next one replaces it before it expires. With
// AF and TA and no new change, AF comes at 2 seconds, TA at 4, and the timeout ends TA at 9. An
// empty cycle goes straight to the timeout.
void CDiscScreen::onCycleTick() {
  if (m_cycle.count == 0) {
    m_host.StopTimer(TIMER_INDICATOR_CYCLE);
    m_host.StartTimer(TIMER_PICTURE_TIMEOUT, 5000);
    return;
  }
  showWithTimeout(m_cycle.statuses[static_cast<size_t>(m_cycle.index)]);
  if (++m_cycle.index >= m_cycle.count) {
    m_host.StopTimer(TIMER_INDICATOR_CYCLE);
    m_cycle.index = 0;
  }
}

// Windows timers repeat, so this one is stopped first. Forgetting dzMute and panelWarning makes
// either count as a change again if a later status still reports it. The mute flag is kept, and
// restoreStep uses it to bring the mute picture back.
void CDiscScreen::onPictureTimeout() {
  m_host.StopTimer(TIMER_PICTURE_TIMEOUT);
  hidePicture();
  m_marks.m_bVolShown = false;
  m_marks.m_bPanel = false;
  m_marks.m_bTelShown = false;
  m_marks.m_bPage = false;
  m_marks.m_bTouchBlock = false;
  m_memory.flags.dzMute = false;
  m_memory.flags.panelWarning = false;
  m_video.m_bDriveWarn = false;
  restoreStep();
}

}  // namespace disc
