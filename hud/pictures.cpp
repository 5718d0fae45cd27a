// Pictures of the on-screen display: status letters and boxes for the video overlay,
// where black is the transparent key.
#include "art/describe.h"
#include "art/overlay.h"
#include "disc/layout.h"  // the pad is the disc program's control panel
#include "layout.h"

namespace {

using namespace art;

// The disc program's control pad, painted from that program's own layout values so the two agree.
// With naviVoiceLit a highlighted button goes on after the pad, so it covers what the pad has
// there. It keeps the pad button's left and right edges but runs from y 7 to 35, which makes it 28
// high like the separate badge.
Picture pad(int id, std::string note, bool naviVoiceLit) {
  return overlayScreenPicture(id, std::move(note), [naviVoiceLit](Painter& p) {
    controlPad(p, disc::kControlPad);
    if (naviVoiceLit) {
      const Rect& r = disc::kControlPad.naviVoice;
      p.button({r.left, 7, r.right, 35}, "NAVI VOICE", State::Highlight);
    }
  });
}

}  // namespace

// The ids must be the ones in kOsdPictures: an item whose id has no bitmap here gets no size from
// OsdPictureOf and is not shown. The size given here is also the size of the overlay, because it
// is read back from the loaded bitmap.
art::Program art::describeProgram() {
  Program program{"RidEvu"};
  auto& b = program.bitmaps;
  // The three mute texts take the lasting tone; they are also the items COsdDisplay shows without
  // starting the time-out.
  b.push_back(overlayText(101, 80, 22, "MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(130, 148, 22, "TEL MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(133, 140, 22, "DZ-MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(102, 38, 22, "AF"));
  b.push_back(overlayText(103, 104, 22, "DZ-ON"));
  b.push_back(overlayText(104, 116, 22, "DZ-OFF"));
  b.push_back(overlayText(105, 56, 22, "EON"));
  b.push_back(overlayText(106, 84, 22, "MONO"));
  b.push_back(overlayText(107, 38, 22, "TP"));
  b.push_back(overlayText(108, 62, 22, "PTY"));
  b.push_back(overlayText(109, 116, 22, "STEREO"));
  b.push_back(overlayText(110, 36, 22, "TA"));
  // Ids 111 to 116 for TILT 0 to 5. The run cannot go on, because 117 is the volume bar, so TILT 6
  // and 7 have ids of their own, 128 and 127, in falling order.
  for (int n = 0; n < 6; ++n) b.push_back(overlayText(111 + n, 92, 22, "TILT " + std::to_string(n)));
  b.push_back(overlayText(128, 92, 22, "TILT 6"));
  b.push_back(overlayText(127, 92, 22, "TILT 7"));
  b.push_back(overlayText(118, 118, 22, "CLASSIC"));
  b.push_back(overlayText(122, 130, 22, "DSP OFF"));
  b.push_back(overlayText(123, 72, 22, "FLAT"));
  b.push_back(overlayText(124, 60, 22, "POP"));
  b.push_back(overlayText(125, 80, 22, "ROCK"));
  b.push_back(overlayText(132, 76, 22, "LOUD"));
  b.push_back(overlayText(134, 48, 22, "SW"));
  b.push_back(overlayText(135, 70, 22, "C-DZ"));
  b.push_back(overlayText(136, 82, 22, "D-DZ"));
  b.push_back(volumeBarPicture(hud::IDB_VOLUME_BAR));
  b.push_back(volumeBoxPicture(hud::IDB_VOLUME_BOX));
  b.push_back(pad(119, "disc control pad", false));
  // 480 x 272 like the pad it varies.
  b.push_back(pad(hud::IDB_PAD_NAVI_VOICE_LIT, "pad, navigation voice lit", true));
  // 72 x 28 like the disc program's lit badge.
  b.push_back(naviVoiceLitPicture(hud::IDB_NAVI_VOICE_BADGE, 72, 28));
  b.push_back(overlayScreenPicture(129, "LCD panel warning", [](Painter& p) {
    p.notice("WARNING!", "Please return the display panel\nto its normal position.", true);
  }));
  return program;
}
