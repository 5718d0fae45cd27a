/*
 * Runs whole update jobs on a temporary device root and compares the flash before and after. The
 * fixture lays out an old installation and a signed card with new files, and the plans differ in
 * whether they replace the tree, skip maps or insist on listed files. The flash limit decides
 * whether a job goes through a staging folder or replaces file by file, so tests set it to choose
 * the path. A refused job is judged by an unchanged flash, a reason given and programs left
 * running.
 */
#include "update_job.h"

#include "device_root.h"

namespace cardflash::testing {
namespace {

class UpdateJobTest : public DeviceRoot {
 public:
  void SetUp() override {
    DeviceRoot::SetUp();
    write(flash() / "App" / "ZelHome.exe", "old home");
    write(flash() / "App" / "Stale.exe", "old stale");
    write(flash() / "igo" / "RouteStart.exe", "old route");
    write(flash() / "igo" / "igopna.exe", "old nav");
    write(flash() / "igo" / "maps" / "eu.fbl", "old map");
    write(flash() / "igo.db", "db");
    // Larger than one chunk of 1,000,000 bytes, so a hook on the first chunk acts in the middle of
    // this file.
    write(card() / "__swup__" / "App" / "ZelHome.exe", std::string(1'500'000, 'h'));
    write(card() / "__swup__" / "App" / "LinkHub.exe", "new link");
    write(card() / "__swup__" / "App" / "RouteStart.exe", "new route");
    write(card() / "igo" / "igopna.exe", "new nav");
    write(card() / "igo" / "maps" / "eu.fbl", "new map");
    write(card() / "igo" / "maps" / "de.fbl", "new map de");
    // Signing comes last because the package lists the files as they are now. A test that changes
    // signed files must sign again, or expect its job to be refused.
    signCard();
  }

  bool run(const UpdatePlan& plan) {
    CFolderCopier copier([this](WPARAM w, LPARAM) {
      // The hook is taken out before it is called, so it runs at the first chunk and not at later
      // ones.
      if (w == COPY_CHUNK_WRITTEN && onChunk) std::exchange(onChunk, nullptr)();
    });
    // The filter has to be set before the count, which leaves out the same folders as the copy.
    copier.SetSkipMaps(plan.skipMaps);
    copier.Count(plan.source);
    std::string why;
    bool ok = RunUpdateJob(plan, copier, {[this] { ++stops; }}, &why);
    reason = why;
    return ok;
  }
  static UpdatePlan apps() {
    UpdatePlan p;
    p.source = "\\Storage Card\\__swup__\\App";
    p.destination = "\\ResidentFlash\\App";
    // The launcher travels with the programs but is also needed in the navigation folder, which
    // this job otherwise leaves alone.
    p.alsoInstallName = "RouteStart.exe";
    p.alsoInstallTo = "\\ResidentFlash\\igo\\RouteStart.exe";
    return p;
  }
  static UpdatePlan navi(bool program) {
    UpdatePlan p;
    p.source = "\\Storage Card\\igo";
    p.destination = "\\ResidentFlash\\igo";
    p.deleteAfter = "\\ResidentFlash\\igo.db";
    // Both flags follow from one choice: a job that leaves out the maps must add to the installed
    // tree, because a replacement would lose them.
    p.skipMaps = program;
    p.replaceTree = !program;
    return p;
  }
  static UpdatePlan maps() {
    UpdatePlan p;
    p.source = "\\Storage Card\\igo\\maps";
    p.destination = "\\ResidentFlash\\igo\\maps";
    p.signedOnly = false;
    return p;
  }
  // No job leaves its temporary folders or files behind.
  void expectNoLeftovers() {
    // Goes through folders as well as files, so an abandoned staging folder is caught even when it
    // is empty.
    for (auto& e : fs::recursive_directory_iterator(flash())) {
      std::string name = e.path().filename().string();
      EXPECT_FALSE(name.ends_with(".new~") || name.ends_with(".old~")) << e.path();
    }
  }

  void leaveRoomForOneFile();

  std::function<void()> onChunk;
  int stops = 0;
  std::string reason;
};

TEST_F(UpdateJobTest, AppsReplaceTheProgramsThroughAStagingFolder) {
  ASSERT_TRUE(run(apps())) << reason;
  std::map<std::string, std::string> expected{
      {"LinkHub.exe", "new link"}, {"RouteStart.exe", "new route"}, {"ZelHome.exe", std::string(1'500'000, 'h')}};
  // The comparison covers the whole tree, so Stale.exe, which the card does not have, must be
  // gone.
  EXPECT_EQ(tree(flash() / "App"), expected);
  EXPECT_EQ(read(flash() / "igo" / "RouteStart.exe"), "new route");
  EXPECT_EQ(stops, 1);
  expectNoLeftovers();
}

TEST_F(UpdateJobTest, FilesInDotFoldersStayAsTheyAlwaysDid) {
  for (bool staged : {true, false}) {
    // The framework has already set up a root, so it is removed before the next one is made.
    TearDown();
    SetUp();
    // Has to follow SetUp, which lifts the flash limit and writes the card anew.
    if (!staged) leaveRoomForOneFile();
    write(flash() / "App" / ".state" / "kept.dat", "kept");
    // The folder `gone` is not on the card, yet it must survive because of the dot folder inside
    // it.
    write(flash() / "App" / "gone" / ".cache" / "c", "cache");
    ASSERT_TRUE(run(apps())) << reason;
    EXPECT_EQ(read(flash() / "App" / ".state" / "kept.dat"), "kept") << staged;
    EXPECT_EQ(read(flash() / "App" / "gone" / ".cache" / "c"), "cache") << staged;
    EXPECT_TRUE(fs::exists(flash() / "App" / "LinkHub.exe"));
  }
}

TEST_F(UpdateJobTest, TheLauncherGoesWithThePrograms) {
  // The job has to create the launcher's folder itself when there is none.
  fs::remove_all(flash() / "igo");  // a unit without navigation yet
  ASSERT_TRUE(run(apps())) << reason;
  EXPECT_EQ(read(flash() / "igo" / "RouteStart.exe"), "new route");
  fs::remove(card() / "__swup__" / "App" / "RouteStart.exe");
  // Without a new signature the package would still list the removed file, and the job would be
  // refused for that reason.
  signCard();
  write(flash() / "igo" / "RouteStart.exe", "kept route");
  ASSERT_TRUE(run(apps())) << reason;
  EXPECT_EQ(read(flash() / "igo" / "RouteStart.exe"), "kept route") << "a card without it leaves it";
  expectNoLeftovers();
}

TEST_F(UpdateJobTest, ARefusedOrFailedJobChangesNothing) {
  // Each row fails before the programs are stopped. The last one allows 1,000,000 bytes, less than
  // the largest new file needs, so replacing file by file cannot help either.
  struct Case {
    const char* what;
    std::function<void(UpdateJobTest&)> arrange;
    bool programsStopped;  // the failure comes after the card's files were known good
  } cases[] = {
      {"a changed byte",
       [](UpdateJobTest& t) {
         std::fstream f(t.card() / "__swup__" / "App" / "ZelHome.exe", std::ios::in | std::ios::out | std::ios::binary);
         // The size stays the same and the changed byte lies in the second chunk, so it takes a
         // hash of the whole file to notice it.
         f.seekp(1'200'000);
         f.put('X');
       },
       false},
      {"an extra file", [](UpdateJobTest& t) { write(t.card() / "__swup__" / "App" / "evil.exe", "x"); }, false},
      {"a missing file", [](UpdateJobTest& t) { fs::remove(t.card() / "__swup__" / "App" / "LinkHub.exe"); }, false},
      {"a bad signature", [](UpdateJobTest& t) { write(t.card() / "manifest.sig", std::string(128, '0') + "\n"); },
       false},
      {"no package", [](UpdateJobTest& t) { fs::remove(t.card() / "manifest.txt"); }, false},
      {"another device's key",
       [](UpdateJobTest& t) {
         package::PublicKey pub;
         package::SecretKey other;
         package::makeKeyPair(pub, other);
         package::signFolder(t.card().string(), other);
       },
       false},
      {"a card pulled mid-copy",
       [](UpdateJobTest& t) { t.onChunk = [&t] { zel::storage::removeCard(t.root_.string()); }; }, false},
      {"a flash filling up mid-copy",
       [](UpdateJobTest& t) {
         ::setenv("ZEL_FLASH_BYTES", "4000000", 1);
         // Another writer takes the room the staging copy counted on.
         t.onChunk = [] {
           HANDLE h = CreateFile("\\ResidentFlash\\filler", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
           // The new program alone takes 1,500,000 bytes; with these 2,900,000 that makes
           // 4,400,000, over the limit of 4,000,000. The space check has already passed by then,
           // so the copy itself must fail and clean up.
           std::string bytes(2'900'000, 'f');
           DWORD written = 0;
           WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
           CloseHandle(h);
         };
       },
       false},
      {"a flash without room", [](UpdateJobTest&) { ::setenv("ZEL_FLASH_BYTES", "1000000", 1); }, false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    auto before = tree(flash());
    c.arrange(*this);
    EXPECT_FALSE(run(apps())) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    auto after = tree(flash());
    // The filler comes from the test's other writer and not from the job, so it does not count as
    // a change.
    after.erase("filler");
    EXPECT_EQ(after, before) << c.what;
    EXPECT_EQ(stops, c.programsStopped ? 1 : 0) << c.what;
    expectNoLeftovers();
  }
}

// Room for the new files one at a time, not for a second tree beside the old one.
void UpdateJobTest::leaveRoomForOneFile() {
  // The old tree takes about 1,500,000 of 4,500,000 bytes and leaves 3,000,000. A staging copy
  // needs 2,500,000 and the reserve of 1,048,576, which is too much. File by file the peak is
  // about 4,000,000: the old program, its replacement and Big.exe.
  write(flash() / "App" / "ZelHome.exe", std::string(1'500'000, 'o'));
  write(card() / "__swup__" / "App" / "Big.exe", std::string(1'000'000, 'b'));
  signCard();
  ::setenv("ZEL_FLASH_BYTES", "4500000", 1);
}

TEST_F(UpdateJobTest, WithoutRoomForTwoCopiesEachFileIsReplacedInPlace) {
  leaveRoomForOneFile();
  ASSERT_TRUE(run(apps())) << reason;
  EXPECT_EQ(read(flash() / "App" / "ZelHome.exe"), std::string(1'500'000, 'h'));
  EXPECT_EQ(read(flash() / "App" / "Big.exe"), std::string(1'000'000, 'b'));
  EXPECT_FALSE(fs::exists(flash() / "App" / "Stale.exe")) << "stale files go after success";
  EXPECT_EQ(stops, 1);
  expectNoLeftovers();
}

TEST_F(UpdateJobTest, InPlaceEveryFileIsCheckedBeforeTheFirstIsReplaced) {
  leaveRoomForOneFile();
  std::fstream f(card() / "__swup__" / "App" / "Big.exe", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(10);
  f.put('X');
  // Closed here so that the changed byte is on disk before the job reads the file; the stream
  // would otherwise stay open to the end of the test.
  f.close();
  auto before = tree(flash());
  EXPECT_FALSE(run(apps()));
  // The intact files are not replaced either, which shows that the check of the whole card comes
  // before the first rename.
  EXPECT_EQ(tree(flash()), before);
  EXPECT_EQ(stops, 0);
}

TEST_F(UpdateJobTest, NavigationJobs) {
  ASSERT_TRUE(run(navi(true))) << reason;
  EXPECT_EQ(read(flash() / "igo" / "igopna.exe"), "new nav");
  EXPECT_EQ(read(flash() / "igo" / "maps" / "eu.fbl"), "old map") << "the program job keeps the installed maps";
  EXPECT_FALSE(fs::exists(flash() / "igo" / "maps" / "de.fbl"));
  EXPECT_EQ(read(flash() / "igo" / "RouteStart.exe"), "old route") << "nothing of the old tree goes";
  EXPECT_FALSE(fs::exists(flash() / "igo.db"));

  // The program job has just deleted the database, so it is put back for the full job to remove.
  write(flash() / "igo.db", "db");
  ASSERT_TRUE(run(navi(false))) << reason;
  std::map<std::string, std::string> full{
      {"igopna.exe", "new nav"}, {"maps/de.fbl", "new map de"}, {"maps/eu.fbl", "new map"}};
  // RouteStart.exe is missing from the list because the full job replaces the tree and the card's
  // navigation folder does not contain it.
  EXPECT_EQ(tree(flash() / "igo"), full);
  EXPECT_FALSE(fs::exists(flash() / "igo.db"));
  expectNoLeftovers();
}

TEST_F(UpdateJobTest, TheDatabaseStaysWhenTheJobFails) {
  // Added after signing, so the package does not list it and the job is refused before it reaches
  // the deletion.
  write(card() / "igo" / "evil.exe", "x");
  EXPECT_FALSE(run(navi(false)));
  EXPECT_EQ(read(flash() / "igo.db"), "db");
}

TEST_F(UpdateJobTest, MapsAreDataCheckedWhereListed) {
  // Also written after signing, but a map job accepts a file that the package does not list.
  write(card() / "igo" / "maps" / "unlisted.fbl", "extra map");
  ASSERT_TRUE(run(maps())) << reason;
  EXPECT_EQ(read(flash() / "igo" / "maps" / "unlisted.fbl"), "extra map");

  // Both texts have 7 bytes, so the hash gives the change away and not the size.
  write(card() / "igo" / "maps" / "eu.fbl", "new mXp");  // listed, same size
  auto before = tree(flash());
  EXPECT_FALSE(run(maps()));
  EXPECT_EQ(tree(flash()), before);

  // Onto a unit without any navigation data yet.
  fs::remove_all(flash() / "igo");
  // Restores the listed bytes, so that the hash matches again.
  write(card() / "igo" / "maps" / "eu.fbl", "new map");
  ASSERT_TRUE(run(maps())) << reason;
  EXPECT_EQ(read(flash() / "igo" / "maps" / "eu.fbl"), "new map");

  // A card without a package at all carries plain data.
  fs::remove(card() / "manifest.txt");
  fs::remove(card() / "manifest.sig");
  // The same lack of a package makes the programs job fail, because that plan insists on signed
  // files.
  EXPECT_TRUE(run(maps())) << reason;
}

}  // namespace
}  // namespace cardflash::testing
