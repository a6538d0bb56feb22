#pragma once
// The horse's injection: a liquid spot rubbed in with the cotton pad, the syringe's plunger
// pushed down once the barrel sits on the horse, and a band-aid stuck on afterwards.
#include "clinic/dragTool.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The liquid spot: each new touch rubs a tenth more in; fully in, the pad goes and the syringe
// comes, and the spot dries away over four seconds.
class HorseLiquid : public Component {
  BG_COMPONENT(HorseLiquid)
  Ref<SpriteRenderer> spriteRenderer;
  bool active = false;

  static constexpr float rubStep = 0.1f;
  static constexpr float dryPerSecond = 0.25f;

  void start() override;
  void update() override;
  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<HorseLiquid>& r) { r.field("active", &HorseLiquid::active); }
};

// The plunger: locked until the barrel is on the horse, then pushed only downwards. Its height
// is in world units: the column is full at 3.1, empty at 2.1, and below 2.2 the dose is given.
class HorseSyringe : public Component {
  BG_COMPONENT(HorseSyringe)
  bool done = false;
  Vec3 screenPoint;
  float lastY = 0;
  Ref<GameObject> syringeLiquid;
  Ref<GameObject> boil;

  static constexpr float fullY = 3.1f;
  static constexpr float bottomY = 2.1f;
  static constexpr float emptyY = 2.2f;
  static constexpr float columnWidth = 1.25f;
  static constexpr float columnFull = 1.15f;

  void start() override;
  void pointerDown() override;
  void pointerDrag() override;
  static void reflect(Reflect<HorseSyringe>& r) {
    r.field("syringeLiquid", &HorseSyringe::syringeLiquid).field("boil", &HorseSyringe::boil);
  }
};

// The band-aid: waits off-screen until the syringe is empty, then is dragged onto the spot.
class HorseChasb : public Component, public DragTool {
  BG_COMPONENT(HorseChasb)
  Vec3 basePos;
  Ref<GameObject> target;
  Ref<GameObject> chasbEnd;
  Ref<GameObject> stars;

  static constexpr float reach = 1.5f;
  static constexpr int healthIndex = 10;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void ComeIn();
  static void reflect(Reflect<HorseChasb>& r) {
    r.field("targetPos", &DragTool::targetPos).field("target", &HorseChasb::target).field("chasbEnd", &HorseChasb::chasbEnd)
        .field("stars", &HorseChasb::stars).op("ComeIn", &HorseChasb::ComeIn);
  }
};

}  // namespace bg
