/*
 * Finds the line of each field in a JSON text, and the line where parsing fails, by running the
 * nlohmann SAX parser over it. CountingIterator feeds the parser and writes its furthest position
 * into a counter owned by locate. FieldLocator reads that counter at each key or array element,
 * builds the path from its stack of open containers and has LineCounter turn the offset into a
 * line. The public functions each take one part of the result.
 */
#include "json_lines.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zel::mcu {

namespace {

// The line of an offset, counted on from the offset asked before: a walk over a text asks
// for offsets in order, so each costs only the text between two of them.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  int at(size_t offset) {
    offset = std::min(offset, text_.size());
    const auto newlines = [this](size_t from, size_t to) {
      return static_cast<int>(
          std::count(text_.begin() + static_cast<long>(from), text_.begin() + static_cast<long>(to), '\n'));
    };
    line_ += offset >= offset_ ? newlines(offset_, offset) : -newlines(offset, offset_);
    offset_ = offset;
    return line_;
  }

 private:
  std::string_view text_;
  size_t offset_ = 0;
  int line_ = 1;
};

// Reads the text for the parser and remembers how far it has read, which is where the token of
// the current SAX event ends.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* position, const char* begin, size_t* furthest)
      : position_(position), begin_(begin), furthest_(furthest) {}
  reference operator*() const { return *position_; }
  CountingIterator& operator++() {
    // The parser may copy the iterator, so progress is kept behind a shared pointer, and taking
    // the maximum stops a lagging copy from moving it back.
    ++position_;
    *furthest_ = std::max(*furthest_, static_cast<size_t>(position_ - begin_));
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return position_ == other.position_; }
  bool operator!=(const CountingIterator& other) const { return position_ != other.position_; }

 private:
  const char* position_;
  const char* begin_;
  size_t* furthest_;
};

class FieldLocator : public nlohmann::json_sax<nlohmann::json> {
 public:
  FieldLocator(std::string_view text, const size_t* consumed) : text_(text), consumed_(consumed), lineCounter_(text) {}

  std::map<std::string, int> lines;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (!stack_.empty()) stack_.back().key = name;
    // Recorded when the name has been read, so a field's line is that of its key, even if the
    // value starts further down.
    record();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    failed = true;
    return false;
  }

  bool failed = false;

 private:
  struct Level {
    bool array = false;
    // -1 means that no element has been seen yet; value() raises it before recording, so the first
    // element is 0.
    int index = -1;
    std::string key;
  };

  bool value() {
    // Members of an object were already recorded by their key; only array elements need counting
    // here.
    if (!stack_.empty() && stack_.back().array) {
      ++stack_.back().index;
      record();
    }
    return true;
  }
  bool open(bool array) {
    // Counts the container as an element of its parent before its own level is pushed. The third
    // object in "stations" thus raises that index to 2, and its keys become
    // "stations[2].frequency" and the like.
    value();
    stack_.push_back({array, -1, {}});
    return true;
  }
  bool close() {
    if (!stack_.empty()) stack_.pop_back();
    return true;
  }
  void record() {
    std::string path;
    for (const Level& level : stack_) {
      if (level.array) {
        if (level.index >= 0) path += "[" + std::to_string(level.index) + "]";
      } else if (!level.key.empty()) {
        if (!path.empty()) path += '.';
        path += level.key;
      }
    }
    // A number token is only known to end after a look-ahead character, maybe a line break.
    size_t end = std::min(*consumed_, text_.size());
    while (end > 0 && std::isspace(static_cast<unsigned char>(text_[end - 1]))) --end;
    // emplace keeps the first entry, so a repeated key reports the line of its first appearance.
    lines.emplace(path, lineCounter_.at(end));
  }

  std::string_view text_;
  const size_t* consumed_;
  LineCounter lineCounter_;
  std::vector<Level> stack_;
};

}  // namespace

namespace {
struct Located {
  std::map<std::string, int> lines;
  std::optional<size_t> faultAt;
};

Located locate(std::string_view text) {
  // Shared by the locator and both iterators, so it has to outlive the parse.
  size_t consumed = 0;
  FieldLocator locator(text, &consumed);
  CountingIterator first(text.data(), text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), text.data(), &consumed);
  // The final `true` makes the parse strict: anything but whitespace after the JSON value counts
  // as a fault.
  nlohmann::json::sax_parse(first, last, &locator, nlohmann::json::input_format_t::json, true);
  Located out{std::move(locator.lines), std::nullopt};
  // The counter stands one past the last character read. In {"a":} the parser fails on the closing
  // brace with 6 characters read, so the fault is at offset 5.
  if (locator.failed) out.faultAt = consumed > 0 ? consumed - 1 : 0;
  return out;
}
}  // namespace

int lineAt(std::string_view text, size_t offset) { return LineCounter(text).at(offset); }

std::map<std::string, int> locateJsonFields(std::string_view text) { return locate(text).lines; }

int lineOfJsonFault(std::string_view text) {
  const auto fault = locate(text).faultAt;
  return fault ? lineAt(text, *fault) : 0;
}

}  // namespace zel::mcu
