/*
 * Turns bones straight while they are held and counts them in the scanner, found by a scene
 * lookup. The scanner's EndAnim reveals the bones; the eighth fix enables the giraffe's animator,
 * marks the shared health table and switches the scanner off.
 */
#include "giraffe.hpp"

#include "clinic/drManager.hpp"
#include "platform/animator.hpp"
#include "platform/math.hpp"

namespace bg {

BG_REGISTER(GirrafScanner)
BG_REGISTER(GiraffBone)

void GirrafScanner::PlaySfx() {
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
}

void GirrafScanner::EndAnim() {
  if (bones) bones->setActive(true);
  if (voice2) voice2->setActive(true);
}

void GirrafScanner::GetBone() {
  ++bonesDone;
  if (bonesDone < boneCount) return;
  if (giraffe)
    if (auto* anim = giraffe->getComponent<Animator>()) anim->setEnabled(true);
  if (bones) bones->setActive(false);
  drManager::drAnimalHelth[5] = 1;
  gameObject().setActive(false);
}

void GiraffBone::pointerDown() {
  logLine("OnMouseDown");
  if (!done) canFix = true;
}

void GiraffBone::pointerUp() {
  // Letting go pauses the turn; the angle reached so far is kept.
  if (!done) canFix = false;
}

void GiraffBone::update() {
  if (!canFix || done) return;
  float z = gameObject().eulerAngles().z;
  float k = clamp01(engine().deltaTime() * turnRate);
  // With a 0.02 second frame k is 0.034, so 30 degrees becomes 28.98. The steps shrink with the
  // angle, so the limit below ends the turn instead of a wait for exactly 0.
  gameObject().setEulerAngles({0, 0, z + (0 - z) * k});
  if (gameObject().eulerAngles().z >= straightBelow) return;
  done = true;
  if (trueBone) trueBone->setActive(true);
  if (auto* scanner = engine().find<GirrafScanner>()) scanner->GetBone();
  if (sfx) sfx->play();
  gameObject().setActive(false);
}

}  // namespace bg
