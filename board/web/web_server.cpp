#include "web/web_server.h"

#include <deque>
#include <functional>
#include <utility>  // before Asio, whose coroutine header misses it
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <nlohmann/json.hpp>

#include "web/page.h"
#include "wm/png_file.h"

namespace zel::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr size_t kLogTail = 200;
constexpr size_t kMaxRequestBytes = 64 * 1024;

using Message = std::shared_ptr<const std::string>;

class PageSocket;

}  // namespace

struct ServerState {
  net::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  WebServer::PageRequest onRequest;
  std::string controlSocket;
  std::string url;
  // Touched on the io thread only.
  std::vector<std::weak_ptr<PageSocket>> sockets;
  std::shared_ptr<const std::vector<uint32_t>> frame;
  int width = 0, height = 0;
  Message framePng;
  std::deque<Message> logTail;

  unsigned short port = 0;
  std::string listenHost;  // as it appears in a URL

  void accept();
  // The names the page is reached by: the loopback address it listens at, or localhost.
  bool isOwnHost(const std::string& host) const {
    std::string p = ":" + std::to_string(port);
    return host == listenHost + p || host == "127.0.0.1" + p || host == "localhost" + p || host == "[::1]" + p;
  }
  bool isOwnOrigin(const std::string& origin) const {
    return origin.rfind("http://", 0) == 0 && isOwnHost(origin.substr(7));
  }
  Message currentPng() {
    if (!framePng && frame) framePng = std::make_shared<const std::string>(pngText(*frame));
    return framePng;
  }
  std::string pngText(const std::vector<uint32_t>& pixels) const {
    auto bytes = wm::encodePng(pixels.data(), width, height);
    return std::string(bytes.begin(), bytes.end());
  }
  template <class F>
  void forEachSocket(F f) {
    std::erase_if(sockets, [](const std::weak_ptr<PageSocket>& w) { return w.expired(); });
    for (auto& w : sockets)
      if (auto s = w.lock()) f(*s);
  }
};

namespace {

// A page's own session on the board's control socket: its requests go out in order,
// and each answer line comes back tagged with the id of the request it belongs to
// (a request's last line is the one holding "ok").
class ControlRelay : public std::enable_shared_from_this<ControlRelay> {
 public:
  using Deliver = std::function<void(Message)>;
  ControlRelay(net::io_context& io, Deliver deliver) : socket_(io), deliver_(std::move(deliver)) {}

  void start(const std::string& path) {
    socket_.async_connect(net::local::stream_protocol::endpoint(path), [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->failAll("no control socket: " + ec.message());
      self->connected_ = true;
      self->writeNext();
      self->readLine();
    });
  }

  void request(nlohmann::json id, const nlohmann::json& request) {
    ids_.push_back(std::move(id));
    outgoing_.push_back(request.dump() + "\n");
    if (connected_ && !writing_) writeNext();
  }

  void close() {
    beast::error_code ignored;
    socket_.close(ignored);
  }

 private:
  void writeNext() {
    if (outgoing_.empty()) {
      writing_ = false;
      return;
    }
    writing_ = true;
    net::async_write(socket_, net::buffer(outgoing_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->outgoing_.pop_front();
      if (ec) return self->failAll("the control socket went away");
      self->writeNext();
    });
  }

  void readLine() {
    net::async_read_until(socket_, in_, '\n', [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->failAll("the control socket went away");
      std::string line(net::buffers_begin(self->in_.data()), net::buffers_begin(self->in_.data()) + n - 1);
      self->in_.consume(n);
      auto answer = nlohmann::json::parse(line, nullptr, false);
      if (!self->ids_.empty() && !answer.is_discarded()) {
        nlohmann::json id = self->ids_.front();
        if (answer.contains("ok")) self->ids_.pop_front();
        self->deliver_(std::make_shared<const std::string>(nlohmann::json{{"control", answer}, {"id", id}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace)));
      }
      self->readLine();
    });
  }

  void failAll(const std::string& why) {
    connected_ = false;
    for (auto& id : ids_)
      deliver_(std::make_shared<const std::string>(
          nlohmann::json{{"control", {{"ok", false}, {"error", why}}}, {"id", id}}.dump()));
    ids_.clear();
    outgoing_.clear();
  }

  net::local::stream_protocol::socket socket_;
  Deliver deliver_;
  net::streambuf in_;
  std::deque<nlohmann::json> ids_;
  std::deque<std::string> outgoing_;
  bool connected_ = false;
  bool writing_ = false;
};

// One page over WebSocket: text for log lines and requests, binary for frames.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(tcp::socket socket, ServerState& server) : ws_(std::move(socket)), server_(server) {}

  void run(http::request<http::string_body> request) {
    ws_.read_message_max(kMaxRequestBytes);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->server_.sockets.push_back(self);
      for (auto& line : self->server_.logTail) self->send(false, line);
      if (auto png = self->server_.currentPng()) self->send(true, png);
      self->read();
    });
  }

  // The newest frame replaces one still waiting, so a slow page never falls behind.
  void send(bool binary, Message m) {
    if (binary && queue_.size() > (writing_ ? 1u : 0u)) {
      for (auto it = queue_.begin() + (writing_ ? 1 : 0); it != queue_.end(); ++it)
        if (it->first) {
          it->second = std::move(m);
          return;
        }
    }
    queue_.emplace_back(binary, std::move(m));
    if (!writing_) writeNext();
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        if (self->relay_) self->relay_->close();
        return;
      }
      if (self->ws_.got_text()) self->received(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void received(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("control") && j["control"].is_object()) {
      if (!relay_) {
        std::weak_ptr<PageSocket> weak = shared_from_this();
        relay_ = std::make_shared<ControlRelay>(server_.io,
                                                [weak](Message m) {
                                                  if (auto page = weak.lock()) page->send(false, std::move(m));
                                                });
        relay_->start(server_.controlSocket);
      }
      relay_->request(j.value("id", nlohmann::json()), j["control"]);
      return;
    }
    if (server_.onRequest) server_.onRequest(text);
  }

  void writeNext() {
    if (queue_.empty()) {
      writing_ = false;
      return;
    }
    writing_ = true;
    ws_.binary(queue_.front().first);
    ws_.async_write(net::buffer(*queue_.front().second), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->queue_.pop_front();
      if (ec) {
        self->queue_.clear();
        self->writing_ = false;
        return;
      }
      self->writeNext();
    });
  }

  websocket::stream<tcp::socket> ws_;
  ServerState& server_;
  beast::flat_buffer buffer_;
  std::deque<std::pair<bool, Message>> queue_;
  bool writing_ = false;
  std::shared_ptr<ControlRelay> relay_;
};

// One HTTP request: the page, the current screen, or the upgrade to a page socket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ServerState& server) : socket_(std::move(socket)), server_(server) {}

  void run() {
    parser_.body_limit(kMaxRequestBytes);
    http::async_read(socket_, buffer_, parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) self->answer();
    });
  }

 private:
  void answer() {
    auto request = parser_.release();
    // Only the page itself may drive the screen: a web site open in the same browser
    // (another Origin) or reached by a rebound name (another Host) is refused.
    auto origin = request.find(http::field::origin);
    if (!server_.isOwnHost(std::string(request[http::field::host])) ||
        (origin != request.end() && !server_.isOwnOrigin(std::string(origin->value())))) {
      refuse(request.version());
      return;
    }
    if (websocket::is_upgrade(request) && request.target() == "/ws") {
      std::make_shared<PageSocket>(std::move(socket_), server_)->run(std::move(request));
      return;
    }
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(request.version());
    response->keep_alive(false);
    response->set(http::field::cache_control, "no-store");
    std::string target(request.target());
    if (request.method() != http::verb::get) {
      response->result(http::status::method_not_allowed);
    } else if (target == "/" || target == "/index.html") {
      response->result(http::status::ok);
      response->set(http::field::content_type, "text/html; charset=utf-8");
      response->body() = pageHtml();
    } else if (target == "/screen.png" && server_.currentPng()) {
      response->result(http::status::ok);
      response->set(http::field::content_type, "image/png");
      response->body() = *server_.currentPng();
    } else {
      response->result(http::status::not_found);
      response->set(http::field::content_type, "text/plain");
      response->body() = "not found\n";
    }
    response->prepare_payload();
    http::async_write(socket_, *response, [self = shared_from_this(), response](beast::error_code, size_t) {
      beast::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

  void refuse(unsigned version) {
    auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, version);
    response->keep_alive(false);
    response->set(http::field::content_type, "text/plain");
    response->body() = "forbidden\n";
    response->prepare_payload();
    http::async_write(socket_, *response, [self = shared_from_this(), response](beast::error_code, size_t) {
      beast::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

  tcp::socket socket_;
  ServerState& server_;
  beast::flat_buffer buffer_;
  http::request_parser<http::string_body> parser_;
};

}  // namespace

void ServerState::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (!ec) std::make_shared<HttpSession>(std::move(socket), *this)->run();
    accept();
  });
}

WebServer::WebServer() : impl_(std::make_unique<ServerState>()) {}

WebServer::~WebServer() {
  net::post(impl_->io, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->io.stop();
  });
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool WebServer::start(const std::string& address, const std::string& controlSocket, PageRequest onRequest,
                      std::string& error) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) {
    error = "the page address is HOST:PORT, not " + address;
    return false;
  }
  std::string host = address.substr(0, colon), portText = address.substr(colon + 1);
  if (host == "localhost") host = "127.0.0.1";
  beast::error_code ec;
  auto ip = net::ip::make_address(host, ec);
  unsigned long port = 0;
  try {
    size_t used = 0;
    port = std::stoul(portText, &used);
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
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot serve the page at " + address + ": " + ec.message();
    return false;
  }
  auto local = impl_->acceptor.local_endpoint();
  impl_->port = local.port();
  impl_->listenHost = local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
  impl_->url = "http://" + impl_->listenHost + ":" + std::to_string(local.port()) + "/";
  impl_->onRequest = std::move(onRequest);
  impl_->controlSocket = controlSocket;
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
    impl_->framePng.reset();
    bool anyone = false;
    impl_->forEachSocket([&](PageSocket&) { anyone = true; });
    if (!anyone) return;
    Message png = impl_->currentPng();
    impl_->forEachSocket([&](PageSocket& s) { s.send(true, png); });
  });
}

void WebServer::publishLog(const std::string& line) {
  auto m = std::make_shared<const std::string>(
      nlohmann::json{{"log", line}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  net::post(impl_->io, [this, m] {
    impl_->logTail.push_back(m);
    if (impl_->logTail.size() > kLogTail) impl_->logTail.pop_front();
    impl_->forEachSocket([&](PageSocket& s) { s.send(false, m); });
  });
}

void WebServer::publishText(std::string text) {
  auto m = std::make_shared<const std::string>(std::move(text));
  net::post(impl_->io, [this, m] { impl_->forEachSocket([&](PageSocket& s) { s.send(false, m); }); });
}

}  // namespace zel::web
