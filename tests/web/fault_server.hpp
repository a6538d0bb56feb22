#pragma once
// A local HTTP server that misbehaves on purpose, one way per path, so the web client can be
// tested against the failures a child's tablet meets on a bad network. Listens on 127.0.0.1 on
// ephemeral ports, plain HTTP and TLS with a freshly made self-signed certificate that no client
// should trust. Every connection closes after one response.
//
//   /page            200, a small HTML page (kPage)
//   /status/N        status N with an empty body
//   /silent          reads the request and never answers; counts a hang-up when the client closes
//   /trickle         200 promising 100 bytes, then sends one byte a second
//   /reset           200 promising 100000 bytes, sends 1000, then resets the connection
//   /bytes/N         200 with Content-Length N and N bytes
//   /chunked/N       200 with N bytes in chunks and no length
//   /loop            302 to itself
//   /to-page         302 to /page
//   /to-file         302 to file:///etc/hostname
//   /to-ftp          302 to an ftp:// URL
//   /set-cookie      302 to /echo, setting a cookie
//   /echo            200 whose body is the request head the server received
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bg::test {

class FaultServer {
 public:
  static constexpr std::string_view kPage = "<!doctype html><html><body>Baghche test page</body></html>";

  FaultServer();
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  std::string url(std::string_view path) const;     // http://127.0.0.1:PORT + path
  std::string tlsUrl(std::string_view path) const;  // https://127.0.0.1:PORT + path
  int hits(const std::string& path) const;          // requests received for path
  int hangups() const;                               // /silent connections the client closed

  // A port on 127.0.0.1 that nothing listens on (bound, then released).
  static int closedPort();

 private:
  struct Connection;
  void acceptLoop();
  void serve(int fd, bool tls);
  void respond(Connection& c, const std::string& path, const std::string& head);

  int plainFd_ = -1;
  int tlsFd_ = -1;
  int plainPort_ = 0;
  int tlsPort_ = 0;
  void* tlsContext_ = nullptr;  // SSL_CTX, kept out of the header

  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  int hangups_ = 0;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace bg::test
