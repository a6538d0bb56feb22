#pragma once
// The tiger's teeth: a toothpick that picks out six germs, then a toothbrush that raises 27
// foam bubbles on the teeth; when the foam goes the tiger is healthy.
#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// A tool that glides from where the scene puts it to its waiting place as soon as it starts,
// and back there whenever it is let go (the toothpick, and the toothbrush too).
class tigerToothpick : public Component, public DragTool {
  BG_COMPONENT(tigerToothpick)

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<tigerToothpick>& r) {
    r.field("targetPos", &DragTool::targetPos).field("dragScale", &DragTool::dragScale).field("dragRotation", &DragTool::dragRotation);
  }
};

// On the toothpick: each germ it touches bursts and loses its round collider, so it counts once;
// the sixth brings the toothbrush and the foam layer, and the toothpick stops picking.
class tigerToothpickCollider : public Component {
  BG_COMPONENT(tigerToothpickCollider)
  Ref<GameObject> brush;
  Ref<GameObject> bubbles;
  int germs = 0;

  static constexpr int germCount = 6;

  void triggerEnter(Collider& other) override;
  static void reflect(Reflect<tigerToothpickCollider>& r) {
    r.field("brush", &tigerToothpickCollider::brush).field("bubbles", &tigerToothpickCollider::bubbles)
        .field("germs", &tigerToothpickCollider::germs);
  }
};

// On the toothbrush: each bubble it touches shows and loses its box collider; at the 27th every
// bubble goes, and a moment later the tiger is healthy.
class tigerBrushCollider : public Component {
  BG_COMPONENT(tigerBrushCollider)
  int count = 0;
  Ref<GameObject> bubbles;
  Ref<GameObject> toothPick;
  Ref<GameObject> toothBrush;
  Ref<Animator> tigerAnim;

  static constexpr int bubbleCount = 27;
  static constexpr float endDelay = 0.8f;
  static constexpr int healthIndex = 12;

  void triggerEnter(Collider& other) override;
  void End();
  static void reflect(Reflect<tigerBrushCollider>& r) {
    r.field("count", &tigerBrushCollider::count).field("bubbles", &tigerBrushCollider::bubbles)
        .field("toothPick", &tigerBrushCollider::toothPick).field("toothBrush", &tigerBrushCollider::toothBrush)
        .field("tigerAnim", &tigerBrushCollider::tigerAnim).op("End", &tigerBrushCollider::End);
  }
};

}  // namespace bg
