/*
 * Runs the horse's injection as a chain in which each finished step looks up the next tool in the
 * engine and starts it. Rubbing the liquid spot to full sends the cotton pad away and calls the
 * syringe barrel, a PenguinChasb. When that lands on the horse it unlocks the plunger here, and a
 * full push sends the barrel off and brings the band-aid. Dropping the band-aid on its target
 * records the horse as treated.
 */
#include "HorseSyringe.hpp"

#include "clinic/Penguin.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(HorseLiquid)
BG_REGISTER(HorseSyringe)
BG_REGISTER(HorseChasb)

void HorseLiquid::start() { spriteRenderer = gameObject().getComponent<SpriteRenderer>(); }

void HorseLiquid::triggerEnter(Collider&) {
  // Once active, further touches are ignored, so the barrel is called only once while update fades
  // the spot.
  if (active || !spriteRenderer) return;
  spriteRenderer->color.a += rubStep;
  if (spriteRenderer->color.a < 1) return;
  logLine("liquid done");
  active = true;
  if (auto* pad = engine().find<PenguinPanbeh>()) pad->End();
  if (auto* barrel = engine().find<PenguinChasb>()) barrel->ComeIn();
}

void HorseLiquid::update() {
  if (!active || !spriteRenderer || spriteRenderer->color.a <= 0) return;
  spriteRenderer->color.a -= dryPerSecond * engine().deltaTime();
}

// Locked here; PenguinChasb::pointerUp clears done when the barrel reaches the horse.
void HorseSyringe::start() { done = true; }

void HorseSyringe::pointerDown() {
  if (done) return;
  screenPoint = engine().worldToScreen(position());
  lastY = position().y;
}

void HorseSyringe::pointerDrag() {
  if (done) return;
  Vec2 p = engine().pointer();
  float y = engine().screenToWorld(p.x, p.y, screenPoint.z).y;
  // Only down, and never past the bottom of the barrel: a finger that jumps below it in one
  // frame has to come back up into the barrel before the plunger moves again.
  if (!(y > bottomY && y < lastY)) return;
  setPosition({position().x, y, 0});
  float now = position().y;
  lastY = now;
  // Full and bottom heights lie exactly one unit apart, so the drop serves directly as the emptied
  // fraction: at 2.6 the scale is 1.15 - 0.5 * 1.15 = 0.575, half a column. Moving either height
  // means dividing by the new span.
  if (syringeLiquid) syringeLiquid->setLocalScale({columnWidth, columnFull - (fullY - now) * columnFull, 1});
  if (now >= emptyY) return;
  logLine("syringe done");
  done = true;
  if (auto* barrel = engine().find<PenguinChasb>()) barrel->EndHorse();
  if (boil) boil->setActive(true);
  if (auto* bandAid = engine().find<HorseChasb>()) bandAid->ComeIn();
}

void HorseChasb::start() {
  basePos = position();
  // A missed drop returns to the waiting place, not to the off-screen spot kept in basePos.
  startPos = targetPos;
  lerpTarget = targetPos;
}

void HorseChasb::update() { glide(gameObject()); }

void HorseChasb::pointerDown() {
  if (done) return;
  holdAtDepth(*this, gameObject());
}

void HorseChasb::pointerDrag() { follow(gameObject()); }

void HorseChasb::pointerUp() {
  if (target && distance(position(), target->position()) < reach) {
    if (chasbEnd) chasbEnd->setActive(true);
    done = true;
    // Only the sprite is switched off; chasbEnd takes its place on the horse.
    if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->setEnabled(false);
    if (stars) stars->setActive(true);
    drManager::drAnimalHelth[healthIndex] = 1;
    return;
  }
  lerpTarget = startPos;
  canLerp = true;
}

void HorseChasb::ComeIn() {
  canLerp = true;
  lerpTarget = targetPos;
}

}  // namespace bg
