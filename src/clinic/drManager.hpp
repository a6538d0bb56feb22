#pragma once
#include <array>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class drManager : public Component {
  BG_COMPONENT(drManager)
  // The health table: 0 sick, 1 healed, by animal index; lives for the run, never stored.
  static inline std::array<int, 13> drAnimalHelth{};
  static inline bool hasMusic = false;
  static void reflect(Reflect<drManager>&) {}
};

}  // namespace bg
