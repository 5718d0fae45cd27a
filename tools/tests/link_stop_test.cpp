/*
 * Runs StopLinkManager against a fake host that counts close requests and records pauses and
 * messages instead of touching real windows. Each table row sets when the fake window goes and
 * what outcome, count, pauses and texts must follow. The loop builds a new fake for each row, so
 * no state carries over.
 */
#include "link_stop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A link manager whose window goes after the given number of close requests (0: it
// never runs, -1: it never goes).
class FakeTool : public LinkStopHost {
 public:
  explicit FakeTool(int closesToGo) : m_iClosesToGo(closesToGo) {}

  HWND FindLinkManager() override { return m_iClosesToGo == 0 ? nullptr : kManager; }
  bool WindowExists(HWND window) override { return window == kManager && !m_bGone; }
  // With 3, two requests leave the window and the third removes it; -1 never equals the count,
  // which starts at 1.
  void SendClose(HWND) override {
    ++closes;
    if (closes == m_iClosesToGo) m_bGone = true;
  }
  void Pause(DWORD ms) override { pauses.push_back(ms); }
  void Tell(const char* text, const char* caption) override {
    // A null caption must not reach std::string, so it is recorded as a visible marker.
    told.push_back(std::string(text) + "|" + (caption ? caption : "(none)"));
  }

  int closes = 0;
  std::vector<DWORD> pauses;
  std::vector<std::string> told;

 private:
  // Only compared, never dereferenced.
  static inline HWND const kManager = reinterpret_cast<HWND>(0x1234);
  int m_iClosesToGo;
  bool m_bGone = false;
};

TEST(LinkStop, Outcomes) {
  struct Case {
    int closesToGo;
    LinkStopOutcome outcome;
    int closes;
    std::vector<DWORD> pauses;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {1, LinkStopOutcome::CLOSED, 1, {100}, {"SPI manager is closed|message"}},
      {3, LinkStopOutcome::CLOSED, 3, {100}, {"SPI manager is closed|message"}},
      {0, LinkStopOutcome::NOT_FOUND, 0, {}, {"cannot find SPI manager|(none)"}},
      {-1, LinkStopOutcome::STILL_RUNNING, 5, {}, {}},
  };
  for (const Case& c : cases) {
    FakeTool tool(c.closesToGo);
    EXPECT_EQ(StopLinkManager(tool), c.outcome) << c.closesToGo;
    EXPECT_EQ(tool.closes, c.closes) << c.closesToGo;
    EXPECT_EQ(tool.pauses, c.pauses) << c.closesToGo;
    EXPECT_EQ(tool.told, c.told) << c.closesToGo;
  }
}

}  // namespace
