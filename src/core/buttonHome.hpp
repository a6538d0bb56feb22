#pragma once
// The home control of an activity scene.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class buttonHome : public Component {
  BG_COMPONENT(buttonHome)
  // In limited mode "home" means the limited home, loaded at once; anything else goes through
  // the loading screen.
  void LoadLevel(const std::string& name);
  static void reflect(Reflect<buttonHome>& r) { r.op("LoadLevel", &buttonHome::LoadLevel); }
};

// Limited mode is on (the region check decided so); false when no configuration object exists.
bool limitedMode();

}  // namespace bg
