// The shell's timers, and how it sends a command word.
#include "home_shell.h"
#include "linkmsg/app_table.h"
#include "shell_constants.h"

// Command 0 stands for nothing to send and leaves no record behind. A null pointer or a count of 0
// or less selects the record form without payload, which is what the plain queries use.
void CHomeShell::SendLinkCommand(int32_t command, int32_t value, const uint8_t* data, int count) {
  if (command == 0) return;
  LinkMessage record;
  if (data && count > 0)
    BuildLinkMessage(&record, APP_HOMESHELL, command, value, data, count);
  else
    BuildLinkMessage(&record, APP_HOMESHELL, command, value);
  // Without a channel the command is dropped silently.
  m_host.WriteCommand(record);
}

void CHomeShell::OnTimer(UINT id) {
  switch (id) {
    // Until the registration is through, an answer would not reach the shell.
    case TIMER_IDENT_POLL:
      // The query goes out again on every tick until the identification is in. Only then is the
      // file written and the poll stopped, so it is written once per poll.
      if (!m_bIdentRcvd) {
        if (!m_bLinkPending) SendLinkCommand(LINK_CMD_INFO_QUERY);
        return;
      }
      WriteIdentFile();
      m_bIdentSaved = true;
      m_host.StopTimer(TIMER_IDENT_POLL);
      return;
    case TIMER_VERSION_POLL:
      if (!m_bVersionRcvd) {
        if (!m_bLinkPending) SendLinkCommand(LINK_CMD_KEY, VERSION_QUERY_KEY);
      } else {
        m_host.StopTimer(TIMER_VERSION_POLL);
      }
      return;
    case TIMER_APP_POLL:
      PollApplications();
      return;
    case TIMER_EXIT_GESTURE:
      // StartTimer takes a period, so a timer meant to fire once has to stop itself here, or it
      // would go on clearing its flag on every later tick.
      m_host.StopTimer(TIMER_EXIT_GESTURE);
      m_abExitSeq.fill(false);
      return;
    case TIMER_INPUT_LOCK:
      m_host.StopTimer(TIMER_INPUT_LOCK);
      m_bInputLock = false;
      return;
    case TIMER_WARNING:
      m_host.StopTimer(TIMER_WARNING);
      m_bWarn = false;
      m_bNoDisc = false;
      m_host.Invalidate();
      return;
    case TIMER_NO_PAINT:
      m_host.StopTimer(TIMER_NO_PAINT);
      m_bNoPaint = false;
      m_host.Invalidate();
      return;
    // Edits older than the tick give way to the running clock.
    case TIMER_DATETIME:
      m_dateTime.m_stEdit = m_host.LocalTime();
      m_host.Invalidate();
      return;
    case TIMER_HOLD_UP_REPEAT:
    case TIMER_HOLD_UP_FIRST:
    case TIMER_HOLD_DOWN_REPEAT:
    case TIMER_HOLD_DOWN_FIRST:
      onHoldTimer(id);
      return;
    case TIMER_BACKLIGHT_HOLD:
      onBacklightHoldTimer();
      return;
    case TIMER_TONE_RESEND:
      onToneResendTimer();
      return;
    case TIMER_UPDATE_LOCK:
      m_host.StopTimer(TIMER_UPDATE_LOCK);
      // startUpdate sets this flag together with the timer and returns at once while it is set.
      // The lock ends by time alone, whether or not a program was launched.
      m_system.m_bUpdateBusy = false;
      return;
  }
}
