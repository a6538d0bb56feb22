#pragma once
// Small one-purpose components placed in scenes: keep across loads, destroy self, play an
// animation at start.
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// Marks its object to survive every later scene load.
class dontdes : public Component {
  BG_COMPONENT(dontdes)
  void start() override { engine().keepAcrossLoads(&gameObject()); }
  static void reflect(Reflect<dontdes>&) {}
};

// Bound to an animation event or a control: destroys its own object.
class destroy : public Component {
  BG_COMPONENT(destroy)
  void Destroy() { engine().destroy(&gameObject()); }
  static void reflect(Reflect<destroy>& r) { r.op("Destroy", &destroy::Destroy); }
};

// Plays the named animation state when the scene starts it.
class animStartPlayer : public Component {
  BG_COMPONENT(animStartPlayer)
  std::string name;
  void start() override {
    if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade(name, 0);
  }
  static void reflect(Reflect<animStartPlayer>& r) { r.field("name", &animStartPlayer::name); }
};

}  // namespace bg
