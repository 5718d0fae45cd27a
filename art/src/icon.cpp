/*
 * Describes a 32 x 32 icon: white letters on a pressed button face, 20 px for one letter and 13
 * for more.
 */
#include <cairo.h>

#include "art/painter.h"
#include "art/render.h"

namespace art {

Picture iconPicture(const IconResource& icon) {
  std::string glyph = icon.glyph;
  return {icon.id, 32, 32, "window icon " + glyph, [glyph](Painter& p) {
            p.button({0, 0, 32, 32}, "", State::Pressed);
            p.text({2, 3, 30, 29}, glyph, Face::ArialBlack, glyph.size() > 1 ? 13 : 20, palette::kWhite);
          }};
}

}  // namespace art
