/*
 * Downloads, holds and shows full-screen ads, and reports to listeners. Preparing a placement
 * makes the overlay fetch a JSON description and then its frames; the finished creative waits in
 * the placement's slot until it is shown, which moves it to the overlay. The overlay's frame
 * update advances the pictures and decides when the ad may close. Errors and repeated "loaded"
 * reports go through a shared queue that the current overlay empties, while a finished download
 * reports directly. The SDK must be configured before anything is prepared.
 */
#include "ad_sdk.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "backend.hpp"

namespace bg {

BG_REGISTER(AdOverlay)

namespace {

constexpr size_t kMaxFrames = 8;
constexpr double kMaxRewardedSeconds = 120;

void traceAd(const std::string& call, const std::string& text) { trace().emit("ad", call + " " + text); }

// Callbacks wait here for the next frame of the overlay, so none runs inside the SDK call that
// caused it.
std::vector<std::function<void()>>& deferred() {
  static std::vector<std::function<void()>> queue;
  return queue;
}

void flushDeferred() {
  // The queue is taken out whole before the calls run, so a callback that queues another call adds
  // it for the next frame and does not disturb this loop.
  auto due = std::move(deferred());
  deferred().clear();
  for (auto& fn : due) fn();
}

ImageCodec& codec() {
  static std::unique_ptr<ImageCodec> c = makeSdlImageCodec();
  return *c;
}

std::string frameUrl(const std::string& host, const std::string& name) {
  // Position 0 makes rfind match only at the start. A full address is used unchanged; other names
  // go behind the host, whose trailing slashes load has removed.
  if (name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0) return name;
  return host + "/" + name;
}

// The creative's description; empty reason when it is usable.
std::string readCreative(const std::string& body, bool rewarded, std::vector<std::string>& frames, AdCreative& out) {
  // The last argument turns parse exceptions off: broken text comes back as a discarded value and
  // becomes an ordinary reason.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "the creative is not a JSON object";
  std::string kind = j.value("kind", "");
  if (kind != "interstitial" && kind != "rewarded") return "the creative has no kind";
  if ((kind == "rewarded") != rewarded) return "the placement holds a " + kind + " ad";
  if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty() || j["frames"].size() > kMaxFrames)
    return "the creative needs 1 to " + std::to_string(kMaxFrames) + " frames";
  for (auto& f : j["frames"]) {
    if (!f.is_string() || f.get<std::string>().empty()) return "a frame is not a file name";
    frames.push_back(f.get<std::string>());
  }
  // A missing key or a value of another type gives the fallback. A rewarded creative with
  // "seconds": "30" in quotes therefore reads 0 and fails the range check below.
  auto number = [&](const char* key, double fallback) { return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback; };
  out.rewarded = rewarded;
  out.frameSeconds = static_cast<float>(number("frameSeconds", 1));
  // Tested after narrowing to float, because showFrame divides by it: 1e-60 has become 0 by now
  // and is refused.
  if (!(out.frameSeconds > 0)) return "frameSeconds must be above 0";
  out.seconds = static_cast<float>(number("seconds", 0));
  if (rewarded && !(out.seconds >= 1 && out.seconds <= kMaxRewardedSeconds))
    return "a rewarded video plays 1 to " + std::to_string(static_cast<int>(kMaxRewardedSeconds)) + " seconds";
  return "";
}

// Keeps one slot for each placement name, shared by both kinds of ad. A slot goes from Idle to
// Loading to Loaded, and back to Idle when its load fails or its ad is shown.
class DesktopAdSdk final : public AdSdk {
 public:
  void configure(const std::string& appId) override {
    traceAd("configure", appId);
    configured_ = true;
  }

  void prepareInterstitial(const std::string& placement) override { prepare(placement, false); }
  void prepareRewarded(const std::string& placement) override { prepare(placement, true); }

  void addListener(std::shared_ptr<AdListener> listener) override {
    if (listener) listeners_->push_back(std::move(listener));
  }

  bool isLoaded(const std::string& placement) const override {
    auto it = slots_.find(placement);
    return it != slots_.end() && it->second.state == State::Loaded;
  }

  void show(const std::string& placement) override {
    auto it = slots_.find(placement);
    if (it == slots_.end() || it->second.state != State::Loaded) return error(placement, "not loaded");
    AdOverlay* overlay = AdOverlay::current.get();
    // This refusal and the next leave the slot Loaded, so the same ad can be shown later without
    // another download.
    if (!overlay || !overlay->panel) return error(placement, "no ad panel to show it on");
    if (overlay->showing()) return error(placement, "another ad is showing");
    Slot& slot = it->second;
    slot.state = State::Idle;  // an ad is shown once; the game prepares the next
    traceAd("show", placement);
    const bool rewarded = slot.creative.rewarded;
    auto listeners = listeners_;
    overlay->present(placement, std::move(slot.creative), [listeners, rewarded] {
      if (!rewarded) return;
      // Walks a copy, since a callback may add a listener and move the list's storage. The
      // newcomer first hears the next event.
      for (auto& l : std::vector(*listeners))
        if (l->onRewardedClosed) l->onRewardedClosed("completed");
    });
  }

 private:
  enum class State { Idle, Loading, Loaded };
  struct Slot {
    State state = State::Idle;
    AdCreative creative;
    Ref<AdOverlay> loader;  // a load dies with its overlay
  };

  void prepare(const std::string& placement, bool rewarded) {
    traceAd("prepare", placement);
    if (!configured_) return error(placement, "the SDK is not configured");
    Slot& slot = slots_[placement];
    // The running load will answer this request too. If its overlay is gone, the load starts
    // again; otherwise the slot would stay Loading for good.
    if (slot.state == State::Loading && slot.loader) return;  // already on its way
    // A loaded ad of the wanted kind is announced again without a download; one of the other kind
    // is fetched anew.
    if (slot.state == State::Loaded && slot.creative.rewarded == rewarded) return later([this, placement, rewarded] { loaded(placement, rewarded); });
    AdOverlay* overlay = surface();
    // Marked before fetch, because a load without a host fails before its first wait. Marking it
    // afterwards could overwrite the Idle state that failure leaves.
    slot.state = State::Loading;
    slot.loader = overlay;
    overlay->fetch(placement, rewarded, [this, placement, rewarded](const std::string& reason, AdCreative creative) {
      Slot& s = slots_[placement];
      if (!reason.empty()) {
        s.state = State::Idle;
        return error(placement, reason);
      }
      // The slot is complete before the listeners hear of it, so one of them may call show from
      // its callback.
      s.state = State::Loaded;
      s.creative = std::move(creative);
      traceAd("loaded", placement);
      loaded(placement, rewarded);
    });
  }

  // The overlay of the scene set-up, or a bare one that can fetch but has nothing to show on.
  AdOverlay* surface() {
    if (AdOverlay* o = AdOverlay::current.get()) return o;
    Engine& e = Engine::current();
    GameObject* host = e.createObject("AdSdk");
    e.keepAcrossLoads(host);
    AdOverlay* o = host->addComponent<AdOverlay>();
    // Set here too, so the next call finds this overlay whether or not awake has already run.
    AdOverlay::current = o;
    return o;
  }

  void later(std::function<void()> fn) {
    surface();  // its next frame runs the call
    deferred().push_back(std::move(fn));
  }

  void loaded(const std::string& placement, bool rewarded) {
    for (auto& l : std::vector(*listeners_)) {
      auto& fn = rewarded ? l->onRewardedLoaded : l->onInterstitialLoaded;
      if (fn) fn(placement);
    }
  }

  void error(const std::string& placement, const std::string& reason) {
    traceAd("error", placement + " " + reason);
    auto listeners = listeners_;
    later([listeners, placement, reason] {
      for (auto& l : std::vector(*listeners))
        if (l->onError) l->onError(placement, reason);
    });
  }

  bool configured_ = false;
  std::map<std::string, Slot> slots_;
  // Shared with callbacks that run after the SDK has been replaced (a new test run).
  std::shared_ptr<std::vector<std::shared_ptr<AdListener>>> listeners_ = std::make_shared<std::vector<std::shared_ptr<AdListener>>>();
};

std::unique_ptr<AdSdk>& sdkSlot() {
  static std::unique_ptr<AdSdk> sdk = std::make_unique<DesktopAdSdk>();
  return sdk;
}

}  // namespace

AdSdk& adSdk() { return *sdkSlot(); }

// Null installs a fresh desktop SDK with no slots or listeners, which must be configured again.
void resetAdSdk(std::unique_ptr<AdSdk> sdk) {
  // Queued calls may hold a plain pointer to the old SDK, so they go before it is destroyed.
  deferred().clear();
  // Loads in flight call back into the SDK that started them.
  if (AdOverlay* o = AdOverlay::current.get()) o->stopTasks();
  AdOverlay::current = nullptr;
  sdkSlot() = sdk ? std::move(sdk) : std::make_unique<DesktopAdSdk>();
}

// ---------------------------------------------------------------- overlay

void AdOverlay::awake() {
  if (!current) current = this;
  if (panel) panel->setActive(false);
}

void AdOverlay::onDestroy() {
  // Another overlay may be the current one; destroying this one must not clear that reference.
  if (current.get() == this) current = nullptr;
}

void AdOverlay::fetch(const std::string& placement, bool rewarded, std::function<void(const std::string&, AdCreative)> done) {
  startTask(load(placement, rewarded, std::move(done)));
}

// Arguments are taken by value because the coroutine outlives the call that started it. An empty
// reason passed to done means success.
Task AdOverlay::load(std::string placement, bool rewarded, std::function<void(const std::string&, AdCreative)> done) {
  std::string host = engine().settings().get("adHost");
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) {
    done("no adHost setting", {});
    co_return;
  }
  WebResult r = co_await WebRequest{host + "/" + placement + ".json", WebKind::Text};
  if (!r.ok) {
    done("creative request failed: " + r.error, {});
    co_return;
  }
  AdCreative creative;
  std::vector<std::string> frames;
  if (std::string why = readCreative(r.body, rewarded, frames, creative); !why.empty()) {
    done(why, {});
    co_return;
  }
  // Frames load one after another, and one failure drops the whole creative, so a slot never
  // becomes Loaded with frames missing.
  for (size_t i = 0; i < frames.size(); ++i) {
    WebResult p = co_await WebRequest{frameUrl(host, frames[i]), WebKind::Texture};
    if (!p.ok) {
      done("frame request failed: " + p.error, {});
      co_return;
    }
    std::string error;
    std::string id = "ad_" + placement + "_" + std::to_string(i);
    auto texture = codec().decode(p.body, id, error);
    if (!texture) {
      done(error, {});
      co_return;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->id = id;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->texture = std::move(texture);
    creative.frames.push_back(std::move(sprite));
  }
  done("", std::move(creative));
}

// The same panel serves one ad after another, so both the timing and the controls are reset here.
// Interstitials get the countdown, rewarded videos the progress bar.
void AdOverlay::present(const std::string& placement, AdCreative creative, std::function<void()> finished) {
  showing_ = true;
  placement_ = placement;
  creative_ = std::move(creative);
  finished_ = std::move(finished);
  elapsed_ = 0;
  if (panel) panel->setActive(true);
  if (closeButton) closeButton->setActive(false);
  if (countdownBox) countdownBox->setActive(!creative_.rewarded);
  if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(closeAfter)));
  if (progressBox) progressBox->setActive(creative_.rewarded);
  if (progress) progress->fillAmount = 0;
  showFrame();
}

void AdOverlay::showFrame() {
  if (!picture || creative_.frames.empty()) return;
  auto n = static_cast<double>(creative_.frames.size());
  // Frames repeat in a loop. With 3 frames of 2 seconds, 7.5 seconds gives floor(3.75) = 3, and 3
  // modulo 3 is frame 0 again. The modulo is taken before the cast, so a huge quotient cannot
  // overflow the index.
  auto index = static_cast<size_t>(std::fmod(std::floor(elapsed_ / creative_.frameSeconds), n));
  picture->sprite = creative_.frames[std::min(index, creative_.frames.size() - 1)];
}

void AdOverlay::update() {
  // Runs even when no ad is showing, since errors and load reports wait here too. An ad shown from
  // one of these callbacks starts counting in this same frame.
  if (current.get() == this) flushDeferred();
  if (!showing_) return;
  elapsed_ += engine().deltaTime();
  showFrame();
  if (creative_.rewarded) {
    if (progress) progress->fillAmount = clamp01(static_cast<float>(elapsed_ / creative_.seconds));
    if (elapsed_ >= creative_.seconds) Close();
    return;
  }
  // Running out of time only uncovers the close button; the interstitial stays up until Close is
  // called. The count is rounded up, so 0.3 seconds left still reads 1.
  const double left = closeAfter - elapsed_;
  if (left > 0) {
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(left)));
  } else {
    if (countdownBox) countdownBox->setActive(false);
    if (closeButton && !closeButton->activeSelf()) closeButton->setActive(true);
  }
}

void AdOverlay::Close() {
  if (!showing_) return;
  // A rewarded video has no close control: it ends when it has played.
  if (creative_.rewarded && elapsed_ < creative_.seconds) return;
  // Cleared before the callback below, which may show the next ad and would otherwise be refused.
  showing_ = false;
  if (panel) panel->setActive(false);
  traceAd("close", placement_);
  creative_ = {};
  // The callback is moved to a local first, so a new present can store its own without destroying
  // the one that is running.
  if (auto fn = std::move(finished_)) fn();
}

}  // namespace bg
