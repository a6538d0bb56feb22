#pragma once
// The monkey's sore ear: an otoscope brought to the ear opens the view inside it, seen through
// a round window that travels with the otoscope; drops from a dropper burst the germs in there.
#include <memory>
#include <vector>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The otoscope: sits under the finger while dragged. Its pivot near the ear switches the scene
// to the inside view once; from then on the window hangs up and to the left of it, where the
// otoscope's lens points.
class monkOtos : public Component {
  BG_COMPONENT(monkOtos)
  bool zoom = false;
  Ref<GameObject> earInside;
  Ref<GameObject> mask;
  Ref<GameObject> pain;
  Ref<GameObject> dropper;
  Ref<GameObject> germs;

  // Where the ear is in the monkey scene's layout, and how close the otoscope has to come.
  static constexpr Vec3 earPoint{3.93f, 0.96f, 0};
  static constexpr float reach = 0.5f;
  static constexpr Vec3 windowOffset{-1.6f, 1.6f, 0};

  void pointerDrag() override;
  void update() override;
  static void reflect(Reflect<monkOtos>& r) {
    r.field("zoom", &monkOtos::zoom).field("earInside", &monkOtos::earInside).field("mask", &monkOtos::mask)
        .field("pain", &monkOtos::pain).field("dropper", &monkOtos::dropper).field("germs", &monkOtos::germs);
  }
};

// The dropper: squeezed while pressed, a plain follower while dragged. Let go, it lets a drop
// fall; where the drop has got to half a second later decides which germs it hits.
class monkDropper : public Component {
  BG_COMPONENT(monkDropper)
  Ref<Animator> dropAnim;
  std::shared_ptr<Sprite> unpressed;
  std::shared_ptr<Sprite> pressed;
  std::vector<Ref<GameObject>> germPoses;

  static constexpr size_t germCount = 6;
  static constexpr float hitRadius = 0.5f;
  static constexpr float fallSeconds = 0.5f;

  void start() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void CheckHit();
  static void reflect(Reflect<monkDropper>& r) {
    r.field("dropAnim", &monkDropper::dropAnim).field("unpressed", &monkDropper::unpressed).field("pressed", &monkDropper::pressed)
        .field("germPoses", &monkDropper::germPoses).op("CheckHit", &monkDropper::CheckHit);
  }
};

// A germ in the ear: two drops burst it; drops on a burst germ do nothing.
class monkGerm : public Component {
  BG_COMPONENT(monkGerm)
  int life = 2;

  void GetDropped();
  static void reflect(Reflect<monkGerm>& r) { r.field("life", &monkGerm::life).op("GetDropped", &monkGerm::GetDropped); }
};

// Counts the germs still to burst; the last one closes the ear view and the monkey cheers.
class monkManager : public Component {
  BG_COMPONENT(monkManager)
  int gems = 4;
  Ref<Animator> monkAnim;
  Ref<GameObject> mask;
  Ref<GameObject> dropper;
  Ref<GameObject> otos;
  Ref<GameObject> ear;

  static constexpr int healthIndex = 8;

  void KillGem();
  static void reflect(Reflect<monkManager>& r) {
    r.field("gems", &monkManager::gems).field("monkAnim", &monkManager::monkAnim).field("mask", &monkManager::mask)
        .field("dropper", &monkManager::dropper).field("otos", &monkManager::otos).field("ear", &monkManager::ear)
        .op("KillGem", &monkManager::KillGem);
  }
};

}  // namespace bg
