// zel queue list | write | watch: the message queues of the board, with the suite's
// 68-byte record (sender, command, value, data[52], length; little-endian int32s).
#include <cstdio>
#include <cstring>

#include "arguments.h"
#include "control_client.h"
#include "proto/hex.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;
// Lists the board's message queues, writes a record to one and prints the records that pass
// through one. Records travel as hex text inside JSON: runWrite packs its fields with put32 and
// encodes them, and runWatch decodes each record and has describe unpack it with get32. The
// offsets are shared by both sides and must change together: sender at 0, command at 4, value at
// 8, data from 12 and length at 64. runQueue checks that a subcommand is present before the others
// index or skip it.
constexpr size_t kRecordSize = 68;
constexpr size_t kDataSize = 52;

// Missing text succeeds and leaves out as it was, so the caller's starting value serves as the
// default. Base 0 accepts decimal, 0x hexadecimal and leading-zero octal.
bool parseInt32(const std::optional<std::string>& text, int32_t& out) {
  if (!text) return true;
  try {
    size_t used = 0;
    long long v = std::stoll(*text, &used, 0);
    // The range joins signed and unsigned 32-bit values, so both -1 and 0xFFFFFFFF are accepted
    // and store the same bits. Comparing used with the size refuses trailing text such as "12x".
    if (used != text->size() || v < INT32_MIN || v > UINT32_MAX) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void put32(std::vector<uint8_t>& record, size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Shifting writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03
  // 02 01. The caller must leave four bytes from at onward.
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t get32(const std::vector<uint8_t>& record, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(record[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string describe(const std::vector<uint8_t>& r, bool alert) {
  std::string prefix = alert ? "alert " : "";
  // A record of another size has no known fields, so it is shown as plain hex. This test also
  // keeps the fixed offsets below within the vector.
  if (r.size() != kRecordSize) return prefix + "bytes=" + proto::toHex(r);
  int32_t length = get32(r, 64);
  // The length comes from the record and may be anything, so it is clamped to the data area: -1
  // shows no bytes and 100 shows 52. The printed length stays the one received.
  size_t shown = static_cast<size_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(kDataSize)));
  char head[128];
  std::snprintf(head, sizeof head, "sender=%d command=0x%08x value=%d length=%d data=", get32(r, 0),
                static_cast<uint32_t>(get32(r, 4)), get32(r, 8), length);
  return prefix + head + proto::toHex(std::vector<uint8_t>(r.begin() + 12, r.begin() + 12 + static_cast<long>(shown)));
}

int runList(VerbContext& ctx) {
  if (ctx.args.size() != 1) return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "queue-list"}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  for (auto& q : result["queues"])
    std::printf("%s count=%u readers=%u writers=%u\n", q["name"].get<std::string>().c_str(), q["count"].get<unsigned>(),
                q["readers"].get<unsigned>(), q["writers"].get<unsigned>());
  return kExitOk;
}

int runWrite(VerbContext& ctx) {
  Arguments a;
  // Drops the subcommand word; begin() + 1 relies on runQueue having refused an empty list.
  std::vector<std::string> rest(ctx.args.begin() + 1, ctx.args.end());
  if (!a.parse(rest, {"--alert"}, {"--hex", "--sender", "--command", "--value", "--data", "--length"}) ||
      a.positional().size() != 1)
    return kExitUsage;
  bool raw = a.value("--hex").has_value();
  bool fields = a.value("--sender") || a.value("--command") || a.value("--value");
  // Equal flags mean that both forms were given or neither; exactly one is required.
  if (raw == fields) return kExitUsage;
  // One field was enough to choose this form, but the record needs all three.
  if (!raw && !(a.value("--sender") && a.value("--command") && a.value("--value"))) return kExitUsage;
  std::vector<uint8_t> record;
  if (raw) {
    auto bytes = proto::parseHex(*a.value("--hex"));
    if (!bytes) return kExitUsage;
    // Raw bytes are sent at the length given, neither padded to 68 nor checked against it.
    record = *bytes;
  } else {
    int32_t sender = 0, command = 0, value = 0, length = 0;
    std::vector<uint8_t> data;
    if (auto d = a.value("--data")) {
      auto bytes = proto::parseHex(*d);
      if (!bytes || bytes->size() > kDataSize) return kExitUsage;
      data = *bytes;
    }
    // The data size is the default that parseInt32 keeps when --length is absent. An explicit
    // --length replaces it without changing the data, so the two may disagree.
    length = static_cast<int32_t>(data.size());
    if (!parseInt32(a.value("--sender"), sender) || !parseInt32(a.value("--command"), command) ||
        !parseInt32(a.value("--value"), value) || !parseInt32(a.value("--length"), length))
      return kExitUsage;
    // Zero-filling first leaves the unused part of the data area zero when fewer than 52 bytes are
    // given.
    record.assign(kRecordSize, 0);
    put32(record, 0, sender);
    put32(record, 4, command);
    put32(record, 8, value);
    std::memcpy(record.data() + 12, data.data(), data.size());
    put32(record, 64, length);
  }
  json result;
  int code = controlRequest(
      ctx.root,
      {{"cmd", "queue-write"}, {"name", a.positional()[0]}, {"hex", proto::toHex(record)}, {"alert", a.has("--alert")}},
      result);
  return reportFailure(ctx.root, code, result);
}

int runWatch(VerbContext& ctx) {
  Arguments a;
  std::vector<std::string> rest(ctx.args.begin() + 1, ctx.args.end());
  if (!a.parse(rest, {}, {"--count", "--timeout"}) || a.positional().size() != 1) return kExitUsage;
  std::optional<unsigned long long> count, timeout;
  if (!a.number("--count", 1ull << 40, count) || !a.number("--timeout", 0x7FFFFFFF, timeout)) return kExitUsage;
  // A count of 0 stands for no --count in the request.
  json request{{"cmd", "queue-watch"}, {"name", a.positional()[0]}, {"count", count.value_or(0)}};
  json result;
  unsigned long long seen = 0;
  int code = controlRequest(
      ctx.root, request, result,
      [&](const json& line) {
        if (!line.contains("record")) return true;
        // Text that is not valid hex becomes an empty record, which describe prints as "bytes="
        // with nothing after it.
        auto bytes = proto::parseHex(line["record"].get<std::string>()).value_or(std::vector<uint8_t>{});
        std::printf("%s\n", describe(bytes, line.value("alert", false)).c_str());
        std::fflush(stdout);
        ++seen;
        return true;
      },
      timeout ? static_cast<int>(*timeout) : -1);
  // Without a count, the time-out is simply the watch's length.
  if (!count && result.value("timeout", false)) return kExitOk;
  // Only a watch with --count gets here after a time-out, so reading *count below is valid.
  if (result.value("timeout", false)) {
    std::fprintf(stderr, "zel queue watch: %llu of %llu records before the time-out\n", seen, *count);
    return kExitFailed;
  }
  return reportFailure(ctx.root, code, result);
}

int runQueue(VerbContext& ctx) {
  if (ctx.args.empty()) return kExitUsage;
  if (ctx.args[0] == "list") return runList(ctx);
  if (ctx.args[0] == "write") return runWrite(ctx);
  if (ctx.args[0] == "watch") return runWatch(ctx);
  return kExitUsage;
}
}  // namespace

ZEL_VERB(queue,
         "zel queue [--root DIR] list | write NAME [--alert] (--hex BYTES | --sender S --command C --value V "
         "[--data HEX] [--length N]) | watch NAME [--count N] [--timeout MS]",
         runQueue);

}  // namespace zel::cli
