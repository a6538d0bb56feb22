/*
 * Keeps the dropper under the finger and, on release, tests the drop's position against both eyes.
 * Hits raise an eye's alpha; once both reach 1 the happy picture appears, the shared health table
 * is marked and the dropper hides itself.
 */
#include "frog.hpp"

#include "clinic/dragTool.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(frogDropper)

void frogDropper::showSprite(const std::shared_ptr<Sprite>& s) {
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->sprite = s;
}

void frogDropper::pointerDown() { showSprite(pressed); }

void frogDropper::pointerDrag() {
  Vec3 w = pointerOnCameraPlane(engine());
  setPosition({w.x, w.y, 0});
}

void frogDropper::pointerUp() {
  if (dropAnim) dropAnim->crossFade("drop", 0);
  showSprite(unpressed);
  TryCure();
}

void frogDropper::TryCure() {
  if (!dropAnim || !eyeL || !eyeR) return;
  // Where the drop is as the finger lifts, not where its fall ends.
  Vec3 drop = dropAnim->gameObject().position();
  // The eyes are tested separately, so one drop within reach of both heals both; from alpha 0 an
  // eye needs four hits.
  for (SpriteRenderer* eye : {eyeL.get(), eyeR.get()})
    if (distanceXY(drop, eye->gameObject().position()) < reach) eye->color.a += healPerDrop;
  if (eyeL->color.a < 1 || eyeR->color.a < 1) return;
  logLine("done");
  if (lip) lip->sprite = happy;
  if (tong) tong->setActive(true);
  drManager::drAnimalHelth[4] = 1;
  if (stars) stars->setActive(true);
  gameObject().setActive(false);
}

}  // namespace bg
