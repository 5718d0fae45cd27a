// Owning pointer to a DirectDraw object: Release when it goes.
#pragma once
#include <memory>

#include "ce/ddraw.h"

namespace overlay {

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

}  // namespace overlay
