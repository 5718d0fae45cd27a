#pragma once
#include "art/image.h"
#include "art/program.h"

namespace art {

// Draws a picture at its exact size. Overlay pictures start on black, and the faintest
// edge pixels fall back to black so that they turn transparent rather than into a halo.
RgbImage render(const Picture& picture, const Program& program);

// The palettised form that gets embedded: reserved colours (and black for overlays, the
// key of colour-keyed pictures) exact.
IndexedImage renderIndexed(const Picture& picture, const Program& program);

}  // namespace art

namespace art {

// The window icon of a program: its letters on the suite's badge, 32 x 32.
Picture iconPicture(const IconResource& icon);

}  // namespace art

namespace art {

// Hands back what cairo and fontconfig keep for the whole process (font caches and
// configuration), so that leak checkers see a clean exit. Nothing may be drawn after it.
void releaseDrawingCaches();

}  // namespace art
