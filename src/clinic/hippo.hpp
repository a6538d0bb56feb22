#pragma once
// The hippo's treatment: wobbles rise around the hippo, swaying; a tap bursts each.
#include <memory>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// Counts the wobbles still to burst; the eighth burst shows the hippo's food.
class hippoManager : public Component {
  BG_COMPONENT(hippoManager)
  int wobbles = 8;
  Ref<GameObject> foods;

  void GetWobble();
  static void reflect(Reflect<hippoManager>& r) {
    r.field("wobbles", &hippoManager::wobbles).field("foods", &hippoManager::foods).op("GetWobble", &hippoManager::GetWobble);
  }
};

// A wobble: bursts when the finger lifts after pressing it, and stays on, unseen and untouchable.
class hippoWobble : public Component {
  BG_COMPONENT(hippoWobble)
  std::shared_ptr<SceneTemplate> burstPrefab;
  Ref<GameObject> burst;

  void pointerUp() override;
  static void reflect(Reflect<hippoWobble>& r) { r.field("burstPrefab", &hippoWobble::burstPrefab); }
};

// Moves a wobble: rises at `speed` while swinging between -amplitude and +amplitude around
// x = 0, one full swing every 2 pi seconds.
class hippoZigzag : public Component {
  BG_COMPONENT(hippoZigzag)
  Vec3 pos1{0, 1.1f, 0};
  float speed = 1;
  float amplitude = 8;
  float t = 0;

  void awake() override;
  void update() override;
  static void reflect(Reflect<hippoZigzag>& r) {
    r.field("pos1", &hippoZigzag::pos1).field("speed", &hippoZigzag::speed).field("amplitude", &hippoZigzag::amplitude)
        .field("t", &hippoZigzag::t);
  }
};

// Sends up a new wobble from below the screen every `interval` seconds until the hippo is
// healed, so a child who lets the first ones float away still has wobbles to burst. Each copy
// gets its own rise, sway and phase, and is taken away once it is far above the screen.
class hippoWobbleSpawner : public Component {
  BG_COMPONENT(hippoWobbleSpawner)
  std::shared_ptr<SceneTemplate> wobblePrefab;
  float interval = 2.5f;
  float startY = -6.5f;
  float minSpeed = 0.6f, maxSpeed = 1.0f;
  float minAmplitude = 1.5f, maxAmplitude = 4;
  float lifetime = 30;

  void start() override;
  void Spawn();
  static void reflect(Reflect<hippoWobbleSpawner>& r) {
    r.field("wobblePrefab", &hippoWobbleSpawner::wobblePrefab).field("interval", &hippoWobbleSpawner::interval)
        .field("startY", &hippoWobbleSpawner::startY).field("minSpeed", &hippoWobbleSpawner::minSpeed)
        .field("maxSpeed", &hippoWobbleSpawner::maxSpeed).field("minAmplitude", &hippoWobbleSpawner::minAmplitude)
        .field("maxAmplitude", &hippoWobbleSpawner::maxAmplitude).field("lifetime", &hippoWobbleSpawner::lifetime)
        .op("Spawn", &hippoWobbleSpawner::Spawn);
  }
};

}  // namespace bg
