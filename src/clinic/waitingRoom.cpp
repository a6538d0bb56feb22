/*
 * Tells a tap on a patient from a sideways scroll, and moves the camera for both the intro pan and
 * the drag. The tap compares the pointer's x at press and release, while the camera works in world
 * coordinates and runs its drag in lateUpdate, after the pan.
 */
#include "waitingRoom.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animator.hpp"
#include "platform/scene_components.hpp"

namespace bg {

BG_REGISTER(mainDrItem)
BG_REGISTER(mainCamScroll)

void mainDrItem::pointerDown() { downX = engine().pointer().x; }

void mainDrItem::pointerUp() {
  upX = engine().pointer().x;
  if (std::fabs(upX - downX) >= 5) return;
  logLine("OnMouseUp " + std::to_string(id));
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade("sad_touch", 0);
  if (levelName.empty()) {
    logLine("SOON!");
    return;
  }
  // The one-second wait lets the touch animation show before the scene is replaced.
  invoke("LoadLevel", 1);
}

void mainDrItem::LoadLevel() { engine().loadScene(levelName); }

void mainCamScroll::update() {
  if (started) return;
  Vec3 p = gameObject().position();
  if (p.x > 0) {
    p.x -= panSpeed * engine().deltaTime();
    gameObject().setPosition(p);
  } else {
    started = true;
  }
}

void mainCamScroll::lateUpdate() {
  if (!engine().pointerHeld()) {
    Drag = false;
    return;
  }
  Camera* cam = engine().mainCamera();
  GameObject& camera = cam ? cam->gameObject() : gameObject();
  Vec2 pointer = engine().pointer();
  Vec3 p = engine().screenToWorld(pointer.x, pointer.y, 0);
  Diference = p - camera.position();
  if (!Drag) {
    Drag = true;
    Origin = engine().screenToWorld(pointer.x, pointer.y, 0);
  }
  // Keeps the grabbed world point under the finger. With the camera at 5, Origin.x 7 and the
  // finger now over 6, Diference.x is 1 and the camera moves to 6.
  camera.setPosition({std::clamp(Origin.x - Diference.x, minX, maxX), 0, -10});
}

}  // namespace bg
