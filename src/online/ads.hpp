#pragma once
// Ads between scenes. MyAds counts scene loads and asks the network chosen by the configuration
// record ("vidoeAddProvider") for an ad on every seventh load; only the Adivery network shows
// one. The Google build has none: these components remove themselves there.
#include <memory>

#include "platform/ad_sdk.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class MyAds : public Component {
  BG_COMPONENT(MyAds)
  int scenesCount = 0;
  static inline Ref<MyAds> instance;

  void start() override;
  void OnSceneLoaded(const std::string& scene, int mode);
  void ReportDebug(const std::string& message);
  static void reflect(Reflect<MyAds>& r) { r.field("scenesCount", &MyAds::scenesCount).op("ReportDebug", &MyAds::ReportDebug); }
};

class MyAdivery : public Component {
  BG_COMPONENT(MyAdivery)
  int scenesCount = 0;
  static inline Ref<MyAdivery> instance;
  std::shared_ptr<AdListener> listener;
  std::string interestitialPID = "a0c3f8e2-5d19-4b76-8e04-c6a2b9d1f357";
  std::shared_ptr<AdListener> listenerRewarded;
  std::string rewardedPID = "6e8b2d40-f7a3-4c95-b1e6-09d4c7a83f12";

  static constexpr const char* appId = "d7e2a915-6f0b-4c38-9b51-2e8c0f47a6d3";

  void start() override;
  void LoadInterstitialAd();
  void ShowInterstitialAds();
  void LoadRewardedAd();
  void ShowRewarded();
  void OnInterstitialAdLoaded(const std::string& placement);
  void OnError(const std::string& placement, const std::string& reason);
  void OnRewardedLoaded(const std::string& placement);
  void OnRewardedClosed(const std::string& reward);
  static void reflect(Reflect<MyAdivery>& r) {
    r.field("interestitialPID", &MyAdivery::interestitialPID).field("rewardedPID", &MyAdivery::rewardedPID)
        .op("LoadInterstitialAd", &MyAdivery::LoadInterstitialAd).op("ShowInterstitialAds", &MyAdivery::ShowInterstitialAds)
        .op("LoadRewardedAd", &MyAdivery::LoadRewardedAd).op("ShowRewarded", &MyAdivery::ShowRewarded);
  }
};

// The Tapsell network keeps its place in the flow, but its requests have no effect; the
// native-banner panel opens only for a response given to ShowNativeAdd.
class myTapsell : public Component {
  BG_COMPONENT(myTapsell)
  static inline bool tapsellInited = false;
  static inline bool available = false;
  static inline Ref<myTapsell> instance;
  std::string _responseId;
  Ref<GameObject> addUI;
  Ref<Text> title, desc, button;
  Ref<Image> banner, icon;

  void start() override;
  void RequestInterstitialVideo() {}
  void RequestInterstitialBanner() {}
  void RequestInterstitial(const std::string& /*zoneId*/) {}
  void RequestNativeBannerAd();
  void ShowNativeAdd(const std::string& titleText, const std::string& descText, const std::string& buttonText,
                     const std::shared_ptr<Texture>& bannerTexture, const std::shared_ptr<Texture>& iconTexture);
  void OpenBanner();
  static void reflect(Reflect<myTapsell>& r) {
    r.field("addUI", &myTapsell::addUI).field("title", &myTapsell::title).field("desc", &myTapsell::desc)
        .field("button", &myTapsell::button).field("banner", &myTapsell::banner).field("icon", &myTapsell::icon)
        .op("RequestInterstitialVideo", &myTapsell::RequestInterstitialVideo)
        .op("RequestInterstitialBanner", &myTapsell::RequestInterstitialBanner)
        .op("RequestInterstitial", &myTapsell::RequestInterstitial)
        .op("RequestNativeBannerAd", &myTapsell::RequestNativeBannerAd).op("OpenBanner", &myTapsell::OpenBanner);
  }
};

// Chooses between the Tapsell and Tapligh networks once per run, alternating from run to run.
class adManager : public Component {
  BG_COMPONENT(adManager)
  Ref<GameObject> tapligh;
  Ref<GameObject> tapsell;
  static inline bool adinited = false;

  void start() override;
  static void reflect(Reflect<adManager>& r) { r.field("tapligh", &adManager::tapligh).field("tapsell", &adManager::tapsell); }
};

}  // namespace bg
