#pragma once
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class spotManager : public Component {
  BG_COMPONENT(spotManager)
  static inline bool playedStarSpeech = false;
  static void reflect(Reflect<spotManager>&) {}
};

}  // namespace bg
