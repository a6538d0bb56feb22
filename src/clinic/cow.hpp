#pragma once
// The cow's treatment: each bandage dragged onto its own wound sticks there for good.
#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// A bandage: a placement tool whose target is its own wound.
class bandageDrag : public Component, public DragTool {
  BG_COMPONENT(bandageDrag)
  static constexpr float stickRadius = 0.5f;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<bandageDrag>& r) { reflectCore(r); }
};

// Counts the bandages still to stick; the fifth makes the cow moo, healed.
class bandageManager : public Component {
  BG_COMPONENT(bandageManager)
  int remainingBand = 5;
  Ref<Animator> cowAnim;

  void Bandage();
  static void reflect(Reflect<bandageManager>& r) {
    r.field("remainingBand", &bandageManager::remainingBand).field("cowAnim", &bandageManager::cowAnim)
        .op("Bandage", &bandageManager::Bandage);
  }
};

}  // namespace bg
