/*
 * Wears down a flea's hold through trigger contacts, then lets the freed flea be dragged to the
 * drop point. A drop there goes to the manager's countdown, which at zero swaps the scene objects
 * and marks the shared health table.
 */
#include "dog.hpp"

#include "clinic/drManager.hpp"
#include "platform/scene_components.hpp"

namespace bg {

BG_REGISTER(fleeComb)
BG_REGISTER(fleeFlee)
BG_REGISTER(fleeManager)

void fleeComb::start() { remember(gameObject()); }
void fleeComb::update() { glide(gameObject()); }
void fleeComb::pointerDown() { pickUp(gameObject()); }
void fleeComb::pointerDrag() { follow(gameObject()); }
void fleeComb::pointerUp() { standardReturn(gameObject(), {0, 0, -90}); }

void fleeFlee::triggerEnter(Collider&) {
  if (done) return;
  --life;
  if (life > 0) return;
  if (fleeAnim) fleeAnim->crossFade("come", 0);
  done = true;
}

void fleeFlee::pointerDown() {
  if (done && doorAnim) doorAnim->crossFade("doorOpen", 0);
}

void fleeFlee::pointerDrag() {
  if (!done) return;
  Vec3 w = pointerOnCameraPlane(engine());
  // The pointer's point lies on the camera's plane; z is forced to 0, the depth of dropPoint, so
  // that depth adds nothing to the distance tested on release.
  setPosition({w.x, w.y, 0});
}

void fleeFlee::pointerUp() {
  // A release at (5, 0.3, 0) is about 0.78 away and counts as a drop.
  if (distance(position(), dropPoint) < 1) {
    if (fleeAnim) fleeAnim->crossFade("drop", 0);
    if (auto* manager = engine().find<fleeManager>()) manager->Drop();
    // Without its collider a dropped flea can't be picked up and counted again.
    if (auto* box = gameObject().getComponent<BoxCollider>()) engine().destroy(box);
  }
  if (done && doorAnim) doorAnim->crossFade("doorClose", 0);
}

void fleeManager::Drop() {
  --flees;
  if (flees != 0) return;
  if (dog) dog->setActive(true);
  if (bg) bg->setActive(false);
  if (comb) comb->setActive(false);
  drManager::drAnimalHelth[2] = 1;
}

}  // namespace bg
