// Compact little-endian encoding of message payloads. A Writer appends fields; a
// Reader takes them back in the same order and never reads past the end: a short or
// malformed payload makes it fail (ok() false) and every later read returns zero/empty.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::proto {

class Writer {
 public:
  Writer& u8(uint8_t v) { return raw(&v, 1); }
  Writer& u16(uint16_t v) { return raw(&v, 2); }
  Writer& u32(uint32_t v) { return raw(&v, 4); }
  Writer& i32(int32_t v) { return raw(&v, 4); }
  Writer& u64(uint64_t v) { return raw(&v, 8); }
  Writer& i64(int64_t v) { return raw(&v, 8); }
  // Length-prefixed (u32) byte strings.
  Writer& str(std::string_view s) { return bytes(s.data(), s.size()); }
  Writer& bytes(const void* p, size_t n);
  Writer& bytes(std::span<const uint8_t> b) { return bytes(b.data(), b.size()); }
  Writer& raw(const void* p, size_t n);

  const std::vector<uint8_t>& data() const { return buf_; }
  std::vector<uint8_t>&& take() { return std::move(buf_); }
  size_t size() const { return buf_.size(); }

 private:
  std::vector<uint8_t> buf_;
};

class Reader {
 public:
  Reader() = default;
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t u8() { return fixed<uint8_t>(); }
  uint16_t u16() { return fixed<uint16_t>(); }
  uint32_t u32() { return fixed<uint32_t>(); }
  int32_t i32() { return fixed<int32_t>(); }
  uint64_t u64() { return fixed<uint64_t>(); }
  int64_t i64() { return fixed<int64_t>(); }
  std::string str();
  // A view into the payload; valid while the payload lives.
  std::span<const uint8_t> bytes();

  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == data_.size(); }
  // True when everything was read and nothing is left over: the check a handler
  // makes before trusting a request.
  bool complete() const { return ok_ && atEnd(); }
  size_t remaining() const { return data_.size() - pos_; }

 private:
  template <class T>
  T fixed() {
    T v{};
    if (!take(sizeof(T))) return v;
    std::memcpy(&v, data_.data() + pos_ - sizeof(T), sizeof(T));
    return v;
  }
  bool take(size_t n);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace zel::proto
