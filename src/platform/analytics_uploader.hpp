#pragma once
// Delivers the analytics queue to a collector. A background thread of its own reads the oldest
// queued design events, posts them as one JSON batch and removes from the queue only the ids the
// collector acknowledged. The frame loop never waits for it: the game keeps appending to the
// queue (Analytics::designEvent) and at most calls wake(). An event leaves the queue only after
// the collector has stored it, so a crash, a closed app or a missing network only delays it.
//
// Wire format, one request a batch:
//   POST <url>   Content-Type: application/json
//   {"install": "<random id of this data folder>",
//    "events": [{"id": 7, "name": "PromoClicked:Pelno", "timeMs": 1766431000123}, ...]}
// A 2xx answer {"ack": [7, ...]} names the ids the collector has stored; anything else (another
// status, a transport error, a body that is not that object) acknowledges nothing. A collector
// can see an event twice when its answer is lost on the way back; "install" plus "id" is unique
// and lets it drop the copy (ids are never given out twice by the queue).
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace bg {

struct UploaderOptions {
  std::size_t batchSize = 50;
  // How often an idle uploader looks for events that nobody woke it for.
  std::chrono::milliseconds pollInterval{5000};
  // After a post that delivered nothing, the wait doubles from retryMin up to retryMax.
  std::chrono::milliseconds retryMin{2000};
  std::chrono::milliseconds retryMax{300000};
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 20;
};

struct UploaderStats {
  std::size_t posts = 0;         // requests sent
  std::size_t failedPosts = 0;   // requests that acknowledged nothing
  std::size_t acknowledged = 0;  // events removed from the queue
};

class AnalyticsUploader {
 public:
  AnalyticsUploader();
  ~AnalyticsUploader();  // stops
  AnalyticsUploader(const AnalyticsUploader&) = delete;
  AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

  // Starts delivering the queue file (the one Analytics appends to) to `url`. Returns false and
  // does nothing when `url` is empty (events stay local), the file is not named, or it runs already.
  bool start(const std::string& url, const std::filesystem::path& queueFile, UploaderOptions options = {});
  // Stops the thread, cutting short a post in flight; what was not acknowledged stays queued.
  void stop();
  bool running() const;
  // Something was queued: look now instead of at the next poll (ignored while backing off).
  void wake();
  UploaderStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
