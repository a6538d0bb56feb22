#pragma once
// The bath tools: shower, soap, towel and hair dryer. They follow the finger like the clinic's
// tools but keep their size and angle, are never placed, and while one is held its class-wide
// flag on salonManager tells the bubbles, drops and wet patches on the pet which tool is at work.
#include <memory>

#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// Pick-up of a bath tool: the core's first three steps, scale and angle untouched.
void bathPickUp(DragTool& tool, GameObject& object);
// Release: glide home, scale and angle untouched.
void bathRelease(DragTool& tool);
// Resting in its menu while the menu is away above y 11, a tool waits 10 above its place, so it
// glides down into view with the menu when it comes back.
void waitAboveWithMenu(DragTool& tool, GameObject& object);

class dragShower : public Component, public DragTool {
  BG_COMPONENT(dragShower)
  Ref<GameObject> rain;
  Ref<GameObject> tubWater;
  Ref<GameObject> drop1, drop2, drop3;
  Ref<Animator> animalAnim;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void ActiveDrops();
  void DeactiveDrops();
  static void reflect(Reflect<dragShower>& r) {
    r.field("rain", &dragShower::rain).field("tubWater", &dragShower::tubWater).field("drop1", &dragShower::drop1)
        .field("drop2", &dragShower::drop2).field("drop3", &dragShower::drop3).field("animalAnim", &dragShower::animalAnim)
        .op("ActiveDrops", &dragShower::ActiveDrops).op("DeactiveDrops", &dragShower::DeactiveDrops);
  }
};

class dragSoap : public Component, public DragTool {
  BG_COMPONENT(dragSoap)
  Ref<Animator> animalAnim;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<dragSoap>& r) { r.field("animalAnim", &dragSoap::animalAnim); }
};

class dragTowel : public Component, public DragTool {
  BG_COMPONENT(dragTowel)
  std::shared_ptr<Sprite> towel;          // folded, at rest
  std::shared_ptr<Sprite> selectedTpwel;  // spread out, while held
  Ref<Animator> animalAnim;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<dragTowel>& r) {
    r.field("towel", &dragTowel::towel).field("selectedTpwel", &dragTowel::selectedTpwel).field("animalAnim", &dragTowel::animalAnim);
  }
};

class dragDryer : public Component, public DragTool {
  BG_COMPONENT(dragDryer)
  Ref<GameObject> wind;
  Ref<Animator> animalAnim;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<dragDryer>& r) { r.field("wind", &dragDryer::wind).field("animalAnim", &dragDryer::animalAnim); }
};

}  // namespace bg
