#pragma once
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class jigsawManager : public Component {
  BG_COMPONENT(jigsawManager)
  static inline int doneCount = 0;
  static void reflect(Reflect<jigsawManager>&) {}
};

}  // namespace bg
