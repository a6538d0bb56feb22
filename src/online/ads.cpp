/*
 * Counts scene loads and, when an ad is due, asks the network component chosen in the preferences
 * for one. MyAds, MyAdivery and myTapsell each keep the first object to start as their shared
 * instance and destroy later ones, or themselves when the market is google. MyAds hooks into the
 * engine's scene-load list and passes due requests on to the network component. adManager works
 * apart from them: it switches on one of two scene objects, by a session number kept in the
 * preferences.
 */
#include "ads.hpp"

#include "myAddManager.hpp"
#include "onlineUi.hpp"

namespace bg {

BG_REGISTER(MyAds)
BG_REGISTER(MyAdivery)
BG_REGISTER(myTapsell)
BG_REGISTER(adManager)

namespace {

// Answers false while myAddManager has no instance, so the market counts only for components that
// start after it is set.
bool googleBuild() { return myAddManager::instance && myAddManager::instance->market == markets::google; }

}  // namespace

// ---------------------------------------------------------------- MyAds

void MyAds::start() {
  // When a scene that holds this object is loaded again, the copy gives way to the one kept across
  // loads, so the count runs on and one handler stays registered.
  if (googleBuild() || instance) {
    engine().destroy(&gameObject());
    return;
  }
  instance = this;
  engine().keepAcrossLoads(&gameObject());
  // The handler stays in the engine's list even if this component goes, so it holds a handle and
  // checks it at each call instead of capturing a bare pointer.
  Ref<MyAds> self = this;
  // The engine's loads are all single: the mode the handler takes is always 0.
  engine().sceneLoaded.push_back([self](const std::string& scene) {
    if (MyAds* ads = self.get()) ads->OnSceneLoaded(scene, 0);
  });
}

void MyAds::OnSceneLoaded(const std::string& /*scene*/, int /*mode*/) {
  // Counted before the provider is looked at, so loads made while no provider is set still bring
  // the first ad nearer.
  ++scenesCount;
  const int provider = engine().prefs().getInt("vidoeAddProvider");
  if (provider == 0 || scenesCount < 7) return;
  if (provider == 1) {
    MyAdivery* adivery = MyAdivery::instance.get();
    if (!adivery) return;
    // 21 is tested first because it is a multiple of 7 too: loads 7 and 14 ask for an
    // interstitial, 21 for a rewarded video, 28 for an interstitial again.
    if (scenesCount % 21 == 0) adivery->ShowRewarded();
    else if (scenesCount % 7 == 0) adivery->ShowInterstitialAds();
  } else if (provider == 2) {
    myTapsell* tapsell = engine().find<myTapsell>();
    if (!tapsell) return;
    if (scenesCount % 21 == 0) tapsell->RequestInterstitialVideo();
    else if (scenesCount % 7 == 0) tapsell->RequestInterstitialBanner();
  }
}

// The desktop has no on-screen log viewer, so the message goes to the log.
void MyAds::ReportDebug(const std::string& message) { logLine(message); }

// ---------------------------------------------------------------- MyAdivery

void MyAdivery::start() {
  if (googleBuild() || instance) {
    engine().destroy(&gameObject());
    return;
  }
  instance = this;
  keepCanvasAcrossLoads(engine(), gameObject());
  // The app id goes in before the two loads below, which already ask the SDK to prepare their
  // placements.
  adSdk().configure(appId);
  LoadInterstitialAd();
  LoadRewardedAd();
}

// Listeners hold the component by handle: the SDK keeps every one ever added, and calls into a
// component that has gone must find nothing.
void MyAdivery::LoadInterstitialAd() {
  adSdk().prepareInterstitial(interestitialPID);
  Ref<MyAdivery> self = this;
  listener = std::make_shared<AdListener>();
  listener->onError = [self](const std::string& placement, const std::string& reason) {
    if (self) self->OnError(placement, reason);
  };
  listener->onInterstitialLoaded = [self](const std::string& placement) {
    if (self) self->OnInterstitialAdLoaded(placement);
  };
  adSdk().addListener(listener);
}

void MyAdivery::LoadRewardedAd() {
  adSdk().prepareRewarded(rewardedPID);
  Ref<MyAdivery> self = this;
  listenerRewarded = std::make_shared<AdListener>();
  listenerRewarded->onError = [self](const std::string& placement, const std::string& reason) {
    if (self) self->OnError(placement, reason);
  };
  listenerRewarded->onRewardedLoaded = [self](const std::string& placement) {
    if (self) self->OnRewardedLoaded(placement);
  };
  listenerRewarded->onRewardedClosed = [self](const std::string& reward) {
    if (self) self->OnRewardedClosed(reward);
  };
  adSdk().addListener(listenerRewarded);
}

void MyAdivery::ShowInterstitialAds() {
  // When no ad is ready this call shows nothing and only asks for one, which a later due load may
  // then find ready.
  if (adSdk().isLoaded(interestitialPID)) adSdk().show(interestitialPID);
  else LoadInterstitialAd();
}

void MyAdivery::ShowRewarded() {
  if (adSdk().isLoaded(rewardedPID)) adSdk().show(rewardedPID);
  else LoadRewardedAd();
}

void MyAdivery::OnInterstitialAdLoaded(const std::string& /*placement*/) { logLine("ADIVERY: InterstitialAdLoaded"); }

void MyAdivery::OnError(const std::string& placement, const std::string& reason) {
  logLine("placement: " + placement + " error: " + reason);
}

// A rewarded video grants nothing in this game.
void MyAdivery::OnRewardedLoaded(const std::string& /*placement*/) {}
void MyAdivery::OnRewardedClosed(const std::string& /*reward*/) {}

// ---------------------------------------------------------------- myTapsell

void myTapsell::start() {
  if (googleBuild() || instance) {
    engine().destroy(&gameObject());
    return;
  }
  instance = this;
  keepCanvasAcrossLoads(engine(), gameObject());
  tapsellInited = true;
}

void myTapsell::RequestNativeBannerAd() { logLine("RequestNativeBannerAd"); }

void myTapsell::ShowNativeAdd(const std::string& titleText, const std::string& descText, const std::string& buttonText,
                              const std::shared_ptr<Texture>& bannerTexture, const std::shared_ptr<Texture>& /*iconTexture*/) {
  if (title) title->text = titleText;
  if (desc) desc->text = descText;
  if (button) button->text = buttonText;
  // The texture is wrapped in a new sprite of its own size; without a texture the banner keeps the
  // picture it had.
  if (banner && bannerTexture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->id = bannerTexture->id;
    sprite->texture = bannerTexture;
    sprite->w = bannerTexture->width;
    sprite->h = bannerTexture->height;
    sprite->pivot = {0, 0};
    banner->sprite = sprite;
  }
  // The panel opens 100 s after the texts are set, not with them, and addUI is looked at only
  // then.
  invoke("OpenBanner", 100);
}

void myTapsell::OpenBanner() {
  if (addUI) addUI->setActive(true);
}

// ---------------------------------------------------------------- adManager

void adManager::start() {
  // The flag is static, so an adManager started by a later scene of the same run neither raises
  // the session number nor switches networks.
  if (adinited) return;
  PrefStore& prefs = engine().prefs();
  const int session = prefs.getInt("adSession") + 1;
  prefs.setInt("adSession", session);
  auto activate = [](const Ref<GameObject>& o) {
    if (o) o->setActive(true);
  };
  if (session == 1) {
    // The draw gives 0 or 1, so the first session takes either network; its name is stored as
    // defAd for later sessions to alternate from.
    if (engine().random().range(0, 2) == 1) {
      activate(tapsell);
      prefs.setString("defAd", "tapsell");
    } else {
      activate(tapligh);
      prefs.setString("defAd", "tapligh");
    }
  } else {
    const std::string first = prefs.getString("defAd");
    const std::string other = first == "tapligh" ? "tapsell" : first == "tapsell" ? "tapligh" : "";
    // Odd sessions take the stored network and even ones the other: with defAd "tapsell", session
    // 2 activates tapligh and session 3 tapsell. A defAd that is neither name activates nothing.
    const std::string chosen = session % 2 == 1 ? first : other;
    if (chosen == "tapligh") activate(tapligh);
    else if (chosen == "tapsell") activate(tapsell);
  }
  adinited = true;
}

}  // namespace bg
