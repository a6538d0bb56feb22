/*
 * Moves a tool between rest, finger and target through a few shared fields. remember must run
 * before the first release, since standardReturn takes the home place and scale from it. canLerp
 * then keeps glide running until a pick-up or placement clears it, and done locks a placed tool
 * against pickUp and follow.
 */
#include "dragTool.hpp"

namespace bg {

void DragTool::remember(GameObject& tool) {
  startPos = tool.position();
  currentScale = tool.localScale();
}

void DragTool::glide(GameObject& tool) {
  if (!canLerp) return;
  // Steps shrink with the distance: from 10 units away the tool moves 1, then 0.9, then 0.81.
  Vec3 p = tool.position();
  tool.setPosition(p + (lerpTarget - p) * 0.1f);
}

void DragTool::pickUp(GameObject& tool) {
  if (done) return;
  Engine& e = tool.engine();
  // Otherwise glide would keep pulling the tool home while the finger holds it.
  canLerp = false;
  screenPoint = e.worldToScreen(tool.position());
  Vec2 p = e.pointer();
  offset = tool.position() - e.screenToWorld(p.x, p.y, screenPoint.z);
  tool.setEulerAngles({0, 0, dragRotation});
  tool.setLocalScale(dragScale);
}

void DragTool::follow(GameObject& tool) {
  if (done) return;
  Engine& e = tool.engine();
  Vec2 p = e.pointer();
  tool.setPosition(e.screenToWorld(p.x, p.y, screenPoint.z));
}

void DragTool::standardReturn(GameObject& tool, Vec3 restRotation) {
  lerpTarget = startPos;
  canLerp = true;
  tool.setLocalScale(currentScale);
  tool.setEulerAngles(restRotation);
}

bool DragTool::placeOrReturn(GameObject& tool, float radius, const std::function<void()>& success, Vec3 restRotation) {
  if (distance(tool.position(), targetPos) < radius) {
    // The action runs while done is still false and the tool is still where it was released.
    if (success) success();
    canLerp = false;
    done = true;
    tool.setPosition(targetPos);
    if (effect) tool.engine().instantiate(*effect, tool.position(), {});
    return true;
  }
  standardReturn(tool, restRotation);
  return false;
}

Vec3 pointerOnCameraPlane(Engine& engine) {
  Vec2 p = engine.pointer();
  return engine.screenToWorld(p.x, p.y, 0);
}

}  // namespace bg
