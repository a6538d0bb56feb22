/*
 * Moves the treatment along by having each tool look up the next one when its own work is done. On
 * the penguin, four cleaned patches retire the pad and call the tube; a tap gives a blob, the blob
 * heals the active wound, and the healed wound calls the tube again until the tape's turn comes.
 * The rabbit loops between tube and blob instead, and the horse uses PenguinChasb as its syringe
 * barrel. The draggable tools share DragTool's state: canLerp lets a tool glide to lerpTarget, and
 * startPos is where it returns.
 */
#include "Penguin.hpp"

#include "clinic/HorseSyringe.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(Penguin)
BG_REGISTER(PenguinDirtCollider)
BG_REGISTER(PenguinPanbeh)
BG_REGISTER(PenguinPaste)
BG_REGISTER(PenguinCream)
BG_REGISTER(PenguinWound)
BG_REGISTER(PenguinChasb)

namespace {

// An object without an AudioSource simply stays silent.
void playOwn(Component& c) {
  if (auto* audio = c.gameObject().getComponent<AudioSource>()) audio->play();
}

void setAlpha(SpriteRenderer& r, float a) { r.color.a = a; }

}  // namespace

void holdAtDepth(DragTool& tool, GameObject& object) {
  // Gliding has to stop here, or update would pull the tool back towards lerpTarget while the
  // finger drags it.
  tool.canLerp = false;
  tool.screenPoint = object.engine().worldToScreen(object.position());
}

// ---------------------------------------------------------------- dirt

void Penguin::EndDirt() {
  // Each patch reports once and then deactivates itself, so the count passes the threshold on the
  // fourth patch.
  ++dirtDone;
  if (dirtDone < dirtPatches) return;
  logLine("dirt done");
  if (auto* pad = engine().find<PenguinPanbeh>()) pad->End();
  if (auto* tube = engine().find<PenguinPaste>()) tube->ComeIn();
}

void PenguinDirtCollider::start() { spriteRenderer = gameObject().getComponent<SpriteRenderer>(); }

void PenguinDirtCollider::triggerEnter(Collider& other) {
  logLine(other.gameObject().tag);
  if (!spriteRenderer) return;
  float alpha = spriteRenderer->color.a - rubStep;
  setAlpha(*spriteRenderer, alpha);
  // Touches in quick succession let the running sound finish instead of restarting it.
  if (sfx && !sfx->isPlaying()) sfx->play();
  if (alpha > 0) return;
  if (auto* penguin = engine().find<Penguin>()) penguin->EndDirt();
  gameObject().setActive(false);
}

// ---------------------------------------------------------------- cotton pad

void PenguinPanbeh::start() { startTask(comeInLater()); }

Task PenguinPanbeh::comeInLater() {
  // Recorded before the wait, while the pad still stands at the side; End later uses basePos to
  // send it back there.
  basePos = position();
  startPos = targetPos;
  lerpTarget = targetPos;
  currentScale = gameObject().localScale();
  co_await WaitSeconds{waitSeconds};
  canLerp = true;
  playOwn(*this);
}

void PenguinPanbeh::update() { glide(gameObject()); }
void PenguinPanbeh::pointerDown() { pickUp(gameObject()); }
void PenguinPanbeh::pointerDrag() { follow(gameObject()); }
void PenguinPanbeh::pointerUp() { standardReturn(gameObject()); }

void PenguinPanbeh::End() {
  // Not moved now: let go, it glides back to the side instead of to its waiting place.
  startPos = basePos;
  // With the collider off the pad sets off no more triggers, so it cannot rub anything on its way
  // back.
  if (auto* collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
}

// ---------------------------------------------------------------- ointment tube

void PenguinPaste::start() {
  // Unlike the pad and the tape, the tube returns to where it first stood, not to targetPos, so it
  // leaves after each tap.
  startPos = position();
  lerpTarget = targetPos;
}

void PenguinPaste::update() { glide(gameObject()); }

void PenguinPaste::pointerDown() {
  if (done) return;
  if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->sprite = pressed;
}

void PenguinPaste::pointerUp() {
  // Taps are ignored from here until ComeIn or ComeInRabbit clears done, so one visit yields one
  // blob.
  if (done) return;
  done = true;
  if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->sprite = normal;
  if (creams.empty()) {
    logError("PenguinPaste has no cream blobs to show");
  } else {
    // Past the end of the list the blobs are squeezed out again from the first: a used-up blob
    // waits hidden at its first place, shrunk to nothing, ready to grow again.
    if (GameObject* cream = creams[static_cast<size_t>(currentCream) % creams.size()].get()) cream->setActive(true);
  }
  lerpTarget = startPos;
  // Raised after the blob is chosen, so it is also the index of the next wound for ComeIn. With
  // three blobs, the fourth tap sees 3 and 3 % 3 = 0 picks the first again.
  ++currentCream;
  playOwn(*this);
}

// Called once after the dirt and once after each healed wound. With a tap in between, currentCream
// is 0, 1 and 2 on the first three calls, each activating the wound of that index; on the next it
// is 3, so the tape comes and the tube stays away.
void PenguinPaste::ComeIn() {
  if (currentCream == 0 && vocal2) vocal2->play();
  if (currentCream >= woundCount) {
    if (auto* tape = engine().find<PenguinChasb>()) tape->ComeIn();
    return;
  }
  canLerp = true;
  lerpTarget = targetPos;
  if (static_cast<size_t>(currentCream) < wounds.size() && wounds[currentCream]) {
    if (auto* wound = wounds[currentCream]->getComponent<PenguinWound>()) wound->active = true;
    else logError("wound " + wounds[currentCream]->name + " has no PenguinWound");
  } else {
    logError("PenguinPaste has no wound " + std::to_string(currentCream));
  }
  done = false;
}

// The rabbit's round has no wound to activate and no limit, so the tube comes back after every
// used-up blob.
void PenguinPaste::ComeInRabbit() {
  canLerp = true;
  done = false;
  lerpTarget = targetPos;
}

// ---------------------------------------------------------------- cream blob

void PenguinCream::start() {
  gameObject().setLocalScale({0, 0, 0});
  canLerp = true;
  initPos = position();
}

void PenguinCream::update() {
  if (!canLerp) return;
  Vec3 s = gameObject().localScale();
  // Closes a tenth of the remaining gap on each update, whatever the frame time: 0, 0.17, 0.323
  // and so on towards 1.7.
  gameObject().setLocalScale(s + (Vec3{fullSize, fullSize, fullSize} - s) * 0.1f);
}

void PenguinCream::pointerDown() {
  // Clearing canLerp also stops the growth in update, which would otherwise undo the rabbit's wear
  // during the drag.
  holdAtDepth(*this, gameObject());
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade("drag", 0);
  if (isRabbit && rabbitAnim) rabbitAnim->crossFade("rub_on", 0);
}

void PenguinCream::pointerDrag() {
  follow(gameObject());
  if (!isRabbit) return;
  Vec3 s = gameObject().localScale();
  // A blob grown to nearly 1.7 loses 0.05 a second, so it lasts about 14 seconds of dragging
  // before it reaches 1 and is used up.
  if (s.x > 1) {
    float wear = wearPerSecond * engine().deltaTime();
    gameObject().setLocalScale({s.x - wear, s.y - wear, 1});
    return;
  }
  useUp();
}

// Puts size, place and canLerp back to what start set before hiding the blob, so that when the
// tube shows it again it grows from nothing at the tube.
void PenguinCream::useUp() {
  if (rabbitAnim) rabbitAnim->crossFade("rub_off", 0);
  if (auto* tube = engine().find<PenguinPaste>()) tube->ComeInRabbit();
  gameObject().setLocalScale({0, 0, 0});
  setPosition(initPos);
  canLerp = true;
  gameObject().setActive(false);
}

void PenguinCream::pointerUp() {
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade("def", 0);
  if (isRabbit && rabbitAnim) rabbitAnim->crossFade("rub_off", 0);
}

void PenguinCream::End() {
  gameObject().setActive(false);
  if (auto* collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
}

// ---------------------------------------------------------------- wound

void PenguinWound::start() { spriteRenderer = gameObject().getComponent<SpriteRenderer>(); }

void PenguinWound::triggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  logLine(tag);
  // PenguinPaste::ComeIn sets active for one wound at a time, so a blob passing over a later wound
  // does not heal it early.
  if (tag != "Tool" || !active || !spriteRenderer) return;
  float alpha = spriteRenderer->color.a - healStep;
  setAlpha(*spriteRenderer, alpha);
  if (alpha > 0) return;
  if (auto* cream = engine().find<PenguinCream>()) cream->End();
  if (auto* tube = engine().find<PenguinPaste>()) tube->ComeIn();
  gameObject().setActive(false);
}

// ---------------------------------------------------------------- tape and syringe barrel

void PenguinChasb::start() {
  basePos = position();
  startPos = targetPos;
  lerpTarget = targetPos;
}

void PenguinChasb::update() { glide(gameObject()); }

void PenguinChasb::pointerDown() {
  if (done) return;
  holdAtDepth(*this, gameObject());
}

void PenguinChasb::pointerDrag() { follow(gameObject()); }

void PenguinChasb::pointerUp() {
  // Without a target there is no distance to judge, so the tool stays where it was let go.
  if (!target) {
    logError("PenguinChasb " + gameObject().name + " has no drop spot");
    return;
  }
  Vec3 spot = target->position();
  float d = distance(position(), spot);
  // The barrel must land within 0.6, the tape within 2. The barrel then snaps to 0.3 below the
  // spot, so it ends in the same place wherever in reach it was dropped.
  if (isHorse && d < syringeReach) {
    done = true;
    setPosition({spot.x, spot.y - needleDepth, spot.z});
    if (horse)
      if (auto* skin = horse->getComponent<SpriteRenderer>()) skin->sprite = horseInjected;
    // The plunger locked itself in its start; this is what lets it be pushed.
    if (auto* plunger = engine().find<HorseSyringe>()) plunger->done = false;
    playOwn(*this);
    if (pointer1) pointer1->setActive(false);
    if (pointer2) pointer2->setActive(true);
  } else if (!isHorse && d < tapeReach) {
    if (chasbEnd) chasbEnd->setActive(true);
    done = true;
    if (auto* skin = gameObject().getComponent<SpriteRenderer>()) skin->setEnabled(false);
    // The object stays active with only its sprite hidden, and End follows two seconds later,
    // leaving chasbEnd in view until then. The health entry is written at once and does not wait
    // for End.
    invoke("End", endDelay);
    drManager::drAnimalHelth[penguinHealthIndex] = 1;
  } else {
    lerpTarget = startPos;
    canLerp = true;
  }
}

void PenguinChasb::ComeIn() {
  canLerp = true;
  lerpTarget = targetPos;
  playOwn(*this);
}

// Called by the emptied syringe; the barrel leaves for its first, off-screen position, not the
// waiting place a miss returns it to.
void PenguinChasb::EndHorse() {
  canLerp = true;
  lerpTarget = basePos;
}

// Swaps the treated body for penguinEnd and retires the tape's own object last.
void PenguinChasb::End() {
  if (chasbEnd) chasbEnd->setActive(false);
  if (penguinBody) penguinBody->setActive(false);
  if (penguinEnd) penguinEnd->setActive(true);
  gameObject().setActive(false);
}

}  // namespace bg
