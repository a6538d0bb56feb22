#pragma once
// The one run-long configuration component: the configuration record and its popup, the
// region check of the Google build and the flags other scenes read through `instance`.
//
// It lives on the root of the template online_manager, which the home scene copies. The first
// copy of the run survives every load with the popup and the ad objects it carries; each later
// copy removes itself. The region check's screen (blocker, no-connection panel, code line)
// stays with the home scene.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

enum class markets { baazar = 0, myket = 1, google = 2 };
template <>
struct EnumNames<markets> {
  static constexpr const char* names[] = {"baazar", "myket", "google"};
};
// The settings name the stores "bazaar", "myket", "google".
markets marketFromSetting(const std::string& value);

class myAddManager : public Component {
  BG_COMPONENT(myAddManager)
  markets market = markets::baazar;
  Ref<GameObject> messagePopup;
  Ref<GameObject> closeButton;
  Ref<GameObject> button;
  Ref<GameObject> tapsell;
  Ref<GameObject> adivery;
  Ref<Text> title;
  Ref<Text> desc;
  Ref<Text> buttonText;
  Ref<Image> img;
  std::string buttonUrl;
  static inline bool inited = false;
  std::string id;
  bool isCheckingLimit = false;
  bool isLimited = false;
  std::string limitedFilename;
  Ref<GameObject> block;
  Ref<GameObject> music;
  Ref<GameObject> bee;
  Ref<GameObject> loading;
  Ref<GameObject> privacy;
  Ref<GameObject> noNet;
  Ref<Text> log;

  static inline Ref<myAddManager> instance;

  void awake() override;

  // Start-up remote configuration.
  Task CheckInit();
  void OpenPopup();
  void OpenUpdateUrl();

  // Region check of the Google build.
  Task CheckLimited();
  Task ConnectionChek(int state);
  void RetryConnection();
  Task CheckCountry();
  Task CheckCountry2();
  void DecideByTimezone();
  void Full();
  void Limit();

  // Addresses of the requests, from the settings (hosts) and the paths the services use.
  std::string configUrl();
  std::string limitUrl();

  static void reflect(Reflect<myAddManager>& r);

 private:
  void leaveScreenInScene();
  void startCheckInit() { startTask(CheckInit()); }
  void startCheckLimited() { startTask(CheckLimited()); }
  void appendCode(const std::string& code);
  void show(const Ref<GameObject>& o, bool on);
  void applyAdNetwork(int provider);
  void event(const std::string& name);
};

}  // namespace bg
