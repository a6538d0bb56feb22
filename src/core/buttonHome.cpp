/*
 * Loads a scene by name, asking for limited mode on each call, so a changed mode applies from the
 * next press.
 */
#include "buttonHome.hpp"

#include "LoadingComponent.hpp"
#include "online/myAddManager.hpp"

namespace bg {

BG_REGISTER(buttonHome)

bool limitedMode() { return myAddManager::instance && myAddManager::instance->isLimited; }

void buttonHome::LoadLevel(const std::string& name) {
  if (limitedMode() && name == "home") {
    engine().loadScene("homeL");
    return;
  }
  startLoadingScreenLoad(engine(), name);
}

}  // namespace bg
