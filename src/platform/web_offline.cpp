// The client for --offline runs and unit tests: nothing leaves the machine, and every request
// fails the way an unreachable network would, so the game's failure paths run without a network.
#include "platform/web.hpp"

#include <spdlog/spdlog.h>

#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bg {
namespace {

class OfflineWebClient final : public WebClient {
 public:
  std::uint64_t start(const std::string& /*url*/, WebKind /*kind*/, Callback done) override {
    const std::uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(done));
    queued_.push_back(id);
    return id;
  }

  void cancel(std::uint64_t id) override { callbacks_.erase(id); }

  void poll() override {
    // Requests started by a callback below wait for the next poll, as a real request would, so a
    // chain of requests cannot spin inside one frame.
    std::vector<std::uint64_t> due;
    due.swap(queued_);
    WebResult offline;
    offline.error = "offline";
    for (std::uint64_t id : due) {
      auto it = callbacks_.find(id);
      if (it == callbacks_.end()) continue;  // cancelled
      Callback done = std::move(it->second);
      callbacks_.erase(it);
      try {
        if (done) done(offline);
      } catch (const std::exception& e) {
        spdlog::error("web: callback of request {} threw: {}", id, e.what());
      } catch (...) {
        spdlog::error("web: callback of request {} threw", id);
      }
    }
  }

  int inFlight() const override { return static_cast<int>(callbacks_.size()); }

 private:
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, Callback> callbacks_;
  std::vector<std::uint64_t> queued_;
};

}  // namespace

std::unique_ptr<WebClient> makeOfflineWebClient() { return std::make_unique<OfflineWebClient>(); }

}  // namespace bg
