/*
 * Writes length-prefixed bytes and reads them back with bounds checks; one failed take() makes the
 * reader stay failed.
 */
#include "proto/codec.h"

namespace zel::proto {

Writer& Writer::raw(const void* p, size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  buf_.insert(buf_.end(), b, b + n);
  return *this;
}

Writer& Writer::bytes(const void* p, size_t n) {
  u32(static_cast<uint32_t>(n));
  return raw(p, n);
}

bool Reader::take(size_t n) {
  // Comparing n with what is left avoids the wrap-around that pos_ + n could hit.
  if (!ok_ || data_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  pos_ += n;
  return true;
}

std::string Reader::str() {
  auto b = bytes();
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::span<const uint8_t> Reader::bytes() {
  uint32_t n = u32();
  if (!take(n)) return {};
  return data_.subspan(pos_ - n, n);
}

}  // namespace zel::proto
