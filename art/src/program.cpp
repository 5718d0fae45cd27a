#include "art/program.h"

namespace art {

const Picture* Program::find(int id) const {
  for (const Picture& p : bitmaps)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace art
