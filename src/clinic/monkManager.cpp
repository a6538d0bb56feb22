/*
 * Runs the ear treatment as a chain of calls. Dragging the otoscope near the ear reveals the
 * inside view, the dropper and the germs; releasing the dropper schedules a hit test, and a hit
 * germ loses a life. A germ that reaches zero reports to the manager, whose own countdown ends the
 * scene and records the animal as healthy.
 */
#include "monkManager.hpp"

#include "clinic/dragTool.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(monkOtos)
BG_REGISTER(monkDropper)
BG_REGISTER(monkGerm)
BG_REGISTER(monkManager)

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void monkOtos::pointerDrag() {
  // On the camera's plane moved forward onto the animals' plane (z = 0 under the usual camera).
  setPosition(pointerOnCameraPlane(engine()) + Vec3{0, 0, 10});
  if (zoom && mask) mask->setPosition(position() + windowOffset);
}

void monkOtos::update() {
  // Checked every frame until zoom latches, so moving away again leaves the inside view open. At
  // (3.93, 0.5) the distance is 0.46 and the view opens; at (3.93, 0.4) it is 0.56 and it does
  // not.
  if (zoom || distanceXY(position(), earPoint) >= reach) return;
  show(earInside, true);
  show(mask, true);
  show(dropper, true);
  show(germs, true);
  show(pain, false);
  zoom = true;
}

void monkDropper::start() {
  if (germPoses.size() < germCount)
    logError("monkDropper has " + std::to_string(germPoses.size()) + " germ places, needs " + std::to_string(germCount));
}

void monkDropper::pointerDown() {
  if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->sprite = pressed;
}

void monkDropper::pointerDrag() {
  Vec3 w = pointerOnCameraPlane(engine());
  setPosition({w.x, w.y, 0});
}

void monkDropper::pointerUp() {
  if (dropAnim) dropAnim->crossFade("dropMonk", 0);
  if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->sprite = unpressed;
  // Invoked by name, so the string must match the op registered in reflect.
  invoke("CheckHit", fallSeconds);
}

void monkDropper::CheckHit() {
  if (!dropAnim) return;
  // Read now, not at the release: the drop has fallen and the dropper may have been carried on.
  Vec3 drop = dropAnim->gameObject().position();
  // No break after a hit: one drop can damage several germs that lie within hitRadius.
  for (size_t i = 0; i < germPoses.size() && i < germCount; ++i) {
    GameObject* germ = germPoses[i].get();
    if (!germ || distanceXY(drop, germ->position()) >= hitRadius) continue;
    if (auto* g = germ->getComponent<monkGerm>()) g->GetDropped();
    else logError("germ place " + germ->name + " has no monkGerm");
  }
}

void monkGerm::GetDropped() {
  // With life 2 the drops give 1, 0, -1 and so on; testing for exactly 0 makes the germ report
  // once.
  --life;
  if (life != 0) return;
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade("blast", 0);
  if (auto* manager = engine().find<monkManager>()) manager->KillGem();
}

void monkManager::KillGem() {
  --gems;
  if (gems != 0) return;
  show(mask, false);
  show(dropper, false);
  show(otos, false);
  show(ear, false);
  if (monkAnim) monkAnim->crossFade("end_scene", 0);
  drManager::drAnimalHelth[healthIndex] = 1;
}

}  // namespace bg
