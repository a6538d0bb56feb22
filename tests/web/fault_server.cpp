/*
 * Serves HTTP and HTTPS on loopback ports and misbehaves on request: the path chooses between a
 * normal page, a status, silence, a slow or broken-off body, a large body and various redirects.
 * One thread polls both listening sockets and gives each connection a thread of its own, which
 * reads the request head, counts the path and sends the reply. The counters and the thread list
 * are shared under one mutex. A stop flag ends the waiting loops, so the destructor can join the
 * threads before it releases the sockets and the TLS context they use.
 */
#include "fault_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <stdexcept>

namespace bg::test {
namespace {

using Clock = std::chrono::steady_clock;
// Nothing a test does takes longer; a connection the client forgot is let go after this.
constexpr auto kConnectionLifetime = std::chrono::seconds(30);
// Longest single poll or sleep, in milliseconds, before a waiting loop looks at the stop flag
// again.
constexpr int kSliceMs = 20;

// Port 0 lets the system pick a free port, which getsockname then reads back into `port`, so test
// runs in parallel do not collide. The caller owns the returned descriptor.
int listenOn(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// A certificate made for this run and signed by itself: a client that verifies peers refuses it.
SSL_CTX* makeUntrustedTlsContext() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!key || !cert || !ctx) throw std::runtime_error("cannot make a test certificate");
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago to an hour ahead, so a refusal comes from the missing trust and not
  // from the dates.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                             -1, 0);
  // Using the subject as issuer makes the certificate self-issued. It must be set before signing,
  // because the signature covers it.
  X509_set_issuer_name(cert, name);
  const bool ok = X509_sign(cert, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx, key) == 1;
  // The context holds its own references to the certificate and key, so the local ones can go
  // whether or not the setup worked.
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) throw std::runtime_error("cannot make a test certificate");
  return ctx;
}

std::string reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// `extra` is pasted in as it is, so each header in it must end with \r\n. A negative length leaves
// out Content-Length, as the chunked reply needs.
std::string head(int status, const std::string& extra = "", long length = -1) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nConnection: close\r\n" + extra;
  if (length >= 0) h += "Content-Length: " + std::to_string(length) + "\r\n";
  return h + "\r\n";
}

std::string redirect(const std::string& to, const std::string& extra = "") {
  return head(302, "Location: " + to + "\r\n" + extra, 0);
}

}  // namespace

// The state of one connection, used by its own thread only. It has no destructor: serve frees
// `ssl` and closes `fd`.
struct FaultServer::Connection {
  int fd;
  SSL* ssl = nullptr;
  const std::atomic<bool>& stopping;
  Clock::time_point end = Clock::now() + kConnectionLifetime;

  bool alive() const { return !stopping && Clock::now() < end; }

  // Repeats until all the data is out, since one call may take only part of it. False means an
  // error, a stopping server or an expired connection, and callers then give up on the reply.
  bool send(std::string_view data) {
    while (!data.empty()) {
      if (!alive()) return false;
      const long n = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                         : ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  long receive(char* buffer, size_t size) {
    return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : ::recv(fd, buffer, size, 0);
  }

  // Returns what arrived up to the blank line that ends the head, possibly with bytes after it. A
  // close, error or timeout gives an empty string; reaching the size or time limit gives the
  // unfinished text.
  std::string readHead() {
    std::string got;
    char buffer[2048];
    while (got.find("\r\n\r\n") == std::string::npos && got.size() < 16384 && alive()) {
      const long n = receive(buffer, sizeof buffer);  // bounded by SO_RCVTIMEO
      if (n <= 0) return {};
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  // Sleeps in slices so a stopping server is not held up.
  bool pause(std::chrono::milliseconds total) {
    const auto until = Clock::now() + total;
    while (Clock::now() < until) {
      if (!alive()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    return true;
  }

  // True when the client closed the connection before the server let it go.
  bool heldUntilClientCloses() {
    while (alive()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, kSliceMs) <= 0) continue;
      char c;
      // 0 means an orderly close and a negative value an error such as a reset; both count as the
      // client leaving. Bytes that do arrive are dropped.
      if (::recv(fd, &c, 1, 0) <= 0) return true;
    }
    return false;
  }

  void reset() {
    const linger abortive{1, 0};  // close with RST instead of FIN
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
    // Tells serve that the descriptor is gone. A second close could hit an unrelated one that
    // another thread has since been given under the same number.
    fd = -1;
  }
};

FaultServer::FaultServer() {
  std::signal(SIGPIPE, SIG_IGN);  // SSL_write to a client that went away must not kill the test
  tlsContext_ = makeUntrustedTlsContext();
  plainFd_ = listenOn(plainPort_);
  tlsFd_ = listenOn(tlsPort_);
  // Started last, because the loop uses both sockets and hands the TLS context to connection
  // threads.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

FaultServer::~FaultServer() {
  stopping_ = true;
  // The acceptor goes first: once it has ended, nothing adds to the thread list while the loop
  // below walks it.
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  ::close(plainFd_);
  ::close(tlsFd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

std::string FaultServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(plainPort_) + std::string(path);
}

std::string FaultServer::tlsUrl(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(tlsPort_) + std::string(path);
}

int FaultServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

int FaultServer::hangups() const {
  std::lock_guard lock(mutex_);
  return hangups_;
}

// Binds a port and closes it at once, which gives a port number with no listener of this server
// behind it.
int FaultServer::closedPort() {
  int port = 0;
  ::close(listenOn(port));
  return port;
}

void FaultServer::acceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{plainFd_, POLLIN, 0}, {tlsFd_, POLLIN, 0}};
    if (::poll(fds, 2, kSliceMs) <= 0) continue;
    for (const pollfd& p : fds) {
      if (!(p.revents & POLLIN)) continue;
      const int fd = ::accept(p.fd, nullptr, nullptr);
      if (fd < 0) continue;
      const bool tls = p.fd == tlsFd_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd, tls] { serve(fd, tls); });
    }
  }
}

void FaultServer::serve(int fd, bool tls) {
  // Five seconds per socket read or write. Without a limit a client that connects and says nothing
  // would block its thread, and the destructor's join with it.
  const timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  Connection c{fd, nullptr, stopping_};
  if (tls) {
    c.ssl = SSL_new(static_cast<SSL_CTX*>(tlsContext_));
    SSL_set_fd(c.ssl, fd);
  }
  if (!tls || SSL_accept(c.ssl) == 1) {
    const std::string request = c.readHead();
    // "GET /path HTTP/1.1"
    const size_t from = request.find(' ') + 1;
    // For "GET /page HTTP/1.1" `from` is 4 and `to` is 9, giving "/page". With no space in the
    // request, npos + 1 wraps to 0, which the next line rejects.
    const size_t to = request.find(' ', from);
    if (from != 0 && to != std::string::npos) {
      const std::string path = request.substr(from, to - from);
      {
        // Held only for the count, since respond may run for many seconds while the acceptor and
        // other threads need the mutex. Counting first means that a client holding its reply is
        // already included in hits.
        std::lock_guard lock(mutex_);
        ++hits_[path];
      }
      respond(c, path, request);
    }
  }
  if (c.ssl) SSL_free(c.ssl);
  if (c.fd >= 0) ::close(c.fd);
}

void FaultServer::respond(Connection& c, const std::string& path, const std::string& request) {
  // Reads the number after the prefix: "/bytes/500" gives 500. stol throws if no number follows.
  auto sizeAfter = [&](std::string_view prefix) { return std::stol(path.substr(prefix.size())); };
  if (path == "/page") {
    c.send(head(200, "Content-Type: text/html\r\n", static_cast<long>(kPage.size())) + std::string(kPage));
  } else if (path.starts_with("/status/")) {
    c.send(head(static_cast<int>(sizeAfter("/status/")), "", 0));
  } else if (path == "/silent") {
    // Sends nothing at all. Only a client that gives up first is counted, not a wait ended by the
    // server's own time limit or stop.
    if (c.heldUntilClientCloses()) {
      std::lock_guard lock(mutex_);
      ++hangups_;
    }
  } else if (path == "/trickle") {
    if (!c.send(head(200, "", 100))) return;
    // One byte a second would need 100 seconds, but the connection's 30-second lifetime ends it
    // earlier, so the promised length is never reached.
    for (int i = 0; i < 100 && c.send("x") && c.pause(std::chrono::seconds(1)); ++i) {
    }
  } else if (path == "/reset") {
    // Promises 100000 bytes, sends 1000 and then resets the connection, so the client meets the
    // error in the middle of the body.
    if (c.send(head(200, "", 100000) + std::string(1000, 'x'))) c.reset();
  } else if (path.starts_with("/bytes/")) {
    long left = sizeAfter("/bytes/");
    if (!c.send(head(200, "", left))) return;
    const std::string block(64 * 1024, 'x');
    while (left > 0) {
      // The last block may be shorter: 100000 bytes go out as 65536 and 34464.
      const long n = std::min<long>(left, static_cast<long>(block.size()));
      if (!c.send(std::string_view(block).substr(0, static_cast<size_t>(n)))) return;
      left -= n;
    }
  } else if (path.starts_with("/chunked/")) {
    long left = sizeAfter("/chunked/");
    if (!c.send(head(200, "Transfer-Encoding: chunked\r\n"))) return;
    const long chunk = 64 * 1024;
    while (left > 0) {
      const long n = std::min(left, chunk);
      char size[32];
      // Chunk sizes are written in hexadecimal: 65536 becomes "10000" and 34464 becomes "86a0".
      std::snprintf(size, sizeof size, "%lx\r\n", n);
      if (!c.send(size + std::string(static_cast<size_t>(n), 'x') + "\r\n")) return;
      left -= n;
    }
    // The chunk of size zero marks the end of the body; without it the client would see a reply
    // cut short.
    c.send("0\r\n\r\n");
  } else if (path == "/loop") {
    c.send(redirect("/loop"));
  } else if (path == "/to-page") {
    c.send(redirect("/page"));
  } else if (path == "/to-file") {
    c.send(redirect("file:///etc/hostname"));
  } else if (path == "/to-ftp") {
    c.send(redirect("ftp://127.0.0.1:1/file"));
  } else if (path == "/set-cookie") {
    // Sets a cookie and leads to /echo, which returns the request it received, so a test can see
    // whether the client sent the cookie back.
    c.send(redirect("/echo", "Set-Cookie: session=secret; Path=/\r\n"));
  } else if (path == "/echo") {
    c.send(head(200, "Content-Type: text/plain\r\n", static_cast<long>(request.size())) + request);
  } else {
    c.send(head(404, "", 0));
  }
}

}  // namespace bg::test
