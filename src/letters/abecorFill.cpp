#include "abecorFill.hpp"

#include <algorithm>
#include <cmath>

#include "abecorController.hpp"
#include "speechManager.hpp"

namespace bg {

BG_REGISTER(abecorFill)

namespace {
// Off-screen, where the following hand waits while nobody traces.
constexpr Vec3 kParked{1000, 1000, 0};
}  // namespace

Vec3 pointerInWorld(const Engine& engine) {
  Vec2 p = engine.pointer();
  return engine.screenToWorld(p.x, p.y, 0);
}

Vec3 worldPointOf(const Engine& engine, const GameObject& o) {
  Vec3 p = o.position();
  if (!o.getComponentInParent<Canvas>()) return p;
  Vec3 w = engine.screenToWorld(p.x, p.y, 0);
  return {w.x, w.y, p.z};
}

void placeAtWorldPoint(const Engine& engine, GameObject& o, Vec3 world) {
  if (!o.getComponentInParent<Canvas>()) {
    o.setPosition(world);
    return;
  }
  Vec3 s = engine.worldToScreen(world);
  o.setPosition({s.x, s.y, world.z});
}

float abecorFill::linearFill(Vec3 pointer, Vec3 start, Vec3 end) {
  return distanceXY(pointer, start) / distanceXY(end, start);
}

float abecorFill::radialDegree(Vec3 pointer, Vec3 start, Vec3 centre) {
  double ax = start.x - centre.x, ay = start.y - centre.y;
  double bx = pointer.x - centre.x, by = pointer.y - centre.y;
  double n = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
  if (n < 1e-15) return 0;
  return static_cast<float>(std::acos(std::clamp((ax * bx + ay * by) / n, -1.0, 1.0)) * 57.29578);
}

void abecorFill::awake() {
  image_ = gameObject().getComponent<Image>();
  // The touch area is a child "Hit" when the stroke has one (a margin around a thin stroke),
  // else the stroke image itself.
  GameObject* hit = gameObject().findChild("Hit");
  touchArea_ = hit ? hit->getComponent<Image>() : nullptr;
  if (!touchArea_) touchArea_ = image_;
}

void abecorFill::setTouchable(bool on) {
  if (touchArea_) touchArea_->raycastTarget = on;
}

void abecorFill::OnMouseDown() {
  logLine("OnMouseDown");
  if (done || !isActive) return;
  canFill = true;
  setHintScale({0, 0, 0});
  if (isDot) Done();
}

void abecorFill::update() {
  if (!isActive || done) return;
  // A stroke is traced in one touch: letting go anywhere empties it.
  if (engine().pointerReleased()) {
    canFill = false;
    empty();
  }
  if (!canFill) return;
  float f = measure();
  if (image_) image_->fillAmount = f;
  Vec3 p = pointerInWorld(engine());
  if (hand) placeAtWorldPoint(engine(), *hand, p + Vec3{0, 0, 10});
  if (f > completePercent) Done();
}

float abecorFill::measure() {
  Vec3 p = pointerInWorld(engine());
  if (!startPos) return 0;
  if (isRadial) {
    if (!centerPos) return 0;
    currentDegree = radialDegree(p, worldPointOf(engine(), *startPos), worldPointOf(engine(), *centerPos));
    return radialFill(currentDegree, totalDegree, radialOffset);
  }
  if (!endPos) return 0;
  return linearFill(p, worldPointOf(engine(), *startPos), worldPointOf(engine(), *endPos));
}

void abecorFill::OnPointerExit() {
  logLine("OnPointerExit");
  if (done || !isActive || isEasy) return;
  if (auto* speech = engine().find<speechManager>()) speech->PlayDobareh();
  canFill = false;
  empty();
}

void abecorFill::Done() {
  if (done) return;  // a stroke completes once, however it is told to
  if (image_) {
    image_->fillAmount = 1;
    // A finished stroke takes no more pointer events, so it sends no further leave events.
    image_->raycastTarget = false;
  }
  setTouchable(false);
  if (auto* trigger = gameObject().getComponent<EventTrigger>()) trigger->setEnabled(false);
  parkHand();
  setHintScale({0, 0, 0});
  done = true;
  for (GameObject* child : gameObject().children()) child->setActive(false);
  if (auto* controller = engine().find<abecorController>()) controller->NextPart();
  engine().destroy(this);  // the full stroke image stays
}

void abecorFill::empty() {
  if (image_) image_->fillAmount = 0;
  parkHand();
  setHintScale({1, 1, 1});
}

void abecorFill::parkHand() const {
  if (hand) placeAtWorldPoint(engine(), *hand, kParked);
}

void abecorFill::setHintScale(Vec3 s) const {
  if (handAnim) handAnim->setLocalScale(s);
}

}  // namespace bg
