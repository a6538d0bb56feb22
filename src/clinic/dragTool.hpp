#pragma once
// The draggable-tool core shared by the tools the child moves by finger (clinic, bath and salon,
// mini-games): rest, pick up to a held scale and angle, follow the finger at the pick-up depth,
// then glide home or be placed. Each tool class inherits these fields next to Component, keeps
// the field names, and calls the steps it uses with its own variations.
#include <functional>
#include <memory>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

struct DragTool {
  Vec3 startPos;
  Vec3 lerpTarget;
  Vec3 currentScale;
  Vec3 targetPos;
  Vec3 dragScale;
  float dragRotation = 0;
  bool canLerp = false;
  Vec3 screenPoint;
  Vec3 offset;
  std::shared_ptr<SceneTemplate> effect;
  bool done = false;

  // Scene start: the resting place and scale, taken once.
  void remember(GameObject& tool);
  // Each frame: 10% of the remaining way to lerpTarget (per frame, not per second).
  void glide(GameObject& tool);
  // Pointer down (ignored once placed).
  void pickUp(GameObject& tool);
  // Drag: the pivot under the finger at the pick-up depth (the offset is not applied).
  void follow(GameObject& tool);
  // Glide home at the resting scale and the class's resting rotation.
  void standardReturn(GameObject& tool, Vec3 restRotation = {});
  // Placement: within `radius` of targetPos the success action runs, then the tool snaps onto
  // targetPos for good and the effect is spawned; otherwise the standard return. True if placed.
  bool placeOrReturn(GameObject& tool, float radius, const std::function<void()>& success, Vec3 restRotation = {});

  // The editor fields, for a tool class's reflection table.
  template <class C>
  static void reflectCore(Reflect<C>& r) {
    r.field("targetPos", &DragTool::targetPos).field("dragScale", &DragTool::dragScale)
        .field("dragRotation", &DragTool::dragRotation).field("effect", &DragTool::effect);
  }
};

// W of the plain pointer follower: the point under the finger on the camera's own plane
// (z = -10 in the treatment scenes). Followers use (W.x, W.y, 0) or W + (0, 0, 10).
Vec3 pointerOnCameraPlane(Engine& engine);

}  // namespace bg
