#pragma once
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class abecorManager : public Component {
  BG_COMPONENT(abecorManager)
  static inline int currentLetter = 0;
  static void reflect(Reflect<abecorManager>&) {}
};

}  // namespace bg
