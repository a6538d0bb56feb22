#pragma once
// The dog's treatment: fleas combed out of its fur and carried to the door.
#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// The comb: a draggable tool that always glides back to its place, lying at -90 degrees.
class fleeComb : public Component, public DragTool {
  BG_COMPONENT(fleeComb)
  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<fleeComb>& r) { reflectCore(r); }
};

// A flea: two comb passes free it ("come"); a free flea follows the finger and, let go near the
// door, drops out ("drop").
class fleeFlee : public Component {
  BG_COMPONENT(fleeFlee)
  int life = 2;
  Ref<Animator> fleeAnim;
  Ref<Animator> doorAnim;
  bool done = false;

  static constexpr Vec3 dropPoint{5.5f, -0.3f, 0};

  void triggerEnter(Collider& other) override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<fleeFlee>& r) {
    r.field("life", &fleeFlee::life).field("fleeAnim", &fleeFlee::fleeAnim).field("doorAnim", &fleeFlee::doorAnim);
  }
};

// Counts the fleas still on the dog; the last one dropped shows the clean dog.
class fleeManager : public Component {
  BG_COMPONENT(fleeManager)
  int flees = 8;
  Ref<GameObject> bg;
  Ref<GameObject> dog;
  Ref<GameObject> comb;

  void Drop();
  static void reflect(Reflect<fleeManager>& r) {
    r.field("flees", &fleeManager::flees).field("bg", &fleeManager::bg).field("dog", &fleeManager::dog)
        .field("comb", &fleeManager::comb).op("Drop", &fleeManager::Drop);
  }
};

}  // namespace bg
