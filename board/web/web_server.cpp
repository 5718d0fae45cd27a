/*
 * Serves the simulator page on a loopback address, with one thread running the io context that
 * owns the sockets, the current frame, the log tail and the recording. Each connection becomes an
 * HttpSession, which checks host, origin and key, then answers or hands its stream to a
 * PageSocket. The publish calls and sendTo may come from other threads: they wrap their data and
 * post it to the io thread, so that state needs no lock. Page messages go out through the hooks,
 * except screenshots and recordings, which are answered here.
 */
#include "web/web_server.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>  // before Asio, whose coroutine header misses it

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "web/apng.h"
#include "web/page.h"
#include "wm/png_file.h"

namespace zel::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Log lines kept to be replayed to a page when it opens.
constexpr size_t kLogTail = 200;
// Bounds both the body of an HTTP request and one WebSocket message from a page.
constexpr size_t kMaxRequestBytes = 64 * 1024;
// A request not read whole by then is dropped, so idle connections do not pile up.
constexpr auto kRequestTimeout = std::chrono::seconds(5);
// At the descriptor limit the listener pauses this long instead of spinning.
constexpr auto kAcceptPause = std::chrono::milliseconds(200);

using Message = std::shared_ptr<const std::string>;

class PageSocket;

// The same length and bytes, in a time that does not tell how much of it matched.
bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered without an early exit, so a mismatch in the first byte takes as long
  // as one in the last.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// "/path?a=1&key=K" -> "/path" and "a=1&key=K".
std::pair<std::string, std::string_view> splitTarget(std::string_view target) {
  size_t q = target.find('?');
  if (q == std::string_view::npos) return {std::string(target), {}};
  return {std::string(target.substr(0, q)), target.substr(q + 1)};
}

// The value of a query's field, %XX undone; empty when it is missing, nothing when it
// is not well formed (a bad escape, or a NUL that would cut the path short).
std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // The name must be followed directly by '=', so a search for key passes over keys=1. The first
    // match wins, and a '+' in the value stays a plus.
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      std::string value;
      for (size_t i = name.size() + 1; i < pair.size(); ++i) {
        if (pair[i] != '%') {
          value += pair[i];
          continue;
        }
        unsigned byte = 0;
        auto [end, ec] = std::from_chars(pair.data() + i + 1, pair.data() + std::min(i + 3, pair.size()), byte, 16);
        // Both hex digits must be there: for %4 at the end, or %4g, the parse stops one short of i
        // + 3. %41 gives A, and i then skips the two digits.
        if (ec != std::errc() || end != pair.data() + i + 3 || byte == 0) return std::nullopt;
        value += static_cast<char>(byte);
        i += 2;
      }
      return value;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::string();
}

// Content-Disposition for a name of any bytes: a plain fallback and the exact UTF-8.
std::string attachment(const std::string& name) {
  // For "my map.txt" the fallback is my_map.txt and the exact form my%20map.txt. A quote or line
  // break in the name is turned into _ or %XX too, so it cannot end the header value early.
  std::string plain, exact;
  for (unsigned char c : name) {
    bool safe = std::isalnum(c) || c == '.' || c == '-' || c == '_';
    plain += safe ? static_cast<char>(c) : '_';
    if (safe) {
      exact += static_cast<char>(c);
    } else {
      static const char* kHex = "0123456789ABCDEF";
      exact += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + exact;
}

}  // namespace

// What the server, its sessions and its page sockets share. start() fills in the key, URL, hooks,
// port and host before the thread exists, and they are only read after that. The sockets are held
// weakly: a page lives as long as its own pending operations.
struct ServerState {
  net::io_context io;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  std::thread thread;
  WebServer::PageHooks hooks;
  std::string key;
  std::string url;
  // Touched on the io thread only.
  std::map<uint64_t, std::weak_ptr<PageSocket>> sockets;
  // Counts up without reusing a number, so a late answer to a page that has gone cannot reach a
  // newer one.
  uint64_t nextPage = 1;
  // Live HttpSession objects. A page that has been upgraded no longer counts here, since its
  // session ends when the stream is handed over.
  size_t openRequests = 0;
  std::shared_ptr<const std::vector<uint32_t>> frame;
  int width = 0, height = 0;
  // The PNG of frame, made on first need and dropped when a new frame arrives, so pages,
  // /screen.png, screenshots and the recording share one encoding.
  Message framePng;
  std::deque<Message> logTail;

  unsigned short port = 0;
  std::string listenHost;  // as it appears in a URL

  // A recording of the screen: each composed frame with the time it came.
  bool recording = false;
  std::vector<ApngFrame> recorded;
  size_t recordedBytes = 0;
  std::chrono::steady_clock::time_point lastRecorded;
  // A picture's time is known only when the next one comes: with frames at 0 and 40 ms the first
  // gets 40, and the newest stays at 0 until stopRecording gives it a value. Stopping at a limit
  // keeps the pictures, so a later record-stop still returns them.
  void record() {
    if (!recording) return;
    auto png = currentPng();
    if (!png) return;
    auto now = std::chrono::steady_clock::now();
    if (!recorded.empty())
      recorded.back().delayMs =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastRecorded).count());
    lastRecorded = now;
    recorded.push_back({*png, 0});
    recordedBytes += png->size();
    // A recording left running stops by itself before it takes much memory.
    if (recorded.size() >= kMaxRecordedFrames || recordedBytes >= kMaxRecordedBytes) recording = false;
  }
  static constexpr size_t kMaxRecordedFrames = 1200;
  static constexpr size_t kMaxRecordedBytes = 8u << 20;

  void accept();
  // The names the page is reached by: the loopback address it listens at, or localhost.
  bool isOwnHost(const std::string& host) const {
    std::string p = ":" + std::to_string(port);
    return host == listenHost + p || host == "127.0.0.1" + p || host == "localhost" + p || host == "[::1]" + p;
  }
  bool isOwnOrigin(const std::string& origin) const {
    return origin.rfind("http://", 0) == 0 && isOwnHost(origin.substr(7));
  }
  // Null until the first frame has been published; callers have to check.
  Message currentPng() {
    if (!framePng && frame) framePng = std::make_shared<const std::string>(pngText(*frame));
    return framePng;
  }
  std::string pngText(const std::vector<uint32_t>& pixels) const {
    auto bytes = wm::encodePng(pixels.data(), width, height, wm::PngSpeed::Fast);
    return std::string(bytes.begin(), bytes.end());
  }
  template <class F>
  void forEachSocket(F f) {
    // Pages that have gone are cleared out here, on each pass. During the loop s keeps the socket
    // alive for the call; f must not remove entries from the map.
    std::erase_if(sockets, [](const auto& entry) { return entry.second.expired(); });
    for (auto& [id, w] : sockets)
      if (auto s = w.lock()) f(*s);
  }
};

namespace {

// One page over WebSocket: text for log lines, answers and requests, binary for frames.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  // The kind decides what happens when a page falls behind: a waiting Frame is replaced, the
  // oldest waiting Log is dropped, and Text is kept.
  enum class Kind { Frame, Log, Text };

  PageSocket(beast::tcp_stream stream, ServerState& server)
      : ws_(std::move(stream)), server_(server), id_(server.nextPage++) {}
  // Runs when the last pending operation lets go of the socket. A page whose handshake failed was
  // not announced to anyone, so it is not reported as gone.
  ~PageSocket() {
    if (accepted_ && server_.hooks.gone) server_.hooks.gone(id_);
  }

  void run(http::request<http::string_body> request) {
    // The stream still carries the short time-out of the HTTP request, which would cut the page
    // off; the WebSocket layer's own time-outs take over.
    beast::get_lowest_layer(ws_).expires_never();
    // Pings keep a quiet page; a page that stops answering them is let go.
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxRequestBytes);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->accepted_ = true;
      // Registering and replaying happen in one step on the io thread, so no log line or frame can
      // be published in between and be missed or sent twice.
      self->server_.sockets[self->id_] = self;
      for (auto& line : self->server_.logTail) self->send(Kind::Log, line);
      if (auto png = self->server_.currentPng()) self->send(Kind::Frame, png);
      self->read();
    });
  }

  // A page that does not read never makes the board hold more than a bounded queue:
  // the newest frame replaces one still waiting, the oldest log lines give way to a
  // line that counts them, and past that the page is let go.
  void send(Kind kind, Message m) {
    if (closed_) return;
    // While a write is under way the front entry is being read by it, so replacing or erasing
    // starts at the one behind.
    size_t first = writing_ ? 1 : 0;
    if (kind == Kind::Frame) {
      for (size_t i = first; i < queue_.size(); ++i)
        if (queue_[i].first == Kind::Frame) {
          // The difference may wrap when the new picture is smaller, but the unsigned sum still
          // comes out right: 1000 queued, 300 replaced by 200, gives 900.
          queuedBytes_ += m->size() - queue_[i].second->size();
          queue_[i].second = std::move(m);
          return;
        }
    }
    if (kind == Kind::Log && queuedLogs_ >= WebServer::kMaxQueuedLogLines) {
      for (size_t i = first; i < queue_.size(); ++i)
        if (queue_[i].first == Kind::Log) {
          queuedBytes_ -= queue_[i].second->size();
          queue_.erase(queue_.begin() + static_cast<long>(i));
          --queuedLogs_;
          ++droppedLogs_;
          break;
        }
    }
    queuedBytes_ += m->size();
    if (kind == Kind::Log) ++queuedLogs_;
    queue_.emplace_back(kind, std::move(m));
    // Reached mainly through Text, which is neither replaced nor dropped, or through large
    // pictures.
    if (queuedBytes_ > WebServer::kMaxQueuedBytes) return close();
    if (!writing_) writeNext();
  }

  // Only shuts the connection down. The pending read and write then end with an error, their
  // handlers release the socket, and the destructor reports the page gone.
  void close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
  }

 private:
  // One read is pending at a time, and it is what keeps an idle page's socket alive. After an
  // error no new read is started, so the socket can go.
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return;
      if (self->ws_.got_text()) self->received(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  // A screenshot or a recording for the page is of the pictures it is shown, sent back
  // to it: a request of the page never names a file of the board's user to write.
  void received(std::string text) {
    // Text that is not JSON gives a discarded value instead of an exception; cmd then stays empty
    // and the text goes to the message hook as it came.
    auto j = nlohmann::json::parse(text, nullptr, false);
    std::string cmd;
    if (j.is_object() && j.contains("control") && j["control"].is_object() && j["control"].contains("cmd") &&
        j["control"]["cmd"].is_string())
      cmd = j["control"]["cmd"].get<std::string>();
    nlohmann::json answer;
    if (cmd == "screenshot")
      answer = screenshot();
    else if (cmd == "record-start")
      answer = startRecording();
    else if (cmd == "record-stop")
      answer = stopRecording();
    else if (server_.hooks.message)
      return server_.hooks.message(id_, text);
    else
      return;
    send(Kind::Text, std::make_shared<const std::string>(
                         nlohmann::json{{"control", answer}, {"id", j.value("id", nlohmann::json())}}.dump()));
  }

  static std::string dataUrl(std::span<const uint8_t> png) {
    return "data:image/png;base64," + board::base64Encode(png);
  }

  nlohmann::json screenshot() {
    auto png = server_.currentPng();
    if (!png) return {{"ok", false}, {"error", "no screen yet"}};
    return {{"ok", true},
            {"png", dataUrl(std::span(reinterpret_cast<const uint8_t*>(png->data()), png->size()))},
            {"width", server_.width},
            {"height", server_.height}};
  }

  // A second start throws away what was recorded so far and begins again. Before the first frame
  // exists nothing is stored yet, and the recording begins with the first one published.
  nlohmann::json startRecording() {
    server_.recorded.clear();
    server_.recordedBytes = 0;
    server_.recording = true;
    server_.record();  // the screen as it is when the recording starts
    return {{"ok", true}};
  }

  nlohmann::json stopRecording() {
    server_.recording = false;
    if (server_.recorded.empty()) return {{"ok", false}, {"error", "nothing recorded"}};
    // The last picture has no successor to time it, so it is shown for one second.
    server_.recorded.back().delayMs = 1000;
    auto apng = assembleApng(server_.recorded);
    size_t count = server_.recorded.size();
    // The pictures are released whether or not they made an animation; if the screen size changed
    // on the way, assembleApng returns nothing and the recording is lost.
    server_.recorded.clear();
    server_.recordedBytes = 0;
    if (apng.empty()) return {{"ok", false}, {"error", "the frames make no animation"}};
    return {{"ok", true}, {"apng", dataUrl(apng)}, {"frames", count}};
  }

  // Starts the next write, or marks the socket idle. Called by send when nothing is being written
  // and by each finished write, so that two writes do not overlap, which the WebSocket stream
  // forbids.
  void writeNext() {
    if (queue_.empty() || closed_) {
      writing_ = false;
      return;
    }
    // The dropped lines were older than the log line now at the front, so the note goes just
    // before it, where the gap is. It is queued as Text, so it is not counted or dropped as a log
    // line.
    if (droppedLogs_ > 0 && queue_.front().first == Kind::Log) {
      std::string note = "--- " + std::to_string(droppedLogs_) + " log lines dropped: the page fell behind";
      droppedLogs_ = 0;
      auto m = std::make_shared<const std::string>(nlohmann::json{{"log", note}}.dump());
      queuedBytes_ += m->size();
      queue_.emplace_front(Kind::Text, std::move(m));
    }
    writing_ = true;
    // The mode applies to the message about to be written, so it is set before each write.
    ws_.binary(queue_.front().first == Kind::Frame);
    // The buffer only points at the queued string; the entry stays at the front until the handler
    // removes it.
    ws_.async_write(net::buffer(*queue_.front().second), [self = shared_from_this()](beast::error_code ec, size_t) {
      auto& [kind, m] = self->queue_.front();
      // m refers into the front entry, so the counts are settled before it is popped.
      self->queuedBytes_ -= m->size();
      if (kind == Kind::Log) --self->queuedLogs_;
      self->queue_.pop_front();
      if (ec) {
        self->queue_.clear();
        self->queuedBytes_ = 0;
        self->queuedLogs_ = 0;
        self->writing_ = false;
        return;
      }
      self->writeNext();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  ServerState& server_;
  uint64_t id_;
  bool accepted_ = false;
  bool closed_ = false;
  beast::flat_buffer buffer_;
  // Messages in sending order; while writing_ is set, the front is the one being sent.
  std::deque<std::pair<Kind, Message>> queue_;
  // The bytes of every entry in queue_, the one being sent included.
  size_t queuedBytes_ = 0;
  size_t queuedLogs_ = 0;
  // Lines dropped since the last note about them.
  size_t droppedLogs_ = 0;
  bool writing_ = false;
};

// One HTTP request: the page, the current screen, or the upgrade to a page socket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ServerState& server) : stream_(std::move(socket)), server_(server) {
    ++server_.openRequests;
  }
  ~HttpSession() { --server_.openRequests; }

  // The limits and the time-out must be in place before the read starts. A request that breaks one
  // of them ends in an error here and gets no answer: the session is simply released.
  void run() {
    parser_.body_limit(kMaxRequestBytes);
    parser_.header_limit(16 * 1024);
    stream_.expires_after(kRequestTimeout);
    http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) self->answer();
    });
  }

 private:
  void answer() {
    auto request = parser_.release();
    // query is a view into request, so request has to outlive its use; path and the decoded key
    // are copies.
    auto [path, query] = splitTarget(std::string_view(request.target().data(), request.target().size()));
    auto key = queryValue(query, "key");
    // Only the page itself may drive the screen: a web site open in the same browser
    // (another Origin), a name rebound to the address (another Host), or another
    // local user (who cannot read the key) is refused.
    auto origin = request.find(http::field::origin);
    // A request without an Origin, such as a typed address, passes that part and still needs the
    // right host and key. A malformed key field counts as no key.
    if (!server_.isOwnHost(std::string(request[http::field::host])) ||
        (origin != request.end() && !server_.isOwnOrigin(std::string(origin->value()))) || !key ||
        !sameKey(*key, server_.key)) {
      return respond(request.version(), http::status::forbidden, "text/plain", "forbidden\n");
    }
    if (websocket::is_upgrade(request) && path == "/ws") {
      size_t pages = 0;
      // Walking the sockets also clears out closed ones, so pages that have gone do not use up the
      // limit.
      server_.forEachSocket([&](PageSocket&) { ++pages; });
      if (pages >= WebServer::kMaxPages)
        return respond(request.version(), http::status::service_unavailable, "text/plain", "too many pages open\n");
      // The stream moves to the page socket. No handler holds this session any more, so it ends
      // and gives its place under the request cap back.
      std::make_shared<PageSocket>(std::move(stream_), server_)->run(std::move(request));
      return;
    }
    headOnly_ = request.method() == http::verb::head;
    if (path == "/file" && (headOnly_ || request.method() == http::verb::get))
      return download(request.version(), queryValue(query, "path"));
    if (request.method() != http::verb::get)
      return respond(request.version(), http::status::method_not_allowed, "text/plain", "");
    if (path == "/" || path == "/index.html")
      return respond(request.version(), http::status::ok, "text/html; charset=utf-8", pageHtml());
    // Before the first frame there is no picture, and the request falls through to not found.
    if (path == "/screen.png" && server_.currentPng())
      return respond(request.version(), http::status::ok, "image/png", *server_.currentPng());
    respond(request.version(), http::status::not_found, "text/plain", "not found\n");
  }

  void respond(unsigned version, http::status status, const char* type, std::string body) {
    // async_write only refers to the response, so the handler shares its ownership until the write
    // is done.
    auto response = std::make_shared<http::response<http::string_body>>(status, version);
    response->keep_alive(false);
    response->set(http::field::cache_control, "no-store");
    response->set(http::field::content_type, type);
    if (!headOnly_) response->body() = std::move(body);
    response->prepare_payload();
    stream_.expires_after(kRequestTimeout);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code, size_t) { self->finish(); });
  }

  // A file of the device, read and sent a piece at a time, so that its size never
  // matters to the board's memory.
  void download(unsigned version, const std::optional<std::string>& cePath) {
    if (!cePath) return respond(version, http::status::bad_request, "text/plain", "a malformed field in the query\n");
    if (cePath->empty())
      return respond(version, http::status::bad_request, "text/plain", "field \"path\" is missing\n");
    if (!server_.hooks.openFile) return respond(version, http::status::not_found, "text/plain", "not found\n");
    board::DeviceFile file = server_.hooks.openFile(*cePath);
    if (!file.fd) return respond(version, http::status::not_found, "text/plain", file.error + "\n");
    beast::file_posix opened;
    // The descriptor changes owner here: from now on opened closes it, on the early returns too.
    opened.native_handle(file.fd.release());
    // Shared by the HEAD and GET answers, so both carry the same headers.
    auto describe = [&](auto& response) {
      response.keep_alive(false);
      response.set(http::field::cache_control, "no-store");
      response.set(http::field::content_type, "application/octet-stream");
      response.set(http::field::content_disposition, attachment(file.name));
      response.set("X-Content-Type-Options", "nosniff");
      response.content_length(file.size);
    };
    stream_.expires_after(kRequestTimeout);
    if (headOnly_) {
      auto head = std::make_shared<http::response<http::empty_body>>(http::status::ok, version);
      describe(*head);
      http::async_write(stream_, *head,
                        [self = shared_from_this(), head](beast::error_code, size_t) { self->finish(); });
      return;
    }
    auto sending = std::make_shared<FileSending>();
    sending->response = {http::status::ok, version};
    beast::error_code ec;
    // Takes over the file and asks for its size, which can fail; nothing has been sent yet, so an
    // error answer is still possible.
    sending->response.body().reset(std::move(opened), ec);
    if (ec) return respond(version, http::status::internal_server_error, "text/plain", ec.message() + "\n");
    describe(sending->response);
    sending->response.prepare_payload();  // the length of what the body will read
    sending->serializer.emplace(sending->response);
    sendPiece(std::move(sending));
  }

  // The serializer refers to the response beside it, so the two live in one shared object that is
  // not moved while the pieces are sent. The response is declared first and therefore destroyed
  // last.
  struct FileSending {
    http::response<http::file_body> response;
    std::optional<http::response_serializer<http::file_body>> serializer;
  };

  // The time-out is for each piece: a slow reader of a large file is not cut off.
  void sendPiece(std::shared_ptr<FileSending> sending) {
    stream_.expires_after(kRequestTimeout);
    // Sends one portion and returns; the handler calls sendPiece again until the serializer is
    // done. After an error the session is dropped with the file.
    http::async_write_some(stream_, *sending->serializer,
                           [self = shared_from_this(), sending](beast::error_code ec, size_t) {
                             if (ec) return;
                             if (sending->serializer->is_done()) return self->finish();
                             self->sendPiece(sending);
                           });
  }

  // Ends the sending side, which tells the client that the answer is complete. The socket itself
  // closes when the session is released.
  void finish() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  ServerState& server_;
  beast::flat_buffer buffer_;
  http::request_parser<http::string_body> parser_;
  bool headOnly_ = false;
};

}  // namespace

void ServerState::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // The destructor has closed the acceptor: stop here without starting another accept.
    if (!acceptor.is_open()) return;
    // The waiting connection stays in the listen queue, so accepting again at once would fail the
    // same way over and over.
    if (ec == net::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system) {
      acceptPause.expires_after(kAcceptPause);
      acceptPause.async_wait([this](beast::error_code) { accept(); });
      return;
    }
    if (!ec) {
      // Past the cap a connection is closed at once: the others' time-outs make room.
      if (openRequests >= WebServer::kMaxRequests)
        socket.close(ec);
      else
        std::make_shared<HttpSession>(std::move(socket), *this)->run();
    }
    accept();
  });
}

WebServer::WebServer() : impl_(std::make_unique<ServerState>()) {}

WebServer::~WebServer() {
  // The acceptor belongs to the io thread, so it is closed there, and stopping the context makes
  // run() return for the join. A hook runs on that same thread and so must not destroy the server.
  // If start() did not succeed there is no thread to join.
  net::post(impl_->io, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->io.stop();
  });
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool WebServer::start(const std::string& address, const std::string& key, PageHooks hooks, std::string& error) {
  // The last colon separates the port, so [::1]:8480 splits into [::1] and 8480.
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) {
    error = "the page address is HOST:PORT, not " + address;
    return false;
  }
  std::string host = address.substr(0, colon), portText = address.substr(colon + 1);
  // make_address reads numeric addresses only, without brackets, so the name is translated here
  // and the brackets are taken off below.
  if (host == "localhost") host = "127.0.0.1";
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  beast::error_code ec;
  auto ip = net::ip::make_address(host, ec);
  unsigned long port = 0;
  try {
    size_t used = 0;
    port = std::stoul(portText, &used);
    // stoul stops at the first character that is no digit, so 80x would pass as 80 without the
    // used check. Numbers too large for it throw and end in the same message.
    if (used != portText.size() || port > 65535) throw std::invalid_argument(portText);
  } catch (const std::exception&) {
    error = "not a port: " + portText;
    return false;
  }
  if (ec || !ip.is_loopback()) {
    error = "the page is served on a loopback address only (such as 127.0.0.1), not " + host;
    return false;
  }
  tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  // Each step runs only if the one before it worked, so ec holds the first failure.
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot serve the page at " + address + ": " + ec.message();
    return false;
  }
  // Port 0 lets the system pick one, so the real port is read back for the URL and the host check.
  auto local = impl_->acceptor.local_endpoint();
  impl_->port = local.port();
  impl_->listenHost = local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
  impl_->key = key;
  impl_->url = "http://" + impl_->listenHost + ":" + std::to_string(local.port()) + "/?key=" + key;
  impl_->hooks = std::move(hooks);
  // The first accept is started before the thread: run() returns at once when the context has no
  // work.
  impl_->accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
  return true;
}

std::string WebServer::url() const { return impl_->url; }

void WebServer::publishFrame(std::vector<uint32_t> pixels, int width, int height) {
  auto frame = std::make_shared<const std::vector<uint32_t>>(std::move(pixels));
  net::post(impl_->io, [this, frame, width, height] {
    impl_->frame = frame;
    impl_->width = width;
    impl_->height = height;
    // The old picture must go before record() runs, or the recording would store the previous
    // frame again.
    impl_->framePng.reset();
    impl_->record();
    bool anyone = false;
    impl_->forEachSocket([&](PageSocket&) { anyone = true; });
    // With no page open the frame is not encoded here; currentPng does it later if someone asks.
    if (!anyone) return;
    Message png = impl_->currentPng();
    impl_->forEachSocket([&](PageSocket& s) { s.send(PageSocket::Kind::Frame, png); });
  });
}

void WebServer::publishLog(const std::string& line) {
  // A log line may hold bytes that are not UTF-8; they are replaced, where the default would
  // throw.
  auto m = std::make_shared<const std::string>(
      nlohmann::json{{"log", line}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  net::post(impl_->io, [this, m] {
    // Keeping the line and sending it are one step on the io thread, so a page that opens gets it
    // either from the tail or directly.
    impl_->logTail.push_back(m);
    if (impl_->logTail.size() > kLogTail) impl_->logTail.pop_front();
    impl_->forEachSocket([&](PageSocket& s) { s.send(PageSocket::Kind::Log, m); });
  });
}

// The text goes out as it is, so the caller passes finished JSON.
void WebServer::publishText(std::string text) {
  auto m = std::make_shared<const std::string>(std::move(text));
  net::post(impl_->io, [this, m] { impl_->forEachSocket([&](PageSocket& s) { s.send(PageSocket::Kind::Text, m); }); });
}

void WebServer::sendTo(uint64_t page, std::string text) {
  auto m = std::make_shared<const std::string>(std::move(text));
  net::post(impl_->io, [this, page, m] {
    auto it = impl_->sockets.find(page);
    // The page may have closed while its answer was being made; the answer is then dropped without
    // a word.
    if (it == impl_->sockets.end()) return;
    if (auto s = it->second.lock()) s->send(PageSocket::Kind::Text, m);
  });
}

}  // namespace zel::web
