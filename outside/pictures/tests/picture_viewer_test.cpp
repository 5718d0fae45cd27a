/*
 * Runs the viewer against a host that counts calls and keeps the debug lines, so no window is
 * needed. One test walks through three pictures from two folders, the other starts with none.
 */
#include "picture_viewer.h"

#include <gtest/gtest.h>

namespace {

class FakeViewer : public PictureHost {
 public:
  void ShowHomeShell() override { ++homes; }
  void Close() override { ++closes; }
  void Repaint() override { ++repaints; }
  void Debug(const std::string& line) override { lines.push_back(line); }
  int homes = 0, closes = 0, repaints = 0;
  std::vector<std::string> lines;
};

TEST(PictureViewer, KeysAndTouchStepThroughThePictures) {
  FakeViewer host;
  CPictureViewer viewer(host);
  CMediaList pictures;
  // Given out of order on purpose: a.bmp is expected first, and the second folder's c.bmp after
  // both.
  pictures.Add("\\ResidentFlash\\Pictures", {"b.bmp", "a.bmp"});
  pictures.Add("\\Storage Card\\Pictures", {"c.bmp"});
  viewer.Start(std::move(pictures));
  EXPECT_EQ(viewer.Caption(), "1 / 3  a.bmp");
  viewer.OnTouch(400, 480);
  EXPECT_EQ(viewer.Caption(), "2 / 3  b.bmp");
  viewer.OnKey(MediaKey::NEXT);
  EXPECT_EQ(viewer.pictures().Current()->cePath, "\\Storage Card\\Pictures\\c.bmp");
  // 239 is the last x of the left half, so this goes from 3 to 2; the two keys then go to 1 and
  // round to 3.
  viewer.OnTouch(239, 480);
  viewer.OnKey(MediaKey::PREVIOUS);
  viewer.OnKey(MediaKey::PREVIOUS);
  EXPECT_EQ(viewer.Caption(), "3 / 3  c.bmp");
  EXPECT_EQ(host.lines.back(), "[PICTURE] showing c.bmp\r\n");
  viewer.OnKey(MediaKey::ENTER);
  viewer.OnKey(MediaKey::HOME);
  viewer.OnKey(MediaKey::BACK);
  EXPECT_EQ(host.homes, 1);
  EXPECT_EQ(host.closes, 1);
}

TEST(PictureViewer, WithoutPicturesItSaysWhereItLooked) {
  FakeViewer host;
  CPictureViewer viewer(host);
  viewer.Start(CMediaList{});
  viewer.OnTouch(400, 480);
  EXPECT_NE(viewer.Caption().find("\\ResidentFlash\\Pictures"), std::string::npos);
  // The one repaint comes from Start; the touch finds nothing to step to and asks for none.
  EXPECT_EQ(host.repaints, 1);
}

}  // namespace
