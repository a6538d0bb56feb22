#pragma once
// Local stand-ins for the outside services of the online components: one HTTP server on
// 127.0.0.1 (an ephemeral port) whose answer per path the test sets and changes while it runs,
// including the ways a bad network fails: silence after accepting, one byte a second, a reset in
// the middle of the body, redirect loops. Every connection closes after one response; loops are
// bounded and the server stops itself when it goes out of scope.
//
// Also a plain GET client, for asking a server things the game's own requests cannot (a
// forwarded address).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bg::test {

struct StubAnswer {
  enum class Kind { Body, Silent, Trickle, Reset, Redirect } kind = Kind::Body;
  int status = 200;
  std::string body;  // Body: the body; Redirect: the Location
  std::string type = "text/plain";
};

inline StubAnswer stubBody(std::string body, int status = 200, std::string type = "text/plain") {
  return {StubAnswer::Kind::Body, status, std::move(body), std::move(type)};
}
inline StubAnswer stubSilent() { return {StubAnswer::Kind::Silent, 0, "", ""}; }
inline StubAnswer stubTrickle() { return {StubAnswer::Kind::Trickle, 200, "", ""}; }
inline StubAnswer stubReset() { return {StubAnswer::Kind::Reset, 200, "", ""}; }
inline StubAnswer stubRedirect(std::string location) { return {StubAnswer::Kind::Redirect, 302, std::move(location), ""}; }

class StubServer {
 public:
  StubServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~StubServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    close(fd_);
  }
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The answer for a path (the query is ignored); unknown paths get 404.
  void set(const std::string& path, StubAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    return order_;
  }

  // A port on 127.0.0.1 that nothing listens on (bound, then released).
  static int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

 private:
  void acceptLoop() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      connections_.emplace_back([this, c] { serve(c); });
    }
  }

  // Waits up to `ms` for the peer to be readable (data or a hang-up) while the server runs.
  bool waitReadable(int c, int ms) {
    for (int waited = 0; waited < ms && !stopping_; waited += 50) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }
  static bool sendAll(int c, const std::string& s) {
    for (size_t sent = 0; sent < s.size();) {
      ssize_t n = send(c, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  void serve(int c) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
      if (!waitReadable(c, 5000)) break;
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    if (auto sp = head.find(' '); sp != std::string::npos) path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
    path = path.substr(0, path.find('?'));
    StubAnswer a{StubAnswer::Kind::Body, 404, "", "text/plain"};
    {
      std::lock_guard lock(mutex_);
      ++hits_[path];
      order_.push_back(path);
      if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
    }
    auto statusLine = [](int s) {
      const char* text = s == 200 ? "OK" : s == 302 ? "Found" : s == 404 ? "Not Found" : s == 500 ? "Internal Server Error" : "Status";
      return "HTTP/1.1 " + std::to_string(s) + " " + text + "\r\n";
    };
    switch (a.kind) {
      case StubAnswer::Kind::Body:
        sendAll(c, statusLine(a.status) + "Content-Type: " + a.type + "\r\nContent-Length: " + std::to_string(a.body.size()) +
                       "\r\nConnection: close\r\n\r\n" + a.body);
        break;
      case StubAnswer::Kind::Redirect:
        sendAll(c, statusLine(302) + "Location: " + a.body + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
      case StubAnswer::Kind::Silent:
        waitReadable(c, 30000);  // until the client hangs up (or the server stops)
        break;
      case StubAnswer::Kind::Trickle:
        if (sendAll(c, statusLine(200) + "Content-Length: 100\r\nConnection: close\r\n\r\n"))
          for (int i = 0; i < 30 && !stopping_; ++i) {
            if (!sendAll(c, "x")) break;
            if (waitReadable(c, 1000)) break;  // the client gave up
          }
        break;
      case StubAnswer::Kind::Reset: {
        sendAll(c, statusLine(200) + "Content-Length: 100000\r\nConnection: close\r\n\r\n" + std::string(1000, 'x'));
        linger l{1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);  // close sends a reset
        break;
      }
    }
    close(c);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, StubAnswer> answers_;
  std::map<std::string, int> hits_;
  std::vector<std::string> order_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// One GET with extra header lines ("X-Forwarded-For: 1.2.3.4\r\n"); the status and the body.
inline std::pair<int, std::string> plainGet(int port, const std::string& path, const std::string& headers = "") {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return {0, ""};
  }
  // HTTP/1.0, so the answer comes whole, never in chunks.
  std::string req = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers + "Connection: close\r\n\r\n";
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fd);
  auto sp = got.find(' ');
  auto bodyAt = got.find("\r\n\r\n");
  if (sp == std::string::npos || bodyAt == std::string::npos) return {0, ""};
  return {std::atoi(got.c_str() + sp + 1), got.substr(bodyAt + 4)};
}

}  // namespace bg::test
