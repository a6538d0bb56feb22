/*
 * Drives the tooth cleaning in two counted stages. The tool component hands its pointer events to
 * the shared DragTool helpers, while the two collider components count first touches: enough germs
 * bring out the brush and foam, and enough bubbles start the ending. Each stage removes the
 * collider of what it touched, which keeps one target from being counted twice.
 */
#include "tigerToothpick.hpp"

#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(tigerToothpick)
BG_REGISTER(tigerToothpickCollider)
BG_REGISTER(tigerBrushCollider)

void tigerToothpick::start() {
  // Resting place and first glide target are both targetPos, so the tool sets off without being
  // touched.
  startPos = targetPos;
  lerpTarget = targetPos;
  currentScale = gameObject().localScale();
  canLerp = true;
}

void tigerToothpick::update() { glide(gameObject()); }
void tigerToothpick::pointerDown() { pickUp(gameObject()); }
void tigerToothpick::pointerDrag() { follow(gameObject()); }
void tigerToothpick::pointerUp() { standardReturn(gameObject()); }

void tigerToothpickCollider::triggerEnter(Collider& other) {
  GameObject& germ = other.gameObject();
  auto* anim = germ.getComponent<Animator>();
  if (!anim) return;
  anim->crossFade("blast", 0);
  if (auto* round = germ.getComponent<CircleCollider>()) engine().destroy(round);
  ++germs;
  if (germs != germCount) return;
  if (brush) brush->setActive(true);
  if (bubbles) bubbles->setActive(true);
  if (auto* box = gameObject().getComponent<BoxCollider>()) engine().destroy(box);
}

void tigerBrushCollider::triggerEnter(Collider& other) {
  GameObject& bubble = other.gameObject();
  auto* anim = bubble.getComponent<Animator>();
  // Whatever has no Animator is ignored before the count, so it cannot use up a bubble.
  if (!anim) return;
  anim->crossFade("come", 0);
  if (auto* box = bubble.getComponent<BoxCollider>()) engine().destroy(box);
  ++count;
  logLine(std::to_string(count));
  if (count != bubbleCount) return;
  if (bubbles) {
    const auto& all = bubbles->children();
    // Bounded by both the child count and bubbleCount, so a shorter list of children is not
    // overrun.
    for (size_t i = 0; i < all.size() && i < static_cast<size_t>(bubbleCount); ++i)
      if (auto* a = all[i]->getComponent<Animator>()) a->crossFade("go", 0);
  }
  // The wait gives the "go" animations 0.8 seconds before End hides the tools.
  invoke("End", endDelay);
}

void tigerBrushCollider::End() {
  if (tigerAnim) tigerAnim->crossFade("tiger_end", 0);
  if (toothPick) toothPick->setActive(false);
  if (toothBrush) toothBrush->setActive(false);
  drManager::drAnimalHelth[healthIndex] = 1;
}

}  // namespace bg
