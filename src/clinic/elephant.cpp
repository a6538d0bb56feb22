/*
 * Pulls thorns out through three cooperating parts. The tweezer's tip makes a touched thorn its
 * child and sets a flag on the tweezer that locks its height, while the thorn corrects its own
 * position in update until it is far enough out. Lifting the finger makes the tip release the
 * thorn and try to drop it; successful drops count down in the manager to the healed elephant.
 */
#include "elephant.hpp"

#include <cmath>

#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(elefManager)
BG_REGISTER(elefThorn)
BG_REGISTER(elefTweezer)
BG_REGISTER(elefTweezerTrigger)

void elefManager::DropThorn() {
  --thorns;
  if (thorns != 0) return;
  if (tweezer) tweezer->setActive(false);
  if (thornsObj) thornsObj->setActive(false);
  if (elef) elef->setActive(true);
  drManager::drAnimalHelth[3] = 1;
}

void elefThorn::start() {
  startPos = position();
  if (skins.size() < skinFrames)
    logError("elefThorn " + gameObject().name + " has " + std::to_string(skins.size()) + " skin frames, needs " + std::to_string(skinFrames));
}

void elefThorn::showSkin(size_t frame) {
  if (skin && frame < skins.size()) skin->sprite = skins[frame];
}

void elefThorn::update() {
  Vec3 p = position();
  // In the skin a thorn cannot be pushed in or to the left, and slides only along its own line.
  if (p.x < startPos.x && !isOut) {
    p = startPos;
    setPosition(p);
  }
  if (p.x - startPos.x < outDistance && !isOut) {
    p.y = startPos.y;
    setPosition(p);
  }
  if (dropped || isOut) return;
  float dx = p.x - startPos.x;
  if (dx < outDistance) {
    // A slide of 0.35 gives floor(3.5), frame 3; just under 0.7 gives frame 6, the last of the
    // seven.
    showSkin(static_cast<size_t>(std::floor(std::fabs(dx) * 10)));
    return;
  }
  showSkin(0);
  isOut = true;
}

void elefThorn::TryDrop() {
  // A thorn let go too early stays where it was slid to, still in the skin, and can be gripped
  // again.
  if (!isOut) return;
  // With the collider off, the falling thorn can't be gripped during its last 2 seconds.
  if (auto* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
  if (auto* body = gameObject().getComponent<Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  engine().destroy(&gameObject(), 2);
  dropped = true;
  if (auto* manager = engine().find<elefManager>()) manager->DropThorn();
}

void elefTweezer::start() { remember(gameObject()); }

void elefTweezer::pointerDown() { pickUp(gameObject()); }

void elefTweezer::pointerDrag() {
  if (done) return;
  // Read before follow overwrites it, so the height can be put back while a thorn is held.
  float y = gameObject().position().y;
  follow(gameObject());
  if (gotThorn) {
    Vec3 p = gameObject().position();
    gameObject().setPosition({p.x, y, p.z});
  }
}

void elefTweezer::pointerUp() { gotThorn = false; }

void elefTweezerTrigger::triggerEnter(Collider& other) {
  if (gotThorn) return;
  GameObject& thorn = other.gameObject();
  // Gripping the tweezer itself (its own collider touching the tip) would make a loop.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (o == &thorn) return;
  thorn.setParent(&gameObject());
  if (tweezer) tweezer->sprite = closeSprite;
  gotThorn = true;
  currentThorn = &thorn;
  if (GameObject* parent = gameObject().parent())
    if (auto* t = parent->getComponent<elefTweezer>()) t->gotThorn = true;
}

void elefTweezerTrigger::update() {
  if (!engine().pointerReleased() || !gotThorn) return;
  if (tweezer) tweezer->sprite = openSprite;
  // Detached before TryDrop, so the thorn falls by itself instead of moving with the tweezer.
  if (currentThorn) currentThorn->setParent(nullptr);
  gotThorn = false;
  if (currentThorn)
    if (auto* thorn = currentThorn->getComponent<elefThorn>()) thorn->TryDrop();
}

}  // namespace bg
