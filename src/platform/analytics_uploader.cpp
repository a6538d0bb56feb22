/*
 * Moves queued events to an HTTP collector on one worker thread. That thread loops in run(): it
 * peeks a batch, turns it into JSON, posts it through curl, removes the ids the reply confirms,
 * and sleeps on a condition variable when nothing is left or a post delivered nothing. The owner
 * reaches it through flags and counters under a mutex, the atomic abort flag and
 * curl_multi_wakeup. start() builds the shared state before the thread exists, and stop() joins
 * the thread before freeing that state.
 */
#include "analytics_uploader.hpp"

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "event_queue.hpp"

namespace bg {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// An acknowledgement is a handful of numbers; anything bigger is not one.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// The id that tells this data folder's events from every other device's at the collector. Kept
// beside the queue so it lasts as long as the events do; written whole or not at all.
std::string installId(const fs::path& queueFile) {
  fs::path file = queueFile;
  // Appends to the whole file name, so events.db gives events.db.install in the same folder.
  file += ".install";
  {
    std::ifstream in(file);
    std::string id;
    // Only a token of exactly 32 characters is accepted; with a missing, empty or cut-off file a
    // new id is made below.
    if (in >> id && id.size() == 32) return id;
  }
  std::random_device device;
  std::string id;
  static const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += hex[device() % 16];
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << id << '\n';
    if (!out.flush()) spdlog::warn("analytics: cannot write {}", temp.string());
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  // The id is still returned after a failed rename, so this run can send, but the next start will
  // not find it.
  if (ec) spdlog::warn("analytics: cannot keep the install id in {}: {}", file.string(), ec.message());
  return id;
}

std::string batchBody(const std::string& install, const std::vector<QueuedEvent>& batch) {
  Json events = Json::array();
  for (const QueuedEvent& e : batch) events.push_back({{"id", e.id}, {"name", e.name}, {"timeMs", e.timeMs}});
  // Names come from our own code, but a broken UTF-8 byte must not stop the whole queue.
  return Json{{"install", install}, {"events", events}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The ids of this batch that the reply acknowledges; an id we did not send is ignored, so a
// confused collector can never remove an event it has not seen.
std::vector<long long> acknowledgedIds(const std::string& reply, const std::vector<QueuedEvent>& batch) {
  // With exceptions off, bad JSON gives a discarded value, which fails the is_object() test and
  // acknowledges nothing.
  Json j = Json::parse(reply, nullptr, false);
  if (!j.is_object() || !j.contains("ack") || !j["ack"].is_array()) return {};
  std::set<long long> sent;
  for (const QueuedEvent& e : batch) sent.insert(e.id);
  // A set folds repeated ids: for a batch of 7 and 8, the reply [7, 7, 9] gives just 7, so the
  // statistics count one event.
  std::set<long long> acked;
  for (const Json& v : j["ack"])
    if (v.is_number_integer() && sent.count(v.get<long long>())) acked.insert(v.get<long long>());
  return {acked.begin(), acked.end()};
}

// curl may hand over one body in several pieces, so the limit is checked against what is already
// gathered plus the new piece.
size_t collectReply(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (out->size() + n > kMaxReplyBytes) return 0;  // makes the transfer fail
  out->append(data, n);
  return n;
}

// ok means a finished transfer with a 2xx status; whether any event was acknowledged is decided
// later from body.
struct PostResult {
  bool ok = false;
  std::string body;
  std::string error;
};

}  // namespace

// url, file and options are set before the thread starts and only read afterwards. The mutex
// guards stopping, woken, backingOff and stats.
struct AnalyticsUploader::Impl {
  std::string url;
  fs::path file;
  UploaderOptions options;

  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable wakeUp;
  bool stopping = false;
  bool woken = false;
  bool backingOff = false;
  UploaderStats stats;

  CURLM* multi = nullptr;  // lives as long as the thread; stop() wakes it from the main thread
  // Atomic because post() tests it between polls without taking the mutex.
  std::atomic<bool> abort{false};

  void run();
  PostResult post(const std::string& body);
  // delivered means at least one id was acknowledged, so a 2xx reply without a usable ack still
  // counts as a failed post.
  void count(bool delivered, std::size_t acked) {
    std::lock_guard lock(mutex);
    ++stats.posts;
    if (!delivered) ++stats.failedPosts;
    stats.acknowledged += acked;
  }
};

AnalyticsUploader::AnalyticsUploader() = default;
AnalyticsUploader::~AnalyticsUploader() { stop(); }

bool AnalyticsUploader::start(const std::string& url, const fs::path& queueFile, UploaderOptions options) {
  if (url.empty() || queueFile.empty() || impl_) return false;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_ = std::make_unique<Impl>();
  impl_->url = url;
  impl_->file = queueFile;
  impl_->options = options;
  impl_->multi = curl_multi_init();
  if (!impl_->multi) {
    spdlog::error("analytics: curl_multi_init failed; events stay queued");
    impl_.reset();
    curl_global_cleanup();
    return false;
  }
  // The bare pointer stays valid because stop() joins the thread before it resets impl_.
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
  return true;
}

void AnalyticsUploader::stop() {
  if (!impl_) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  // Set before curl_multi_wakeup, so that a thread roused from its poll in post() sees it and
  // leaves the loop. notify_all covers the other place the thread may wait, the sleep in run().
  impl_->abort = true;
  impl_->wakeUp.notify_all();
  curl_multi_wakeup(impl_->multi);
  impl_->thread.join();
  curl_multi_cleanup(impl_->multi);
  impl_.reset();
  curl_global_cleanup();
}

bool AnalyticsUploader::running() const { return impl_ != nullptr; }

void AnalyticsUploader::wake() {
  if (!impl_) return;
  {
    std::lock_guard lock(impl_->mutex);
    // The flag outlasts the notification: if the worker is busy posting, it finds woken set before
    // its next idle sleep and looks again at once.
    impl_->woken = true;
  }
  impl_->wakeUp.notify_all();
}

UploaderStats AnalyticsUploader::stats() const {
  if (!impl_) return {};
  std::lock_guard lock(impl_->mutex);
  return impl_->stats;
}

void AnalyticsUploader::Impl::run() {
  // A connection of our own, on this thread: the game's connection stays on the main thread.
  EventQueue queue(file, EventQueue::Opener::Sender);
  const std::string install = installId(file);
  std::chrono::milliseconds retry = options.retryMin;
  bool failing = false;
  for (;;) {
    std::chrono::milliseconds wait = options.pollInterval;
    bool backOff = false;
    const std::vector<QueuedEvent> batch = queue.peekBatch(std::max<std::size_t>(1, options.batchSize));
    if (!batch.empty()) {
      PostResult result = post(batchBody(install, batch));
      // Once abort is set the result is dropped even if a reply arrived, so the batch stays queued
      // and is not counted.
      if (abort) break;
      std::vector<long long> acked = result.ok ? acknowledgedIds(result.body, batch) : std::vector<long long>{};
      queue.remove(acked);
      count(!acked.empty(), acked.size());
      if (!acked.empty()) {
        if (failing) spdlog::info("analytics: the collector takes events again");
        failing = false;
        retry = options.retryMin;
        continue;  // more may be waiting; stop() is still seen at the next post
      }
      // Warns once per run of failures; the flag is cleared by the next post that gets an
      // acknowledgement.
      if (!failing)
        spdlog::warn("analytics: upload to {} delivered nothing ({}); events stay queued", url,
                     result.ok ? "no acknowledgement in the reply" : result.error);
      failing = true;
      // With the default options the waits are 2 s, 4 s, 8 s and so on to 256 s, then 300 s each
      // time.
      wait = retry;
      retry = std::min(retry * 2, options.retryMax);
      backOff = true;
    }
    std::unique_lock lock(mutex);
    backingOff = backOff;
    // A wake during back-off does not end the wait. Clearing woken afterwards loses nothing, since
    // the next pass reads the queue anyway.
    wakeUp.wait_for(lock, wait, [&] { return stopping || (woken && !backingOff); });
    if (stopping) break;
    woken = false;
  }
}

PostResult AnalyticsUploader::Impl::post(const std::string& body) {
  PostResult result;
  CURL* easy = curl_easy_init();
  if (!easy) {
    result.error = "curl_easy_init failed";
    return result;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // curl keeps this pointer without copying the data, so body must outlive the transfer; the
  // temporary that run() passes lives until post() returns.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  // Keeps curl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

  curl_multi_add_handle(multi, easy);
  CURLcode code = CURLE_OK;
  bool done = false;
  // One transfer is driven through the multi handle because its poll can be woken from another
  // thread, so stop() need not wait for the total timeout.
  while (!done && !abort) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        code = msg->data.result;
        done = true;
      }
    // curl_multi_wakeup from stop() ends this wait at once.
    if (!done) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // The easy handle leaves the multi handle before it is freed, and the header list it points to
  // is freed last.
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);

  if (!done) {
    result.error = "stopped";
  } else if (code != CURLE_OK) {
    // curl can leave the buffer empty, in which case the general text for the code is used.
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace bg
