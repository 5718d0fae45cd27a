/*
 * Drives the update screen's state machine by hand, with a recording host in place of the window,
 * the card and the worker thread. Touches and timer ticks go in as direct calls, and the reports
 * of the copy and of the OS library are fed to OnCopyProgress and OnOsUpdate. What comes out is
 * read from the host's counters, timers and log. A copy job is chosen by a press and a release,
 * then waits for a timer before its worker starts, so byte reports belong after startJob; the OS
 * update starts with the release.
 */
#include "card_update.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace cardflash;

// Records requests without carrying them out: a started worker is just a counter, so a test must
// send the reports that the worker would have sent.
class FakeHost : public UpdateHost {
 public:
  void Invalidate() override { ++paints; }
  // A key in the map means a running timer. The fake never fires one or drops it by itself, so an
  // entry goes away only when the code under test stops the timer.
  void StartTimer(UINT id, UINT ms) override { timers[id] = ms; }
  void StopTimer(UINT id) override { timers.erase(id); }
  void PlayClick() override { ++clicks; }
  void ExitProgram() override { exited = true; }
  void ShowOnTop() override { onTop = true; }
  void DebugLine(const std::string& line) override { log.push_back(line); }
  // Compares the exact pattern, wildcard included, and finds something unless told otherwise, so
  // an unarranged test sees a card with files on it.
  bool FindsEntry(const std::string& pattern) override { return !empty.count(pattern); }
  uint64_t CountSource(const std::string&, bool) override { return total; }
  void StartCopyWorker() override { ++workers; }
  void StartOsUpdate() override { ++osUpdates; }
  // The numbers are kept even when failure is returned, so a filled `version` shows that the write
  // was tried, not that it worked.
  bool WriteVersionFile(const int32_t (&v)[3]) override {
    version.assign(v, v + 3);
    return versionWritable;
  }
  void SendRestartFrame() override { ++restarts; }

  int paints = 0, clicks = 0, workers = 0, osUpdates = 0, restarts = 0;
  bool exited = false, onTop = false, versionWritable = true;
  std::map<UINT, UINT> timers;
  std::vector<std::string> log;
  std::set<std::string> empty;  // patterns that find nothing
  uint64_t total = 0;
  std::vector<int32_t> version;
};

// The midpoint lies within the button's rectangle, so tests follow the menu table when the layout
// changes.
POINT centre(UpdateItem item) {
  const auto& r = kMenuButtons[item].rect;
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class CardUpdateTest : public ::testing::Test {
 protected:
  CardUpdateTest() : update(host) { update.SetCardPresent(true); }
  // The default release point is off the buttons, so a tap that still selects its item shows that
  // the press decides.
  void tap(UpdateItem item, POINT release = {1, 270}) {
    update.OnTouchDown(centre(item));
    update.OnTouchUp(release);
  }
  // Timer 100 as the window would run it.
  void startJob() {
    // A failed assertion here leaves this helper but not the calling test, which then goes on
    // without a worker.
    ASSERT_TRUE(host.timers.count(TIMER_START_JOB));
    update.OnTimer(TIMER_START_JOB);
  }
  // Declared before `update` because members are built in order of declaration: the host must
  // exist when `update` is constructed from it, and it is destroyed after it.
  FakeHost host;
  CCardUpdate update;
};

TEST_F(CardUpdateTest, TheMenuActsOnWhereTheTouchWentDown) {
  EXPECT_EQ(update.Frame().background, IDB_MENU_BG);
  EXPECT_EQ(update.Frame().picture, -1) << "nothing is selected at first";
  update.OnTouchDown(centre(APPS));
  EXPECT_EQ(host.clicks, 1);
  EXPECT_EQ(update.Frame().picture, kMenuButtons[APPS].pressed);
  update.OnTouchUp({1, 270});  // lifted outside every button
  EXPECT_EQ(update.State(), PROGRESS);
  EXPECT_EQ(update.Frame().background, IDB_PROGRESS_APPS_BG);
  EXPECT_EQ(update.Job().source, APPS_SOURCE);
  startJob();
  EXPECT_EQ(host.workers, 1);
  EXPECT_EQ(host.log.front(), "Start Software Update \n");
  // The handler has to stop its own timer, since a repeating one would start a second worker on
  // the next tick.
  EXPECT_FALSE(host.timers.count(TIMER_START_JOB));
}

TEST_F(CardUpdateTest, ExitEndsOnReleaseAndOtherStatesIgnoreTouches) {
  update.OnTouchDown(centre(EXIT));
  EXPECT_FALSE(host.exited);
  // The release falls on another button and still exits, because the press chose the item.
  update.OnTouchUp(centre(APPS));
  EXPECT_TRUE(host.exited);

  FakeHost other;
  CCardUpdate busy(other);
  busy.SetCardPresent(true);
  busy.OnTouchDown(centre(MAPS));
  busy.OnTouchUp(centre(MAPS));
  ASSERT_EQ(busy.State(), PROGRESS);
  busy.OnTouchDown(centre(EXIT));
  busy.OnTouchUp(centre(EXIT));
  EXPECT_FALSE(other.exited);
  // The one click belongs to the press on MAPS; the press on EXIT during the job is ignored
  // without a sound.
  EXPECT_EQ(other.clicks, 1);
}

TEST_F(CardUpdateTest, EachItemSetsItsJob) {
  // NAVI_PROGRAM leaves the maps out and so must not replace the tree, or the installed maps would
  // go with the old one. MAPS alone accepts files that the package does not list.
  struct Case {
    UpdateItem item;
    const char* source;
    const char* destination;
    bool skipMaps, replaceTree, signedOnly;
    bool deletesDatabase;
  } cases[] = {
      {APPS, APPS_SOURCE, APPS_DESTINATION, false, true, true, false},
      {NAVI_FULL, NAVI_SOURCE, NAVI_DESTINATION, false, true, true, true},
      {NAVI_PROGRAM, NAVI_SOURCE, NAVI_DESTINATION, true, false, true, true},
      {MAPS, MAPS_SOURCE, MAPS_DESTINATION, false, true, false, false},
  };
  for (const auto& c : cases) {
    // Each row needs a fresh screen, because the menu takes no touches once a job is in progress.
    FakeHost h;
    CCardUpdate u(h);
    u.SetCardPresent(true);
    u.OnTouchDown(centre(c.item));
    u.OnTouchUp(centre(c.item));
    ASSERT_EQ(u.State(), PROGRESS) << c.item;
    EXPECT_EQ(u.Frame().background, c.item == APPS ? IDB_PROGRESS_APPS_BG : IDB_PROGRESS_NAVI_BG);
    EXPECT_EQ(u.Job().source, c.source);
    EXPECT_EQ(u.Job().destination, c.destination);
    EXPECT_EQ(u.Job().skipMaps, c.skipMaps) << c.item;
    EXPECT_EQ(u.Job().replaceTree, c.replaceTree) << c.item;
    EXPECT_EQ(u.Job().signedOnly, c.signedOnly) << c.item;
    EXPECT_EQ(u.Job().deleteAfter == NAVI_DATABASE, c.deletesDatabase) << c.item;
    // A timer that was never started would be inserted here as 0 and fail the comparison too.
    EXPECT_EQ(h.timers[TIMER_START_JOB], 10u);
  }
}

TEST_F(CardUpdateTest, NoCardAndNoFilesReturnToTheMenuAfterASecond) {
  update.SetCardPresent(false);
  tap(APPS);
  EXPECT_EQ(update.State(), NO_CARD);
  EXPECT_EQ(update.Frame().background, IDB_NO_CARD_BG);
  EXPECT_EQ(host.timers[TIMER_BACK_TO_MENU], 1000u);
  update.OnTimer(TIMER_BACK_TO_MENU);
  EXPECT_EQ(update.State(), MENU);

  update.SetCardPresent(true);
  // The card is present but its map folder is empty, which leads to a result screen and not to
  // NO_CARD.
  host.empty = {std::string(MAPS_SOURCE) + "\\*.*"};
  tap(MAPS);
  EXPECT_EQ(update.State(), RESULT);
  EXPECT_EQ(update.Frame().picture, kResults[RESULT_NO_SOURCE].picture);
  EXPECT_EQ(host.timers[TIMER_BACK_TO_MENU], 1000u);
  update.OnTimer(TIMER_BACK_TO_MENU);
  EXPECT_EQ(update.State(), MENU);
  EXPECT_EQ(host.workers, 0);

  host.empty = {std::string(NAVI_SOURCE) + "\\*.exe"};
  tap(NAVI_FULL);
  EXPECT_EQ(update.Result(), RESULT_NO_SOURCE) << "NAVI_FULL needs a program on the card";
}

TEST_F(CardUpdateTest, ByteProgressStopsAt99UntilTheJobCompletes) {
  // One chunk of 1,000,000 out of 2,500,000 gives 40. All three chunks would give 100, but the bar
  // is held at 99 because the install still follows the copy.
  host.total = 2'500'000;
  tap(APPS);
  startJob();
  update.OnCopyProgress(COPY_JOB_START, 0);
  EXPECT_EQ(update.Progress(), 0);
  update.OnCopyProgress(COPY_CHUNK_WRITTEN, 1'000'000);
  EXPECT_EQ(update.Progress(), 40);
  EXPECT_EQ(update.Frame().progress, 40);
  update.OnCopyProgress(COPY_CHUNK_WRITTEN, 1'000'000);
  update.OnCopyProgress(COPY_CHUNK_WRITTEN, 500'000);
  EXPECT_EQ(update.Progress(), 99);
  EXPECT_EQ(update.State(), PROGRESS);
  EXPECT_EQ(host.restarts, 0);
  update.OnCopyProgress(COPY_JOB_COMPLETE, 0);
  EXPECT_EQ(update.Progress(), 100);
  EXPECT_EQ(update.State(), RESULT);
  EXPECT_EQ(update.Frame().picture, kResults[RESULT_DONE].picture);
  EXPECT_EQ(host.version, (std::vector<int32_t>{0, 9, 23}));
  EXPECT_EQ(host.restarts, 1);
}

TEST_F(CardUpdateTest, CopiedBytesBeyondFourGigabytesKeepCounting) {
  // 3,000 chunks make 3,000,000,000 of 6,000,000,000 bytes, which is 50 percent. The total does
  // not fit in 32 bits and the sum does not fit in a signed 32-bit number, so the arithmetic has
  // to be 64 bits wide.
  host.total = 6'000'000'000ull;
  tap(MAPS);
  startJob();
  for (int i = 0; i < 3000; ++i) update.OnCopyProgress(COPY_CHUNK_WRITTEN, 1'000'000);
  EXPECT_EQ(update.Progress(), 50);
}

TEST_F(CardUpdateTest, AnEmptyJobMovesOnlyOnCompletion) {
  // With a total of 0 a percentage would divide by zero, so the bar stays at 0 even when bytes are
  // reported.
  host.total = 0;
  tap(APPS);
  startJob();
  update.OnCopyProgress(COPY_JOB_START, 0);
  update.OnCopyProgress(COPY_CHUNK_WRITTEN, 5);
  EXPECT_EQ(update.Progress(), 0);
  host.versionWritable = false;
  update.OnCopyProgress(COPY_JOB_COMPLETE, 0);
  EXPECT_EQ(update.Progress(), 100);
  // Entry 0 is the line logged when the job started.
  EXPECT_EQ(host.log[1], "swver.dat create file failed!\r\n");
  EXPECT_EQ(host.restarts, 1) << "the restart follows anyway";
}

TEST_F(CardUpdateTest, AFailedJobShowsNoDataAndNeitherWritesNorRestarts) {
  host.total = 100;
  tap(APPS);
  startJob();
  update.OnCopyProgress(COPY_JOB_START, 0);
  update.OnCopyProgress(COPY_CHUNK_WRITTEN, 50);
  update.OnCopyProgress(COPY_JOB_FAILED, 0);
  EXPECT_EQ(update.State(), RESULT);
  EXPECT_EQ(update.Result(), RESULT_NO_SOURCE);
  // Since the fake stores the numbers before it answers, an empty vector proves that no write was
  // tried.
  EXPECT_TRUE(host.version.empty());
  EXPECT_EQ(host.restarts, 0);
  update.OnTimer(TIMER_BACK_TO_MENU);
  EXPECT_EQ(update.State(), MENU);
}

TEST_F(CardUpdateTest, TheOsUpdateCreepsTo96AndEndsAsTheLibrarySays) {
  tap(OS);
  EXPECT_EQ(update.State(), PROGRESS);
  EXPECT_EQ(update.Frame().background, IDB_PROGRESS_OS_BG);
  EXPECT_EQ(update.Progress(), 0);
  EXPECT_EQ(host.osUpdates, 1);
  update.OnOsUpdate(OSUP_STARTED);
  EXPECT_TRUE(host.onTop);
  EXPECT_EQ(host.timers[TIMER_OS_PULSE], 220u);
  // A tick adds one, so 96 ticks reach the limit and the other 104 change nothing; the last steps
  // wait for the library's report.
  for (int i = 0; i < 200; ++i) update.OnTimer(TIMER_OS_PULSE);
  EXPECT_EQ(update.Progress(), 96);
  EXPECT_EQ(update.State(), PROGRESS);
  update.OnOsUpdate(OSUP_INSTALLED);
  EXPECT_FALSE(host.timers.count(TIMER_OS_PULSE));
  EXPECT_EQ(update.Result(), RESULT_DONE);
  // Here the restart waits for a timer of two seconds, whereas a finished copy job asks for it at
  // once.
  EXPECT_EQ(host.timers[TIMER_RESTART], 2000u);
  EXPECT_EQ(host.restarts, 0);
  update.OnTimer(TIMER_RESTART);
  EXPECT_EQ(host.restarts, 1);

  struct Case {
    WPARAM report;
    ResultKind result;
    // False means that the error screen stays up, with no timer to leave it.
    bool backToMenu;
  } ends[] = {{OSUP_CURRENT, RESULT_CURRENT, true}, {OSUP_ERROR, RESULT_OS_ERROR, false}};
  for (const auto& c : ends) {
    FakeHost h;
    CCardUpdate u(h);
    u.SetCardPresent(true);
    u.OnTouchDown(centre(OS));
    u.OnTouchUp(centre(OS));
    u.OnOsUpdate(OSUP_STARTED);
    u.OnTimer(TIMER_OS_PULSE);
    u.OnOsUpdate(c.report);
    EXPECT_EQ(u.Result(), c.result);
    EXPECT_FALSE(h.timers.count(TIMER_OS_PULSE)) << "the pulse ends with the library";
    EXPECT_EQ(h.timers.count(TIMER_BACK_TO_MENU) == 1, c.backToMenu);
    if (c.report == OSUP_ERROR) {
      // The single tick before the error brought the bar to 1, and the error leaves it there.
      EXPECT_EQ(u.Progress(), 1);
    }
    EXPECT_EQ(h.restarts, 0);
  }
}

}  // namespace
