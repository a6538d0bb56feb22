#pragma once
// The bear's long claws: a nail cutter that sits by the finger wherever it is held, and eight
// overgrown nail pieces, each cut the first time the cutter touches it.
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The cutter needs no touch on itself: while the finger is down anywhere it sits up and to the
// left of it, leaning towards the middle of the screen so its jaws face the paw on that side.
class nailCutter : public Component {
  BG_COMPONENT(nailCutter)
  static constexpr Vec3 fingerOffset{-0.5f, 0.5f, 10};
  static constexpr float lean = 35;

  void update() override;
  static void reflect(Reflect<nailCutter>&) {}
};

// One overgrown nail piece; whatever starts to touch it (the cutter) cuts it, once.
class nailPiece : public Component {
  BG_COMPONENT(nailPiece)
  bool done = false;

  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<nailPiece>& r) { r.field("done", &nailPiece::done); }
};

// Counts the pieces still to cut; after the last the bear's animation starts and the cutter goes.
class nailManager : public Component {
  BG_COMPONENT(nailManager)
  Ref<Animator> bearAnim;
  Ref<GameObject> cutter;
  int remaining = 8;

  static constexpr int healthIndex = 0;

  void CutPiece();
  static void reflect(Reflect<nailManager>& r) {
    r.field("bearAnim", &nailManager::bearAnim).field("cutter", &nailManager::cutter).field("remaining", &nailManager::remaining)
        .op("CutPiece", &nailManager::CutPiece);
  }
};

}  // namespace bg
