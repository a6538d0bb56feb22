#pragma once
// Web requests: text GET, texture GET and page load. Work happens on a worker thread; results
// come back only from poll(), which the frame loop calls on the main thread, so callbacks never
// race with the game. Failed means a transport error or an HTTP status of 400 or more.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bg {

enum class WebKind { Text, Texture, Page };

struct WebLimits {
  double connectTimeout = 10;   // seconds
  double totalTimeout = 20;     // seconds
  long maxTextBytes = 1 << 20;  // caps enforced while receiving
  long maxImageBytes = 4 << 20;
};

struct WebResult {
  bool ok = false;
  long status = 0;        // HTTP status, 0 for a transport error
  std::string error;      // the error text, as logged ("HTTP/1.1 404 Not Found", "Couldn't connect to server", ...)
  std::string body;       // text or raw image bytes
};

class WebClient {
 public:
  using Callback = std::function<void(const WebResult&)>;
  virtual ~WebClient() = default;
  // Starts a request and returns its id (never 0). The callback runs later inside poll().
  virtual std::uint64_t start(const std::string& url, WebKind kind, Callback done) = 0;
  // The callback of a cancelled request never runs.
  virtual void cancel(std::uint64_t id) = 0;
  // Main thread: runs the callbacks of finished requests.
  virtual void poll() = 0;
  virtual int inFlight() const = 0;
};

// Every request fails at once with "offline" (--offline, and the default in unit tests).
std::unique_ptr<WebClient> makeOfflineWebClient();
// libcurl on a worker thread (web_curl.cpp).
std::unique_ptr<WebClient> makeCurlWebClient(const WebLimits& limits);

}  // namespace bg
