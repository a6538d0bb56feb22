#pragma once
// One stroke of a letter or digit: a UI image whose fill grows as the finger moves along it,
// either by distance from the start point (linear) or by angle around a centre (radial). A dot
// is completed by a touch. The stroke's touch area (a child image "Hit" with a margin around the
// stroke, or the stroke image itself) stands for its collider: only the stroke to trace now has
// it switched on.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class abecorFill : public Component {
  BG_COMPONENT(abecorFill)
  bool canFill = false;
  bool done = false;
  bool isActive = false;
  bool isDot = false;
  bool isEasy = false;
  Ref<GameObject> startPos;
  Ref<GameObject> endPos;
  Ref<GameObject> hand;
  Ref<GameObject> handAnim;
  float completePercent = 0.9f;
  bool isRadial = false;
  Ref<GameObject> centerPos;
  float totalDegree = 180;
  float radialOffset = 0;
  float currentDegree = 0;

  void awake() override;
  void pointerDown() override { OnMouseDown(); }
  void update() override;
  void OnMouseDown();
  void OnPointerExit();
  void Done();
  // The stroke image's touch area, switched on for the stroke to trace now.
  void setTouchable(bool on);

  // Fill of a linear stroke: distance from the start over the stroke's length, in x and y only.
  // Not limited to 1, and the direction does not count.
  static float linearFill(Vec3 pointer, Vec3 start, Vec3 end);
  // Unsigned angle in degrees (0..180) between the start ray and the pointer, seen from the
  // centre; 0 when either ray has no length.
  static float radialDegree(Vec3 pointer, Vec3 start, Vec3 centre);
  // The angle as a fill, blended towards 0.5 by `offset`; neither value is limited.
  static float radialFill(float degree, float totalDegree, float offset) {
    float t = degree / totalDegree;
    return t - offset * (t - 0.5f);
  }

  static void reflect(Reflect<abecorFill>& r) {
    r.field("canFill", &abecorFill::canFill).field("done", &abecorFill::done).field("isActive", &abecorFill::isActive)
        .field("isDot", &abecorFill::isDot).field("isEasy", &abecorFill::isEasy).field("startPos", &abecorFill::startPos)
        .field("endPos", &abecorFill::endPos).field("hand", &abecorFill::hand).field("handAnim", &abecorFill::handAnim)
        .field("completePercent", &abecorFill::completePercent).field("isRadial", &abecorFill::isRadial)
        .field("centerPos", &abecorFill::centerPos).field("totalDegree", &abecorFill::totalDegree)
        .field("radialOffset", &abecorFill::radialOffset).field("currentDegree", &abecorFill::currentDegree)
        .op("OnMouseDown", &abecorFill::OnMouseDown).op("OnPointerExit", &abecorFill::OnPointerExit)
        .op("Done", &abecorFill::Done);
  }

 private:
  float measure();
  void empty();
  void parkHand() const;
  void setHintScale(Vec3 s) const;
  Ref<Image> image_;
  Ref<Image> touchArea_;
};

// Where the pointer is in the world: the main camera's view of the pointer at depth 0.
Vec3 pointerInWorld(const Engine& engine);
// World position of a scene point. Objects on a canvas live in screen pixels; they are turned
// into world units so that UI strokes and the world pointer are measured alike.
Vec3 worldPointOf(const Engine& engine, const GameObject& o);
// Places an object at a world point (converted to screen pixels for objects on a canvas).
void placeAtWorldPoint(const Engine& engine, GameObject& o, Vec3 world);

}  // namespace bg
