#pragma once
// The penguin's treatment tools, also used by the horse and the rabbit: a cotton pad that rubs
// dirt off, an ointment tube tapped for cream blobs, the blobs rubbed over wounds, and a tape
// (the horse's syringe barrel) dragged onto the animal. Each step calls the next tool directly.
#include <memory>
#include <vector>

#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// Counts the cleaned dirt patches; the fourth sends the pad home and brings the tube.
class Penguin : public Component {
  BG_COMPONENT(Penguin)
  int dirtDone = 0;

  static constexpr int dirtPatches = 4;

  void EndDirt();
  static void reflect(Reflect<Penguin>& r) { r.field("dirtDone", &Penguin::dirtDone).op("EndDirt", &Penguin::EndDirt); }
};

// A dirt patch: each new touch rubs a tenth of it away; gone, it tells the penguin.
class PenguinDirtCollider : public Component {
  BG_COMPONENT(PenguinDirtCollider)
  Ref<SpriteRenderer> spriteRenderer;
  Ref<AudioSource> sfx;

  static constexpr float rubStep = 0.1f;

  void start() override;
  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<PenguinDirtCollider>& r) { r.field("sfx", &PenguinDirtCollider::sfx); }
};

// The cotton pad: waits off to the side, glides in after two seconds, and goes back to its
// waiting place whenever it is let go, until its work is done and it goes back to the side.
class PenguinPanbeh : public Component, public DragTool {
  BG_COMPONENT(PenguinPanbeh)
  Vec3 basePos;

  static constexpr double waitSeconds = 2;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void End();
  static void reflect(Reflect<PenguinPanbeh>& r) {
    r.field("targetPos", &DragTool::targetPos).field("dragScale", &DragTool::dragScale)
        .field("dragRotation", &DragTool::dragRotation).op("End", &PenguinPanbeh::End);
  }

 private:
  Task comeInLater();
};

// The ointment tube: glides in to be tapped; each tap shows the next cream blob and sends the
// tube back where it first stood until it is called again.
class PenguinPaste : public Component, public DragTool {
  BG_COMPONENT(PenguinPaste)
  std::shared_ptr<Sprite> normal;
  std::shared_ptr<Sprite> pressed;
  std::vector<Ref<GameObject>> creams;
  std::vector<Ref<GameObject>> wounds;
  int currentCream = 0;
  Ref<AudioSource> vocal2;

  static constexpr int woundCount = 3;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerUp() override;
  void ComeIn();
  void ComeInRabbit();
  static void reflect(Reflect<PenguinPaste>& r) {
    r.field("targetPos", &DragTool::targetPos).field("normal", &PenguinPaste::normal).field("pressed", &PenguinPaste::pressed)
        .field("creams", &PenguinPaste::creams).field("wounds", &PenguinPaste::wounds)
        .field("currentCream", &PenguinPaste::currentCream).field("vocal2", &PenguinPaste::vocal2)
        .op("ComeIn", &PenguinPaste::ComeIn).op("ComeInRabbit", &PenguinPaste::ComeInRabbit);
  }
};

// A cream blob: grows out of the tube, is dragged under the finger, stays where it is dropped.
// On the rabbit it also wears away while held; used up, it waits hidden to be squeezed again.
class PenguinCream : public Component, public DragTool {
  BG_COMPONENT(PenguinCream)
  bool isRabbit = false;
  Vec3 initPos;
  Ref<Animator> rabbitAnim;

  static constexpr float fullSize = 1.7f;
  static constexpr float wearPerSecond = 0.05f;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void End();
  static void reflect(Reflect<PenguinCream>& r) {
    r.field("isRabbit", &PenguinCream::isRabbit).field("rabbitAnim", &PenguinCream::rabbitAnim).op("End", &PenguinCream::End);
  }

 private:
  void useUp();
};

// A wound: once the tube has come in for it, each new touch of a blob (tagged "Tool") takes a
// tenth of it away; healed, it takes the blob with it and calls the tube again.
class PenguinWound : public Component {
  BG_COMPONENT(PenguinWound)
  Ref<SpriteRenderer> spriteRenderer;
  bool active = false;

  static constexpr float healStep = 0.1f;

  void start() override;
  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<PenguinWound>& r) { r.field("active", &PenguinWound::active); }
};

// The tape, or with isHorse the horse's syringe barrel: waits off-screen until called, then is
// dragged onto its drop spot on the animal; a miss sends it back to its waiting place.
class PenguinChasb : public Component, public DragTool {
  BG_COMPONENT(PenguinChasb)
  Vec3 basePos;
  Ref<GameObject> target;
  Ref<GameObject> chasbEnd;
  Ref<GameObject> penguinBody;
  Ref<GameObject> penguinEnd;
  Ref<GameObject> horse;
  bool isHorse = false;
  std::shared_ptr<Sprite> horseInjected;
  Ref<GameObject> pointer1;
  Ref<GameObject> pointer2;

  static constexpr float tapeReach = 2.0f;
  static constexpr float syringeReach = 0.6f;
  static constexpr float needleDepth = 0.3f;
  static constexpr float endDelay = 2;
  static constexpr int penguinHealthIndex = 9;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void ComeIn();
  void EndHorse();
  void End();
  static void reflect(Reflect<PenguinChasb>& r) {
    r.field("targetPos", &DragTool::targetPos).field("target", &PenguinChasb::target).field("chasbEnd", &PenguinChasb::chasbEnd)
        .field("penguinBody", &PenguinChasb::penguinBody).field("penguinEnd", &PenguinChasb::penguinEnd)
        .field("horse", &PenguinChasb::horse).field("isHorse", &PenguinChasb::isHorse)
        .field("horseInjected", &PenguinChasb::horseInjected).field("pointer1", &PenguinChasb::pointer1)
        .field("pointer2", &PenguinChasb::pointer2)
        .op("ComeIn", &PenguinChasb::ComeIn).op("EndHorse", &PenguinChasb::EndHorse).op("End", &PenguinChasb::End);
  }
};

// The pick-up of the tools that keep their size and angle in the hand: stop gliding and note
// the depth at which to follow the finger.
void holdAtDepth(DragTool& tool, GameObject& object);

}  // namespace bg
