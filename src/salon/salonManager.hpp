#pragma once
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class salonManager : public Component {
  BG_COMPONENT(salonManager)
  // Which bath tool the child holds right now.
  static inline bool isWashing = false;
  static inline bool isSoaping = false;
  static inline bool isDrying = false;
  static inline bool isWinding = false;
  static void reflect(Reflect<salonManager>&) {}
};

}  // namespace bg
