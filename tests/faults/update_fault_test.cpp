// The card update under faults at random points of each of its five jobs: the card
// pulled, the flash store filled, the update program killed hard. The copy jobs are
// stopped at a chosen step through the flash store's ledger (a chunk of a large file,
// the first write of a file, a step of the swap); the OS job, which writes nothing to
// the store, at a chosen moment of the library's image read. After each fault the
// board restarts and the old installation must boot whole: every program file old or
// new and, where the job swaps a tree, all old or all new; no temporary file left;
// swver.dat old or new. Then the job with the card back completes.
//
// ZEL_FAULT_SEED replays a run; ZEL_UPDATE_FAULT_POINTS sets the points per copy job
// (default 6: each fault and each kind of step twice; the OS job takes two thirds).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "cardflash/layout.h"
#include "fault_scenario.h"
#include "flash_gate.h"

namespace {

namespace fs = std::filesystem;
using namespace fault_scenario;
using cardflash::UpdateItem;
using zel::testing::FlashGate;

enum class Fault { PullCard, FillFlash, Kill };
enum class Step { InLargeFile, BetweenFiles, Swap, Other };
constexpr const char* kFaultNames[] = {"pull the card", "fill the flash", "kill -9"};
constexpr const char* kStepNames[] = {"in a large file", "between files", "in the swap", "elsewhere"};

struct Job {
  const char* name;
  UpdateItem item;
  const char* source;       // below the card
  const char* destination;  // below the flash store; empty for the OS job
  bool staged;              // the tree is swapped in whole
  bool skipMaps;
  bool roomForOneCopy = false;  // the store has room for no second copy: file by file
};
constexpr Job kJobs[] = {
    {"Apps", cardflash::APPS, "__swup__/App", "App", true, false},
    {"AppsInPlace", cardflash::APPS, "__swup__/App", "App", false, false, true},
    {"Os", cardflash::OS, "__osup__", "", false, false},
    {"NaviFull", cardflash::NAVI_FULL, "igo", "IGO", true, false},
    {"NaviProgram", cardflash::NAVI_PROGRAM, "igo", "IGO", false, true},
    {"Maps", cardflash::MAPS, "igo/maps", "IGO/maps", true, false},
};

void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

constexpr uint64_t kChunk = 1'000'000;
constexpr uint64_t kFlashMb = 2048;  // room for a staging copy of the programs, sanitized builds too
constexpr const char* kMarker = "\n#fault-marker#";
constexpr const char* kShellStarted = "started \\ResidentFlash\\App\\ZelHome.exe";
constexpr const char* kShellRecord = "ZelHome.exe: [JMQUEUE]";
constexpr const char* kClick = "cardflash.exe: PlaySound";
// What the OS updater says once it has put an image in place.
constexpr const char* kOsInstalled = "installed, active after the restart";
const std::string kNewVersion("\0\0\0\0\x09\0\0\0\x17\0\0\0", 12);

std::string lowered(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  std::string bytes(fs::file_size(p, ec), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}
struct Content {
  uint64_t size = 0;
  size_t hash = 0;
  bool operator==(const Content&) const = default;
};
Content contentOf(const fs::path& file) {
  std::string bytes = slurp(file);
  return {bytes.size(), std::hash<std::string>{}(bytes)};
}
// Lower-cased relative path -> content, as the device sees names.
using Tree = std::map<std::string, Content>;

// A sub-folder the job leaves out: "." folders always, maps folders where skipped.
bool leftOut(const std::string& folderName, bool skipMaps) {
  return folderName[0] == '.' || (skipMaps && lowered(folderName).starts_with("maps"));
}

// `folders`: only the files inside folders, as the programs are (the files at the top
// are the unit's state, which its programs write as they run).
Tree treeOf(const fs::path& top, bool skipMaps = false, bool folders = false) {
  Tree tree;
  if (!fs::exists(top)) return tree;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && leftOut(it->path().filename().string(), skipMaps)) it.disable_recursion_pending();
    if (it->is_regular_file() && (!folders || it.depth() > 0))
      tree[lowered(fs::relative(it->path(), top).string())] = contentOf(it->path());
  }
  return tree;
}
Tree programsOf(const fs::path& flash) { return treeOf(flash, false, true); }

// The entry of `folder` named `name` ignoring case.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (lowered(e.path().filename().string()) == lowered(name)) return e.path();
  return std::nullopt;
}

struct Point {
  Step step = Step::Other;
  int ordinal = 0;  // the step's n-th occurrence; for the OS job, milliseconds into the image read
  Fault fault = Fault::Kill;
};

class UpdateFaults : public zel::testing::BoardFixture, public ::testing::WithParamInterface<Job> {
 protected:
  std::vector<std::string> upArguments() const override {
    return {"--flash-size", std::to_string(kFlashMb), "--msgbox", "auto"};
  }

  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_EQ(zel({"image"}).exitCode, 0);
    // A large map, so the maps have a file copied in several chunks too.
    std::ofstream(card("igo/maps/Big.fbl"), std::ios::binary) << std::string(3'500'000, 'm');
    ASSERT_EQ(zel({"card", "insert", "update"}).exitCode, 0);
    ASSERT_TRUE(reboot());
    newCard();
    if (GetParam().roomForOneCopy) {
      uint64_t largest = 0;
      for (const auto& [path, content] : incoming_) largest = std::max(largest, content.size);
      // Room for a file and its replacement twice over: the store's ledger may still
      // count a half file the boot removed, for the couple of seconds it stays fresh.
      takeSpace("room.bin", 2 * largest + (8 << 20));
    }
    takeInstalled();
  }

  // All the free space of the store but `leave` bytes, taken by `file` behind the
  // ledger's back (the gate, when given, holds the ledger).
  void takeSpace(const std::string& file, uint64_t leave, FlashGate* gate = nullptr) {
    uint64_t used = 0;
    for (auto& e : fs::recursive_directory_iterator(root())) {
      std::string path = fs::relative(e.path(), root()).string();
      if (e.is_regular_file() && !path.starts_with("cards") && !path.starts_with(".zel")) used += e.file_size();
    }
    const uint64_t capacity = kFlashMb << 20;
    std::ofstream(flash(file)).close();
    fs::resize_file(flash(file), capacity > used + leave ? capacity - used - leave : 0);
    if (gate) {
      gate->invalidate();
    } else {
      FlashGate(root()).invalidate();
    }
  }

  // Every file of the job on the card made different from the installed one, and signed.
  void newCard() {
    const Job& job = GetParam();
    if (!job.destination[0]) return;
    for (auto& e : fs::recursive_directory_iterator(card(job.source)))
      if (e.is_regular_file()) std::ofstream(e.path(), std::ios::binary | std::ios::app) << kMarker;
    ASSERT_EQ(zel({"package", "sign", "update"}).exitCode, 0);
    incoming_.clear();
    new_.clear();
    for (const auto& [path, content] : treeOf(card(job.source), job.skipMaps)) {
      incoming_[path] = content;
      new_[lowered(job.destination) + "/" + path] = content;
    }
    if (job.item == cardflash::APPS) new_["igo/routestart.exe"] = incoming_["routestart.exe"];
  }
  // What the next fault must leave or replace whole.
  void takeInstalled() {
    old_ = programsOf(flash());
    oldVersion_ = fs::exists(flash("swver.dat")) ? slurp(flash("swver.dat")) : "";
  }

  fs::path card(const std::string& path = "") const { return fs::path(root()) / "cards" / "update" / path; }
  fs::path flash(const std::string& path = "") const { return fs::path(root()) / "ResidentFlash" / path; }

  // Waits until `done` holds for the board's output.
  bool waitOutput(const std::function<bool(const std::string&)>& done, int timeoutMs = 60000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (done(boardOutput())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Restarts the board (unless `already` did) and waits for the home screen, up once
  // the shell's first link record came (it takes the front again until then).
  // `before`: the output before the restart that `already` happened.
  bool reboot(const std::string& before = "", bool already = false) {
    const std::string& from = already ? before : boardOutput();
    const size_t shellsBefore = countOf(from, kShellStarted);
    if (!already && zel({"reboot"}).exitCode != 0) return false;
    return waitOutput([&](const std::string& out) {
             size_t started = 0;
             for (size_t n = 0; n <= shellsBefore && started != std::string::npos; ++n)
               started = out.find(kShellStarted, n ? started + 1 : 0);
             return started != std::string::npos && out.find(kShellRecord, started) != std::string::npos;
           }) &&
           zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode == 0;
  }
  // The update program started from the card, its menu on screen and in front; its pid.
  unsigned startUpdate() {
    unsigned pid = start("\\Storage Card\\__swup__\\cardflash.exe");
    if (!pid || zel({"wait", "--window", "Dialog/cardflash", "--timeout", "30000"}).exitCode != 0) return 0;
    static const std::regex inFront("\"cardflash\"\\s+\\d+\\s+yes\\s+yes");
    for (int i = 0; i < 600; ++i) {
      if (std::regex_search(zel({"windows"}).out, inFront)) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cout << zel({"windows"}).out << std::endl;
    return 0;
  }
  // A touch on a menu item, taken by the update program (it clicks on the press).
  bool touch(UpdateItem item) {
    const auto& r = cardflash::kMenuButtons[item].rect;
    const size_t clicks = countOf(boardOutput(), kClick);
    return zel({"tap", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2)}).exitCode == 0 &&
           waitOutput([&](const std::string& out) { return countOf(out, kClick) > clicks; }, 15000);
  }

  // The step the job is about to take, from what it has written so far; `staged` tells
  // whether a staging tree was seen before, so its absence means it was swapped in.
  Step stepNow(bool& staged) const {
    const Job& job = GetParam();
    fs::path destination = flash(job.destination);
    fs::path parent = destination.parent_path();
    std::string leaf = destination.filename().string();
    fs::path written;
    std::string suffix;
    if (job.staged) {
      if (findIgnoringCase(parent, leaf + ".old~")) return Step::Swap;
      auto staging = findIgnoringCase(parent, leaf + ".new~");
      if (!staging) return staged ? Step::Swap : Step::Other;
      staged = true;
      written = *staging;
    } else {
      written = destination;
      suffix = ".new~";
    }
    for (auto& e : fs::recursive_directory_iterator(written)) {
      std::string path = lowered(fs::relative(e.path(), written).string());
      if (!e.is_regular_file() || !path.ends_with(suffix)) continue;
      auto listed = incoming_.find(path.substr(0, path.size() - suffix.size()));
      if (listed == incoming_.end()) continue;
      uint64_t size = e.file_size();
      if (size < listed->second.size) return size == 0 ? Step::BetweenFiles : Step::InLargeFile;
    }
    return job.staged ? Step::Other : Step::Swap;
  }
  // How often the job takes each kind of step, from the card and the installed tree.
  int stepsOf(Step step) const {
    const Job& job = GetParam();
    int n = 0;
    std::string top = lowered(job.destination) + "/";
    for (const auto& [path, content] : incoming_) {
      if (step == Step::InLargeFile) n += static_cast<int>((content.size + kChunk - 1) / kChunk) - 1;
      if (step == Step::BetweenFiles) n += content.size > 0;
      if (step == Step::Swap && !job.staged) n += old_.count(top + path) > 0;
    }
    // The retired tree's files go one by one; without one, the version file follows.
    if (step == Step::Swap && job.staged)
      for (const auto& [path, content] : old_) n += path.starts_with(top);
    return n;
  }

  std::vector<Point> plan(std::mt19937& random, int points) const {
    std::vector<Point> out;
    for (int i = 0; i < points; ++i) {
      Point p;
      p.fault = static_cast<Fault>((i + i / 3) % 3);
      if (GetParam().item == cardflash::OS) {
        p.fault = i % 2 ? Fault::Kill : Fault::PullCard;  // the OS job writes nothing to the store
        p.ordinal = uniform(random, 0, 3500);
      } else {
        p.step = static_cast<Step>(i % 3);
        p.ordinal = uniform(random, 1, std::max(1, stepsOf(p.step)));
      }
      out.push_back(p);
    }
    return out;
  }

  // Stops the job at the point's step; false when the job ended first (`ended` holds
  // for the board's output).
  bool stopAt(FlashGate& gate, unsigned pid, const Point& p, const std::function<bool(const std::string&)>& ended) {
    int seen = 0;
    bool staged = false;
    // Between two steps the job may check the whole card.
    while (gate.waitsWithin(pid, std::chrono::seconds(60), [&] { return ended(boardOutput()); })) {
      if (stepNow(staged) == p.step && ++seen == p.ordinal) return true;
      gate.pass(pid);
    }
    return false;
  }
  // The OS job: the library's image read is under way, `ordinal` ms into it.
  bool waitIntoImageRead(size_t readsBefore, const Point& p) {
    if (!waitOutput([&](const std::string& out) { return countOf(out, "sdupdll: image ") > readsBefore; }))
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(p.ordinal));
    return true;
  }

  void inject(FlashGate& gate, unsigned pid, Fault fault) {
    switch (fault) {
      case Fault::PullCard:
        ASSERT_EQ(zel({"card", "remove"}).exitCode, 0);
        // A slow store: the program learns of the card (its check waits 200 ms) before its next step.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        break;
      case Fault::FillFlash:
        takeSpace("filler.bin", 4096, &gate);
        break;
      case Fault::Kill:
        ASSERT_TRUE(hardKill(pid));
        break;
    }
  }

  // The installation after a restart: `allNew` says the job must have completed. True
  // when the job replaced its files.
  bool expectOneWholeInstallation(bool allNew) {
    const Job& job = GetParam();
    Tree now = programsOf(flash());
    for (auto& e : fs::recursive_directory_iterator(flash())) {
      std::string name = e.path().filename().string();
      EXPECT_FALSE(name.ends_with(".new~") || name.ends_with(".old~")) << "left behind: " << e.path();
    }
    // The job's files: its tree, and a file it also installs elsewhere, which goes with it.
    std::string top = lowered(job.destination) + "/";
    auto partOfJob = [&](const std::string& path) {
      return new_.count(path) ||
             (job.destination[0] && path.starts_with(top) && (!job.skipMaps || !path.starts_with(top + "maps")));
    };
    bool treeOld = true, treeNew = true;
    for (const auto& [path, content] : old_) {
      auto it = now.find(path);
      bool isOld = it != now.end() && it->second == content;
      auto listed = new_.find(path);
      bool isNew = listed != new_.end() && it != now.end() && it->second == listed->second;
      if (partOfJob(path)) {
        EXPECT_TRUE(isOld || isNew || (job.staged && it == now.end()))
            << path << " is neither the old nor the new file";
        treeOld = treeOld && isOld;
      } else {
        EXPECT_TRUE(isOld) << path << " changed, outside the job";
      }
    }
    for (const auto& [path, content] : new_) {
      auto it = now.find(path);
      bool isNew = it != now.end() && it->second == content;
      if (!isNew && !old_.count(path)) {
        EXPECT_EQ(it, now.end()) << path << " is a half file";
      }
      treeNew = treeNew && isNew;
      if (!old_.count(path) && it != now.end()) treeOld = false;
    }
    if (allNew) {
      EXPECT_TRUE(treeNew) << "the update did not install the card's files";
    }
    if (job.staged) {
      EXPECT_TRUE(treeOld || treeNew) << job.destination << " and what goes with it mix old and new files";
    }
    std::string version = fs::exists(flash("swver.dat")) ? slurp(flash("swver.dat")) : "";
    EXPECT_TRUE(version == oldVersion_ || version == kNewVersion) << "swver.dat holds " << version.size() << " bytes";
    if (allNew && job.destination[0]) {
      EXPECT_EQ(version, kNewVersion);
    }
    return job.destination[0] && treeNew && !treeOld;
  }

  // One fault point: the job started, stopped at the point, the fault, the restart.
  void runPoint(const Point& p) {
    const Job& job = GetParam();
    const std::string before = boardOutput();
    const size_t results = countOf(before, "[CARDFLASH] result"), restarts = countOf(before, "board: reboot"),
                 reads = countOf(before, "sdupdll: image ");
    // The job ends: refused, or complete with the unit's restart (or killed).
    auto ended = [&](const std::string& out) {
      return countOf(out, "[CARDFLASH] result") > results || countOf(out, "board: reboot") > restarts;
    };
    unsigned pid = startUpdate();
    ASSERT_NE(pid, 0u);
    bool reached = false;
    {
      FlashGate gate(root());
      ASSERT_TRUE(gate.valid());
      if (job.destination[0]) gate.hold();
      ASSERT_TRUE(touch(job.item));
      reached = job.destination[0] ? stopAt(gate, pid, p, ended) : waitIntoImageRead(reads, p);
      if (reached) inject(gate, pid, p.fault);
    }
    if (!reached) std::cout << "  the job ended before the point" << std::endl;
    ++(reached ? reached_ : missed_);
    ASSERT_TRUE(waitOutput([&](const std::string& out) { return !FlashGate::alive(pid) || ended(out); }))
        << "the job neither ended nor failed";
    bool completed = countOf(boardOutput(), "[CARDFLASH] result 0") > countOf(before, "[CARDFLASH] result 0");
    bool restarted =
        completed &&
        waitOutput([&](const std::string& out) { return countOf(out, "board: reboot") > restarts; }, 15000);
    ASSERT_TRUE(reboot(before, restarted)) << "the home screen did not come up";
    bool installed = expectOneWholeInstallation(false);
    // Only a kill may keep the program from telling what it installed.
    if (installed && p.fault != Fault::Kill) {
      EXPECT_TRUE(completed) << "the installed update was reported as failed";
    }
    // The OS image leaves no tree to look at: the updater's own word tells it went in.
    if (job.item == cardflash::OS && p.fault != Fault::Kill &&
        countOf(boardOutput(), kOsInstalled) > countOf(before, kOsInstalled)) {
      EXPECT_TRUE(completed) << "the installed OS image was reported as failed";
    }
    takeInstalled();
    if (installed) newCard();
    ASSERT_EQ(zel({"card", "insert", "update"}).exitCode, 0);
    if (p.fault == Fault::FillFlash) {
      fs::remove(flash("filler.bin"));
      FlashGate(root()).invalidate();
    }
  }

  // The job with nothing in its way.
  void runToCompletion() {
    const Job& job = GetParam();
    const std::string before = boardOutput();
    const size_t done = countOf(before, "[CARDFLASH] result 0");
    ASSERT_NE(startUpdate(), 0u);
    ASSERT_TRUE(touch(job.item));
    ASSERT_TRUE(waitOutput([&](const std::string& out) { return countOf(out, "[CARDFLASH] result 0") > done; }))
        << "the retried update did not complete";
    ASSERT_TRUE(reboot(before, true)) << "no restart into the home screen";
    expectOneWholeInstallation(true);
    if (job.item == cardflash::OS) {
      EXPECT_GT(countOf(boardOutput(), kOsInstalled), countOf(before, kOsInstalled));
    }
  }

  Tree old_, new_, incoming_;
  std::string oldVersion_;
  int reached_ = 0, missed_ = 0;
};

int pointsPerJob() {
  const char* text = std::getenv("ZEL_UPDATE_FAULT_POINTS");
  int n = text && *text ? std::atoi(text) : 6;
  return n > 0 ? n : 6;
}

TEST_P(UpdateFaults, TheOldInstallationBootsAfterEachFaultAndTheRetryCompletes) {
  const Job& job = GetParam();
  auto random = seededRandom((std::string("UpdateFaults.") + job.name).c_str());
  // The OS job has two of the three faults, so two thirds of the points.
  const int count = job.item == cardflash::OS ? std::max(1, pointsPerJob() * 2 / 3) : pointsPerJob();
  const auto points = plan(random, count);
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    std::cout << job.name << " point " << i + 1 << ": " << kFaultNames[static_cast<int>(p.fault)] << ", "
              << (job.destination[0]
                      ? std::string(kStepNames[static_cast<int>(p.step)]) + " #" + std::to_string(p.ordinal)
                      : std::to_string(p.ordinal) + " ms into the image read")
              << std::endl;
    SCOPED_TRACE("point " + std::to_string(i + 1));
    runPoint(p);
    if (HasFatalFailure()) return;
  }
  std::cout << job.name << ": " << reached_ << " points reached, " << missed_ << " after the job's end" << std::endl;
  // Most points come before the job's end, or the faults are not where they were meant.
  EXPECT_GE(2 * reached_, static_cast<int>(points.size()));
  runToCompletion();
}

INSTANTIATE_TEST_SUITE_P(EveryJob, UpdateFaults, ::testing::ValuesIn(kJobs),
                         [](const ::testing::TestParamInfo<Job>& info) { return std::string(info.param.name); });

}  // namespace
