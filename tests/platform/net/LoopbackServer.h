/*
 * Provides loopback sockets for network tests: a server that answers through a handler, a listener
 * that leaves clients waiting, and a helper that composes replies. The server's accepting thread
 * starts one worker per connection, and each worker passes its handler a Connection that asks the
 * server whether to stop. Waits for the network are cut into polls of 50 or 100 ms, so that
 * stopping or the end of the lifetime is noticed soon. Check Listening() before using a port or
 * URL, as a failed bind is reported only there.
 */
#pragma once
// A tiny HTTP-ish server for tests: listens on 127.0.0.1 only, serves each
// connection on its own thread with a handler the test supplies, and stops by
// itself after its lifetime even if a client never goes away.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace skorrin_test {

using Clock = std::chrono::steady_clock;

// Returns a listening socket that the caller has to close, or -1. `port` is written only on
// success.
inline int BindLoopback(int backlog, int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, so tests running side by side do not collide;
  // getsockname reads the choice back after the bind.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

/// One accepted connection as a handler sees it.
class Connection {
 public:
  // Borrows the socket: the worker that made the connection closes it once the handler returns.
  Connection(int fd, std::function<bool()> stopping) : fd_(fd), stopping_(std::move(stopping)) {}

  bool Stopping() const { return stopping_(); }

  /// Reads up to the end of the request head; returns the request line.
  std::string ReadRequest() {
    std::string head;
    char buffer[1024];
    // The whole head is searched each time because the blank line may arrive split over two reads.
    // Bytes read beyond it are dropped.
    while (head.find("\r\n\r\n") == std::string::npos && !Stopping()) {
      if (!Readable(100)) continue;
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    // With no line end received, find gives npos and everything read so far is returned, possibly
    // an empty string.
    return head.substr(0, head.find("\r\n"));
  }

  /// False once the peer has gone or the server stops.
  bool Send(std::string_view data) {
    while (!data.empty()) {
      if (Stopping()) return false;
      pollfd entry{fd_, POLLOUT, 0};
      if (::poll(&entry, 1, 100) <= 0) continue;
      // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and by default end the
      // whole test process.
      const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      // A send may take only part of the data; the loop goes on with the rest.
      data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  /// Waits up to `seconds`; false when the peer closed or the server stops.
  bool Hold(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      if (Stopping()) return false;
      if (Readable(50)) {
        char byte;
        // Peeking tells a closed peer (0) from waiting data without consuming it, so a later read
        // still gets the byte.
        if (::recv(fd_, &byte, 1, MSG_PEEK) <= 0) return false;
        // Unread data keeps the socket readable and the poll returns at once, so without this
        // pause the loop would spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return true;
  }

 private:
  // Also true when the peer has hung up or the socket has failed, which the recv that follows then
  // reports.
  bool Readable(int milliseconds) {
    pollfd entry{fd_, POLLIN, 0};
    return ::poll(&entry, 1, milliseconds) > 0;
  }

  int fd_;
  std::function<bool()> stopping_;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(Connection&)>;

  explicit LoopbackServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(20))
      : handler_(std::move(handler)), deadline_(Clock::now() + lifetime) {
    listener_ = BindLoopback(16, &port_);
    // Started in the constructor's body, when every member the thread uses, even those declared
    // after it, is initialised.
    if (listener_ >= 0) acceptor_ = std::thread([this] { Accept(); });
  }

  ~LoopbackServer() {
    // The order matters: the accepting thread is joined first so that no worker can be added any
    // more, then the workers, and only then is the listener closed. A handler that waits by its
    // own means without asking Stopping() holds up the destructor.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) worker.join();
    if (listener_ >= 0) ::close(listener_);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  int Port() const { return port_; }
  // `path` is put right behind the port, so it has to begin with a slash.
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int Connections() const { return connections_; }

 private:
  // Called from the accepting thread and all workers: stop_ is atomic and deadline_ does not
  // change after construction.
  bool Stopping() const { return stop_ || Clock::now() >= deadline_; }

  void Accept() {
    while (!Stopping()) {
      pollfd entry{listener_, POLLIN, 0};
      if (::poll(&entry, 1, 50) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard lock(mutex_);
      // `fd` is captured by value, as the loop's variable is gone before the worker ends. Finished
      // workers stay in the list until the destructor joins them.
      workers_.emplace_back([this, fd] {
        Connection connection(fd, [this] { return Stopping(); });
        handler_(connection);
        ::close(fd);
      });
    }
  }

  Handler handler_;
  Clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

/// A listening socket that never accepts, with its one-entry backlog already
/// filled, so that a further connection attempt gets no answer at all.
class SilentListener {
 public:
  SilentListener() {
    listener_ = BindLoopback(0, &port_);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 3; ++i) {
      // Non-blocking, since a connect that gets no answer would otherwise hang this constructor.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) break;
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      // Kept open until destruction, because closing them early could free the backlog again.
      fillers_.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the handshakes land
  }
  ~SilentListener() {
    for (int fd : fillers_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  bool Listening() const { return listener_ >= 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// Content-Length is counted from the body, so "ok" gives 2. Each extra header must bring its own
// "\r\n", because the blank line that ends the head follows directly.
inline std::string HttpResponse(std::string_view statusLine, std::string_view body,
                                std::string_view extraHeaders = "") {
  return "HTTP/1.1 " + std::string(statusLine) + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(extraHeaders) +
         "\r\n" + std::string(body);
}

}  // namespace skorrin_test
