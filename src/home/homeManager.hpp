#pragma once
// The home hub controller.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class homeManager : public Component {
  BG_COMPONENT(homeManager)
  static inline int currentAnimal = 0;
  static inline bool uiOpen = false;
  static inline bool initedGA = false;
  std::string currentGame;
  static void reflect(Reflect<homeManager>& r) { r.field("currentGame", &homeManager::currentGame); }
};

}  // namespace bg
