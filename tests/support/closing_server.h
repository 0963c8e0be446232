#pragma once
// A plain http server on 127.0.0.1 that behaves as a server whose kept-alive
// connections time out: it answers the first request of each connection (200, the
// connection kept open), and reads any later request on that connection whole and
// closes it without an answer (or answers nothing at all). The request reached it all
// the same; every request it read is recorded, answered or not.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test {

class ClosingServer {
 public:
  struct Seen {
    std::string head;  // request line and headers
    std::string body;
    bool answered = false;
  };

  // `answerFirst` false: no request is ever answered.
  explicit ClosingServer(bool answerFirst = true) : answerFirst_(answerFirst) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0)
      throw std::runtime_error("test server cannot listen");
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~ClosingServer() {
    stop_ = true;
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_) shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
    close(listener_);
  }
  ClosingServer(const ClosingServer&) = delete;
  ClosingServer& operator=(const ClosingServer&) = delete;

  // "http://127.0.0.1:PORT": what a host setting takes.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Seen> Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // The next request on the connection, whole; false when it closed first.
  static bool ReadRequest(int fd, std::string& buffer, Seen& out) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(fd, buffer)) return false;
    out.head = buffer.substr(0, end);
    std::string lower = out.head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t length = 0;
    if (const size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
      length = std::stoul(lower.substr(at + 17));
    buffer.erase(0, end + 4);
    while (buffer.size() < length)
      if (!Fill(fd, buffer)) return false;
    out.body = buffer.substr(0, length);
    buffer.erase(0, length);
    return true;
  }
  static bool Fill(int fd, std::string& buffer) {
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
  }

  void Serve(int fd) {
    std::string buffer;
    for (int n = 0;; ++n) {
      Seen seen;
      if (!ReadRequest(fd, buffer, seen)) break;
      seen.answered = answerFirst_ && n == 0;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
      }
      if (!seen.answered) break;  // read, and no answer: the connection just closes
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
          "Connection: keep-alive\r\n\r\n{}";
      if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
    }
    shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    open_.erase(std::find(open_.begin(), open_.end(), fd));
    close(fd);
  }

  const bool answerFirst_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> open_;
  std::vector<std::thread> connections_;
  std::vector<Seen> seen_;
};

}  // namespace test
