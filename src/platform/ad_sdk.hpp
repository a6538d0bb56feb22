#pragma once
// The video-ad SDK layer: configure once with the application id, prepare an interstitial or a
// rewarded video for a placement, add listeners, ask whether a placement can be shown now, show
// it. Listeners hear every event of the SDK (errors of every placement included), always on the
// main thread and never inside the call that caused them, so a listener added right after a
// prepare still hears how that prepare ends.
//
// The desktop SDK fetches a creative from the `adHost` setting: "<adHost>/<placement>.json",
//   {"kind": "interstitial" | "rewarded", "frames": ["picture.png", ...], "frameSeconds": 0.8, "seconds": 12}
// with the frames (PNG or JPEG) beside it. It shows them on the AdOverlay of the scene set-up,
// full screen above everything: an interstitial gets its close control after `closeAfter`
// seconds, a rewarded video plays its frames for `seconds` and closes itself.
// Traces `ad configure APP`, `ad prepare|loaded|show|close PLACEMENT`, `ad error PLACEMENT REASON`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine.hpp"
#include "reflect.hpp"
#include "ui.hpp"

namespace bg {

struct AdListener {
  std::function<void(const std::string& placement, const std::string& reason)> onError;
  std::function<void(const std::string& placement)> onInterstitialLoaded;
  std::function<void(const std::string& placement)> onRewardedLoaded;
  std::function<void(const std::string& reward)> onRewardedClosed;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void configure(const std::string& appId) = 0;
  virtual void prepareInterstitial(const std::string& placement) = 0;
  virtual void prepareRewarded(const std::string& placement) = 0;
  virtual void addListener(std::shared_ptr<AdListener> listener) = 0;
  virtual bool isLoaded(const std::string& placement) const = 0;
  virtual void show(const std::string& placement) = 0;
};

// The SDK of this run.
AdSdk& adSdk();
// Puts a fresh desktop SDK in place (a new run; tests), or the given one.
void resetAdSdk(std::unique_ptr<AdSdk> sdk = nullptr);

// One shown creative.
struct AdCreative {
  bool rewarded = false;
  std::vector<std::shared_ptr<Sprite>> frames;
  float frameSeconds = 1;
  float seconds = 0;  // rewarded: how long it plays
};

// Where the desktop SDK fetches and shows its ads: UI objects on a canvas drawn above every
// other one. The first live overlay of the run is the one the SDK uses.
class AdOverlay : public Component {
  BG_COMPONENT(AdOverlay)
  Ref<GameObject> panel;     // the full-screen ad, inactive until shown
  Ref<Image> picture;        // the creative's current frame
  Ref<GameObject> closeButton;
  Ref<GameObject> countdownBox;  // shown with an interstitial until its close control comes
  Ref<Text> countdown;           // the seconds left until then
  Ref<GameObject> progressBox;   // shown with a rewarded video
  Ref<Image> progress;           // how much of it has played
  float closeAfter = 5;

  static inline Ref<AdOverlay> current;

  void awake() override;
  void onDestroy() override;
  void update() override;
  void Close();

  // Fetches the creative of a placement; `done` gets an empty reason on success.
  void fetch(const std::string& placement, bool rewarded,
             std::function<void(const std::string& reason, AdCreative creative)> done);
  void present(const std::string& placement, AdCreative creative, std::function<void()> finished);
  bool showing() const { return showing_; }

  static void reflect(Reflect<AdOverlay>& r) {
    r.field("panel", &AdOverlay::panel).field("picture", &AdOverlay::picture).field("closeButton", &AdOverlay::closeButton)
        .field("countdownBox", &AdOverlay::countdownBox).field("countdown", &AdOverlay::countdown)
        .field("progressBox", &AdOverlay::progressBox).field("progress", &AdOverlay::progress).field("closeAfter", &AdOverlay::closeAfter)
        .op("Close", &AdOverlay::Close);
  }

 private:
  Task load(std::string placement, bool rewarded, std::function<void(const std::string&, AdCreative)> done);
  void showFrame();
  bool showing_ = false;
  std::string placement_;
  AdCreative creative_;
  std::function<void()> finished_;
  double elapsed_ = 0;
};

}  // namespace bg
