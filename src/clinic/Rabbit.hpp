#pragma once
// The rabbit's pimples, rubbed with the cream of the penguin's ointment tube until each pops.
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// Calls the tube in when the scene starts and counts the popped pimples; the twelfth heals.
class Rabbit : public Component {
  BG_COMPONENT(Rabbit)
  int joosh = 0;
  Ref<Animator> rabbitAnim;

  static constexpr int pimples = 12;
  static constexpr int healthIndex = 7;

  void start() override;
  void EndJoosh();
  static void reflect(Reflect<Rabbit>& r) {
    r.field("joosh", &Rabbit::joosh).field("rabbitAnim", &Rabbit::rabbitAnim).op("EndJoosh", &Rabbit::EndJoosh);
  }
};

// A pimple: each new touch of the cream (tagged "Tool") squeezes it wider and flatter; at an X
// scale of 1.25 it pops.
class RabbitJoosh : public Component {
  BG_COMPONENT(RabbitJoosh)
  Ref<SpriteRenderer> spriteRenderer;
  bool done = false;
  Ref<AudioSource> sfx;

  static constexpr float fadeStep = 0.05f;
  static constexpr float squeezeStep = 0.07f;
  static constexpr float popWidth = 1.25f;

  void start() override;
  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<RabbitJoosh>& r) { r.field("done", &RabbitJoosh::done).field("sfx", &RabbitJoosh::sfx); }
};

}  // namespace bg
