#include "nailManager.hpp"

#include "clinic/dragTool.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(nailCutter)
BG_REGISTER(nailPiece)
BG_REGISTER(nailManager)

void nailCutter::update() {
  if (engine().pointerHeld()) setPosition(pointerOnCameraPlane(engine()) + fingerOffset);
  // Held or not: it keeps leaning the way its place asks, also where the finger left it.
  gameObject().setEulerAngles({0, 0, position().x < 0 ? lean : -lean});
}

void nailPiece::triggerEnter(Collider& other) {
  GameObject& by = other.gameObject();
  logLine(by.tag);
  if (done) return;
  done = true;
  if (auto* anim = by.getComponent<Animator>()) anim->crossFade("cut", 0);
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade("pieceCutted", 0);
  if (auto* manager = engine().find<nailManager>()) manager->CutPiece();
}

void nailManager::CutPiece() {
  --remaining;
  if (remaining != 0) return;
  if (bearAnim) bearAnim->setEnabled(true);
  if (cutter) cutter->setActive(false);
  drManager::drAnimalHelth[healthIndex] = 1;
}

}  // namespace bg
