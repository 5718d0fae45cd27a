/*
 * Drives the window manager directly, without programs or a screen, and checks which window is
 * found, in front, exposed, or given keys and touches. Windows are made through one helper, and
 * the outcome mostly depends on the order in which they are created, shown and raised. The z-order
 * is read top first, so index 0 is the frontmost window.
 */
#include "wm/window_manager.h"

#include <gtest/gtest.h>

namespace zel::wm {
namespace {

// The whole screen, so a window of this size hides everything below it.
constexpr Rect kFull{0, 0, 480, 272};

class WindowManagerTest : public ::testing::Test {
 protected:
  Hwnd make(const std::string& cls, const std::string& title, uint32_t pid, bool visible, Rect r = kFull,
            uint32_t exStyle = 0) {
    WindowSpec s;
    s.className = cls;
    s.title = title;
    s.pid = pid;
    // Thread ids follow from the process: process 2 owns thread 20, which the focus tests rely on.
    s.tid = pid * 10;
    s.style = visible ? kStyleVisible : 0;
    s.exStyle = exStyle;
    s.rect = r;
    return wm.create(s);
  }
  WindowManager wm;
};

TEST_F(WindowManagerTest, FindsHiddenWindowsByClassTitleOrBoth) {
  Hwnd hub = make("ZEL_LINKHUB", "LinkHub", 1, false);
  Hwnd shell = make("ZEV_OZUZMENU", "ZEV_OZUZ", 2, true);
  EXPECT_EQ(wm.find("ZEL_LINKHUB", std::nullopt), hub);
  EXPECT_EQ(wm.find(std::nullopt, "ZEV_OZUZ"), shell);
  EXPECT_EQ(wm.find("ZEV_OZUZMENU", "ZEV_OZUZ"), shell);
  // Class and title must belong to the same window; here each matches a different one.
  EXPECT_EQ(wm.find("ZEV_OZUZMENU", "LinkHub"), 0u);
  EXPECT_EQ(wm.find("zel_linkhub", std::nullopt), 0u) << "class names compare exactly";
}

TEST_F(WindowManagerTest, ShowingActivatesAndTopmostStaysAbove) {
  Hwnd osd = make("CRIDEVU", "", 3, true, {0, 0, 10, 10}, kExStyleTopmost);
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  // The shell becomes foreground although the topmost window stays above it in the order.
  EXPECT_EQ(wm.foreground(), shell);
  ASSERT_EQ(wm.zOrder().size(), 2u);
  EXPECT_EQ(wm.zOrder()[0], osd);
  Hwnd radio = make("ZEL_RADIO", "", 4, true);
  EXPECT_EQ(wm.foreground(), radio);
  EXPECT_EQ(wm.zOrder()[1], radio);
  // Without its topmost place the window no longer stays above, so raising the shell puts it at
  // index 0.
  wm.place(osd, ZPlace::NoTopmost);
  wm.setForeground(shell);
  EXPECT_EQ(wm.zOrder()[0], shell);
}

TEST_F(WindowManagerTest, OnlyWindowsWithAVisiblePartAreExposed) {
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  // Discards the changes caused by creating the shell, so that the next call reports only what the
  // radio did.
  wm.takeExposureChanges();
  Hwnd radio = make("ZEL_RADIO", "", 4, true);
  EXPECT_FALSE(wm.hasVisiblePart(shell));
  EXPECT_TRUE(wm.hasVisiblePart(radio));
  auto changes = wm.takeExposureChanges();
  // One entry for the shell, now covered, and one for the radio, now seen.
  ASSERT_EQ(changes.size(), 2u);

  // A small window on top leaves the rest of the covered one hidden.
  Hwnd box = make("BOX", "", 5, true, {100, 100, 200, 200});
  EXPECT_TRUE(wm.hasVisiblePart(box));
  EXPECT_TRUE(wm.hasVisiblePart(radio));
  wm.destroy(radio);
  // The box still covers part of the shell, but any uncovered part is enough.
  EXPECT_TRUE(wm.hasVisiblePart(shell));
  changes = wm.takeExposureChanges();
  bool shellExposed = false;
  for (auto c : changes) shellExposed |= c.hwnd == shell && c.hasVisiblePart;
  EXPECT_TRUE(shellExposed);
  // Taking the changes empties the list, so a second call has nothing to report.
  EXPECT_TRUE(wm.takeExposureChanges().empty());
}

TEST_F(WindowManagerTest, AWindowRaisesItselfFromItsPaintOnlyWhileAPartOfItIsSeen) {
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  // A program's dialog is brought to the front before it is shown: the shell, still
  // seen, takes the front back from its paint, and the dialog's showing raises it.
  Hwnd radio = make("ZEL_RADIO", "", 4, false);
  wm.setForeground(radio);
  wm.setForegroundFromPaint(shell);
  EXPECT_EQ(wm.foreground(), shell);
  wm.setVisible(radio, true);
  EXPECT_EQ(wm.foreground(), radio);
  // Covered, the shell's paint leaves the radio in front.
  Activation a = wm.setForegroundFromPaint(shell);
  // The radio fills the screen, so the shell has no visible part and its request is ignored.
  EXPECT_FALSE(a.changed());
  EXPECT_EQ(wm.foreground(), radio);
  EXPECT_EQ(wm.zOrder()[0], radio);
  // Asked outside a paint, as the home key does, it comes to the front.
  wm.setForeground(shell);
  EXPECT_EQ(wm.zOrder()[0], shell);
}

TEST_F(WindowManagerTest, HiddenWindowIsNeverVisiblePartAndOffScreenIsNot) {
  Hwnd hidden = make("H", "", 1, false);
  // Visible by style, but it starts at x = 500, beyond the right edge at 480.
  Hwnd off = make("OFF", "", 1, true, {500, 0, 600, 100});
  EXPECT_FALSE(wm.hasVisiblePart(hidden));
  EXPECT_FALSE(wm.hasVisiblePart(off));
}

TEST_F(WindowManagerTest, DestroyingForegroundActivatesTheNextVisibleWindow) {
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  // Made between the other two, so the search for a successor has to skip a hidden window.
  make("HIDDEN", "", 7, false);
  Hwnd radio = make("ZEL_RADIO", "", 4, true);
  Activation a;
  wm.destroyProcess(4, &a);
  EXPECT_FALSE(wm.exists(radio));
  // The activation names the destroyed window as the previous one, although it no longer exists.
  EXPECT_EQ(a.previous, radio);
  EXPECT_EQ(a.current, shell);
  EXPECT_EQ(wm.foreground(), shell);
}

TEST_F(WindowManagerTest, KeysFollowTheForegroundNotAHiddenTopmostFocus) {
  Hwnd osd = make("CRIDEVU", "", 3, false, {0, 0, 480, 272}, kExStyleTopmost);
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  // Thread 30 belongs to the hidden window's process, not to the foreground one.
  wm.setFocus(30, osd);
  EXPECT_EQ(wm.keyTarget(), shell);
  // Even on the foreground window's own thread a focus outside it does not take keys.
  wm.setFocus(20, osd);
  EXPECT_EQ(wm.keyTarget(), shell);
  WindowSpec child;
  child.className = "EDIT";
  child.pid = 2;
  child.tid = 20;
  // The child style makes `parent` a real parent, so this window lies inside the shell and its
  // focus may take the keys.
  child.style = kStyleChild | kStyleVisible;
  child.parent = shell;
  child.rect = {10, 10, 50, 50};
  Hwnd edit = wm.create(child);
  wm.setFocus(20, edit);
  EXPECT_EQ(wm.keyTarget(), edit);
}

TEST_F(WindowManagerTest, TouchGoesToCaptureElseTopmostVisibleUnderPoint) {
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  Hwnd small = make("SMALL", "", 5, true, {100, 100, 200, 150});
  make("HIDDEN", "", 6, false);
  struct Case {
    Point p;
    Hwnd want;
  } cases[] = {{{150, 120}, small}, {{100, 100}, small}, {{200, 120}, shell}, {{10, 10}, shell}, {{480, 10}, 0}};
  for (auto c : cases) EXPECT_EQ(wm.touchTarget(c.p), c.want) << c.p.x << "," << c.p.y;
  wm.setCapture(shell);
  // Capture wins even though the small window lies above the shell at this point.
  EXPECT_EQ(wm.touchTarget({150, 120}), shell);
  EXPECT_EQ(wm.releaseCapture(), shell);
  EXPECT_EQ(wm.touchTarget({150, 120}), small);
}

TEST_F(WindowManagerTest, HidingTheCaptureWindowReleasesCapture) {
  Hwnd shell = make("ZEV_OZUZMENU", "", 2, true);
  wm.setCapture(shell);
  wm.setVisible(shell, false);
  EXPECT_EQ(wm.capture(), 0u);
  // With its only window hidden, nothing is left to activate.
  EXPECT_EQ(wm.foreground(), 0u);
}

TEST_F(WindowManagerTest, LastActivePopupOfAnOwner) {
  Hwnd owner = make("OWNER", "", 2, true);
  WindowSpec popup;
  popup.className = "POPUP";
  popup.pid = 2;
  popup.tid = 20;
  popup.style = kStyleVisible;
  // Without the child style, `parent` means the owner of a separate top-level window.
  popup.parent = owner;
  popup.rect = {10, 10, 100, 100};
  Hwnd p = wm.create(popup);
  EXPECT_EQ(wm.lastActivePopup(owner), p);
  wm.destroy(p);
  // With no popup left, the owner itself is the answer.
  EXPECT_EQ(wm.lastActivePopup(owner), owner);
}

}  // namespace
}  // namespace zel::wm
