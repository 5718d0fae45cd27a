/*
 * Brings the radio up and down and sends its commands. Start opens the queues and registers the
 * radio before it sends the first commands, while Close gives up the command queue and the
 * registration and then ends the process. Effects on the system go through m_host; the two free
 * functions at the end just turn bytes or text into a value.
 */
#include "radio.h"

#include "linkmsg/app_table.h"
#include "linkmsg/osd_items.h"

namespace {
constexpr int QUEUE_OPEN_ATTEMPTS = 5;
constexpr int READER_CHECKS = 10;
constexpr DWORD READER_CHECK_PAUSE_MS = 50;
constexpr UINT POLL_PERIOD_MS = 500;
constexpr UINT RDS_POLL_PERIOD_MS = 800;
constexpr size_t TIME_SYSTEM_READ_SIZE = 10;
constexpr const char* QUEUE_FAIL_LINE = "[ZEL_RADIO] OnCreate : create command queue fail\r\n";
}  // namespace

void CRadio::SendCommand(int32_t command, int32_t value, const uint8_t* data, int count) {
  LinkMessage record{};
  if (data && count > 0)
    BuildLinkMessage(&record, APP_RADIO, command, value, data, count);
  else
    BuildLinkMessage(&record, APP_RADIO, command, value);
  // The result of the write is dropped, so a caller does not learn that a command went nowhere.
  m_host.WriteCommand(record);
}

// A failed attempt is logged; the window is closed only when every attempt failed,
// since a destroy posted for an attempt that a later one made good would close a
// radio that works.
bool CRadio::openChannels() {
  bool open = true;
  for (auto attempt : {&RadioHost::OpenCommandQueue, &RadioHost::OpenOwnQueue}) {
    bool opened = false;
    for (int i = 0; i < QUEUE_OPEN_ATTEMPTS && !opened; ++i) {
      opened = (m_host.*attempt)();
      if (!opened) m_host.DebugLine(QUEUE_FAIL_LINE);
    }
    if (!opened) {
      m_host.DestroySelf();
      open = false;
    }
  }
  return open;
}

void CRadio::Start() {
  m_host.StartTimer(TIMER_RDS_POLL, RDS_POLL_PERIOD_MS);
  openChannels();
  m_host.RegisterRadio();

  SendCommand(LINK_CMD_INFO_QUERY);
  m_host.StartTimer(TIMER_INFO_POLL, POLL_PERIOD_MS);
  SendCommand(LINK_CMD_APP_OPEN);
  SendCommand(LINK_CMD_AUDIO, 15);
  m_host.StartTimer(TIMER_CONFIG_POLL, POLL_PERIOD_MS);
  SendCommand(LINK_CMD_AUDIO_QUERY);
  m_host.StartTimer(TIMER_AUDIO_POLL, POLL_PERIOD_MS);
  SendCommand(LINK_CMD_SOURCE_ON);
  SendCommand(LINK_CMD_CLOCK);

  readClockFormat();
  m_iHomeMessage = m_host.RegisterMessage("gotoZelMenuHome");
  if (HWND osd = m_host.FindWindowByClass(OSD_WINDOW_CLASS)) m_host.Send(osd, UM_CLOSEOSD, 0, 0);
  m_tuner.m_bStereo = false;
}

void CRadio::Close() {
  m_host.CloseCommandQueue();
  m_host.UnregisterRadio(m_tuner.m_bUserClose);
  // All ten passes run, so closing takes about half a second or more; each pass that finds the
  // reader alive unregisters again.
  for (int pass = 0; pass < READER_CHECKS; ++pass) {
    if (m_host.ReaderAlive()) {
      m_host.DebugLine("[RADIO] response queue still active \r\n");
      m_host.UnregisterRadio(m_tuner.m_bUserClose);
    }
    m_host.Pause(READER_CHECK_PAUSE_MS);
  }
  m_host.EndProcess(-1);
}

void CRadio::readClockFormat() {
  // Asking for more than four bytes lets a longer file show its size, so that it is rejected and
  // not judged by its first characters.
  const auto content = m_host.ReadFileStart(TIME_SYSTEM_PATH, TIME_SYSTEM_READ_SIZE + 1);
  m_controls.m_b24Hour = content && HourFormatIs24(*content);
}

bool HourFormatIs24(const std::vector<uint8_t>& content) {
  if (content.size() != 2 && content.size() != 4) return false;
  std::u16string text;
  // Units are low byte first: 31 00 is "1" and gives true, while 30 00 00 00 ends at the zero unit
  // as "0" and gives false.
  for (size_t i = 0; i + 1 < content.size(); i += 2) {
    const auto unit = static_cast<char16_t>(content[i] | content[i + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return text != u"0";
}

std::string StationLabel(const std::string& text) {
  std::string escaped;
  // In an all-blank text nothing is found, and npos + 1 wraps to 0, which leaves an empty label.
  // "R&B " becomes "R&&B".
  for (char c : text.substr(0, text.find_last_not_of(' ') + 1)) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}
