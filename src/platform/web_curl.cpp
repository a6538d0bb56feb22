// libcurl on one worker thread. The worker owns the multi handle and every easy handle; the main
// thread only queues work and takes finished results, and touches curl only through
// curl_multi_wakeup, which is made to be called from another thread. Callbacks stay on the main
// thread in a map, so a request's callback runs only if its id is still there when poll() gets
// to its result: cancel() erases it, which is why a cancelled callback never runs even when its
// result is already queued.
#include "platform/web.hpp"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bg {
namespace {

// A peer that sends less than this for lowSpeedSeconds() is stalling (a mobile network that has
// gone away mid-transfer); give up before the total time-out.
constexpr long kLowSpeedBytesPerSecond = 100;
// The worker wakes at least this often even when curl has no timer due; wake-ups from start(),
// cancel() and the destructor come at once through curl_multi_wakeup.
constexpr int kIdleWaitMs = 1000;
constexpr long kMaxRedirects = 5;

long lowSpeedSeconds(const WebLimits& limits) {
  // Shorter than the total time-out, or the stall check would never be the one that fires.
  return std::clamp(static_cast<long>(limits.totalTimeout / 2), 1L, 5L);
}

// One transfer as the worker sees it; curl's callbacks fill it.
struct Transfer {
  std::uint64_t id = 0;
  std::string url;
  long cap = 0;
  bool tooLarge = false;
  std::string body;
  std::string statusLine;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
};

// These run inside curl (C code): nothing may throw out of them.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked as bytes arrive: a response without a length (or lying about it) is stopped here.
  // Returning less than n makes curl abort the transfer.
  if (t->body.size() + n > static_cast<size_t>(t->cap)) {
    t->tooLarge = true;
    return 0;
  }
  try {
    t->body.append(data, n);
  } catch (...) {
    return 0;
  }
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // Each response of a redirect chain (and a 100 Continue) has its own status line; the last one
  // belongs to the answer.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    try {
      t->statusLine.assign(line);
    } catch (...) {
      return 0;
    }
  }
  return n;
}

WebResult failure(std::string error) {
  WebResult r;
  r.error = std::move(error);
  return r;
}

class CurlWebClient final : public WebClient {
 public:
  explicit CurlWebClient(const WebLimits& limits) : limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (multi_) {
      worker_ = std::thread([this] { run(); });
    } else {
      spdlog::error("web: curl_multi_init failed; every request will fail");
    }
  }

  ~CurlWebClient() override {
    if (worker_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      curl_multi_wakeup(multi_);
      worker_.join();  // the worker aborts its transfers instead of finishing them
    }
    if (multi_) curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  std::uint64_t start(const std::string& url, WebKind kind, Callback done) override {
    const std::uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(done));
    {
      std::lock_guard lock(mutex_);
      if (multi_) {
        jobs_.push_back({id, url, kind});
      } else {
        results_.emplace_back(id, failure("web client unavailable"));
      }
    }
    if (multi_) curl_multi_wakeup(multi_);
    return id;
  }

  void cancel(std::uint64_t id) override {
    if (callbacks_.erase(id) == 0) return;  // unknown, already delivered or already cancelled
    if (!multi_) return;
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

  void poll() override {
    std::vector<std::pair<std::uint64_t, WebResult>> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(results_);
    }
    for (auto& [id, result] : ready) {
      // Looked up one by one: a callback may cancel a request whose result is later in `ready`.
      auto it = callbacks_.find(id);
      if (it == callbacks_.end()) continue;
      Callback done = std::move(it->second);
      callbacks_.erase(it);
      try {
        if (done) done(result);
      } catch (const std::exception& e) {
        spdlog::error("web: callback of request {} threw: {}", id, e.what());
      } catch (...) {
        spdlog::error("web: callback of request {} threw", id);
      }
    }
  }

  int inFlight() const override { return static_cast<int>(callbacks_.size()); }

 private:
  struct Job {
    std::uint64_t id;
    std::string url;
    WebKind kind;
  };

  // Worker thread from here on.

  void run() {
    for (;;) {
      std::vector<Job> jobs;
      std::vector<std::uint64_t> cancels;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        jobs.swap(jobs_);
        cancels.swap(cancels_);
      }
      // Jobs before cancels: a request cancelled right after start() arrives in the same batch.
      for (const Job& job : jobs) begin(job);
      for (std::uint64_t id : cancels) drop(id);
      int running = 0;
      curl_multi_perform(multi_, &running);
      collectFinished();
      // Returns early for curl's own timers and for curl_multi_wakeup.
      curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    std::vector<std::uint64_t> left;
    for (const auto& entry : transfers_) left.push_back(entry.first);
    for (std::uint64_t id : left) drop(id);
  }

  void begin(const Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->url = job.url;
    t->cap = job.kind == WebKind::Texture ? limits_.maxImageBytes : limits_.maxTextBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
      post(job.id, failure("web request could not be created"));
      return;
    }
    if (!configure(*t)) {
      curl_easy_cleanup(t->easy);
      post(job.id, failure("web request could not be configured"));
      return;
    }
    if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      curl_easy_cleanup(t->easy);
      post(job.id, failure("web request could not be started"));
      return;
    }
    transfers_.emplace(job.id, std::move(t));
  }

  bool configure(Transfer& t) {
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK; };
    set(CURLOPT_URL, t.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);  // signals and threads don't mix; time-outs must not use SIGALRM
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout * 1000));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeout * 1000));
    set(CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds(limits_));
    // Refuses a declared length over the cap before any of the body arrives.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
    // Lets servers compress; the cap in onBody counts decoded bytes, which is what memory holds.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Only the web: a redirect to file:// or anything else must not read local files.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_USERAGENT, "Baghche");
    // No CURLOPT_COOKIEFILE: the cookie engine stays off, nothing is remembered between requests.
    return ok;
  }

  // Removes a transfer without a result: a cancel, or the client going away.
  void drop(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;  // already finished; poll() drops its result
    curl_multi_remove_handle(multi_, it->second->easy);
    curl_easy_cleanup(it->second->easy);
    transfers_.erase(it);
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
      Transfer* t = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
      WebResult result = resultOf(*t, code);
      const std::uint64_t id = t->id;
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      transfers_.erase(id);
      post(id, std::move(result));
    }
  }

  WebResult resultOf(Transfer& t, CURLcode code) {
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return failure("response too large");
    if (code != CURLE_OK) {
      // The short text goes to the game, which logs it; the buffer has the details (port, bytes
      // so far, milliseconds) that differ from run to run.
      spdlog::debug("web: GET {} failed: {}", t.url, t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
      return failure(curl_easy_strerror(code));
    }
    WebResult r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(t.body);
    if (r.status >= 400) {
      r.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.status) : t.statusLine;
    } else {
      r.ok = true;
    }
    return r;
  }

  void post(std::uint64_t id, WebResult result) {
    std::lock_guard lock(mutex_);
    results_.emplace_back(id, std::move(result));
  }

  const WebLimits limits_;
  CURLM* multi_ = nullptr;

  // Main thread only.
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, Callback> callbacks_;

  // Shared, under mutex_.
  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<Job> jobs_;
  std::vector<std::uint64_t> cancels_;
  std::vector<std::pair<std::uint64_t, WebResult>> results_;

  // Worker only.
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<WebClient> makeCurlWebClient(const WebLimits& limits) {
  return std::make_unique<CurlWebClient>(limits);
}

}  // namespace bg
