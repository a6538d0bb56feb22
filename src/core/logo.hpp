#pragma once
// The build's first scene: holds the logo for five seconds, then opens the home scene.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class logo : public Component {
  BG_COMPONENT(logo)
  void start() override;
  static void reflect(Reflect<logo>&) {}

 private:
  Task run();
};

}  // namespace bg
