#pragma once
// The one run-long configuration component: the configuration record and its popup, the
// region check of the Google build and the flags other scenes read through `instance`.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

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
  bool isCheckingLimit = false;
  bool isLimited = false;

  static inline Ref<myAddManager> instance;
  static inline bool inited = false;

  static void reflect(Reflect<myAddManager>& r) { r.field("market", &myAddManager::market); }
};

}  // namespace bg
