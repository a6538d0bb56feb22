/*
 * Works out where UI objects sit and what pointer presses do. Sizes are computed afresh from the
 * parent chain: rect() asks parentSize(), which asks the parent's rect(), up to a canvas or the
 * screen. layout() and setAnchoredPos() write the object's local position and remember the
 * reference point it was measured from, so a later layout() can shift it by the change alone.
 * Bindings are checked while loading, and a Button calls them on release.
 */
#include "ui.hpp"

#include <cmath>

#include "engine.hpp"

namespace bg {

BG_REGISTER(Canvas)
BG_REGISTER(CanvasScaler)
BG_REGISTER(RectTransform)
BG_REGISTER(Image)
BG_REGISTER(Text)
BG_REGISTER(Button)
BG_REGISTER(EventTrigger)

float CanvasScaler::scaleFactor() const {
  const Engine& e = engine();
  // The ratios are blended as logarithms, so twice as wide and half as high cancel out at 0.5.
  // With 3840x1080 against 1920x1080, lw = 1 and lh = 0, giving 2^0.5, about 1.41.
  float lw = std::log2(e.screenWidth() / std::max(1.f, referenceResolution.x));
  float lh = std::log2(e.screenHeight() / std::max(1.f, referenceResolution.y));
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

// ---------------------------------------------------------------- rectangles

Vec2 RectTransform::parentSize() const {
  GameObject* p = gameObject().parent();
  if (!p) return {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
  if (auto* prt = p->getComponent<RectTransform>()) {
    Rect r = prt->rect();
    return {r.w, r.h};
  }
  // A canvas without a RectTransform spans the screen in its own scaled units: 1920 pixels at
  // scale 2 are 960 units. Scale 0 counts as 1 to avoid dividing by zero.
  if (p->getComponent<Canvas>()) {
    float s = p->localScale().x;
    if (s == 0) s = 1;
    return {engine().screenWidth() / s, engine().screenHeight() / s};
  }
  // Under a plain parent the anchors add nothing, and sizeDelta alone is the size.
  return {0, 0};
}

Rect RectTransform::rect() const {
  Vec2 ps = parentSize();
  // sizeDelta is added to the anchors' span: anchors 0 to 1 in a 400 wide parent with sizeDelta
  // -20 give 380.
  float w = (anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

// The point anchoredPosition counts from, in the parent's units: the spot between the anchors that
// the pivot picks. In a 400 wide parent with a centred pivot, anchors 0.25 and 0.75 lie at -100
// and 100, so pivot.x 0 gives -100.
Vec2 RectTransform::referencePoint() const {
  Vec2 ps = parentSize();
  Vec2 pp{0.5f, 0.5f};
  if (GameObject* p = gameObject().parent())
    if (auto* prt = p->getComponent<RectTransform>()) pp = prt->pivot;
  // The parent's rectangle in its own units, around its pivot.
  float px0 = -pp.x * ps.x, py0 = -pp.y * ps.y;
  Vec2 amin{px0 + anchorMin.x * ps.x, py0 + anchorMin.y * ps.y};
  Vec2 amax{px0 + anchorMax.x * ps.x, py0 + anchorMax.y * ps.y};
  return {amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
}

void RectTransform::layout() {
  Vec2 ref = referencePoint();
  Vec3 p = gameObject().localPosition();
  if (placed_ && gameObject().parent() != lastParent_) {
    // Moved under another parent, which kept its place on screen: the anchors now count from here.
    lastParent_ = gameObject().parent();
    lastReference_ = ref;
    return;
  }
  lastParent_ = gameObject().parent();
  if (!placed_) {
    // anchoredPosition is read only on this first placement; afterwards the local position is what
    // counts, so movement made since is kept.
    gameObject().setLocalPosition({ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, p.z});
    placed_ = true;
  } else if (!(ref == lastReference_)) {
    // Keep the offset from the anchors when the parent changed size.
    gameObject().setLocalPosition({p.x - lastReference_.x + ref.x, p.y - lastReference_.y + ref.y, p.z});
  }
  lastReference_ = ref;
}

// Measured from the live position, so it can differ from the anchoredPosition field once something
// else has moved the object.
Vec2 RectTransform::anchoredPos() const {
  Vec3 p = gameObject().localPosition();
  Vec2 ref = referencePoint();
  return {p.x - ref.x, p.y - ref.y};
}

void RectTransform::setAnchoredPos(Vec2 a) {
  Vec2 ref = referencePoint();
  anchoredPosition = a;
  Vec3 p = gameObject().localPosition();
  gameObject().setLocalPosition({ref.x + a.x, ref.y + a.y, p.z});
  placed_ = true;
  // Must match the position just written, or the next layout() would add the difference from an
  // older reference.
  lastReference_ = ref;
}

void RectTransform::setSize(Vec2 size) {
  Vec2 ps = parentSize();
  // The inverse of rect(): whatever the anchors already span is taken off, so rect() then returns
  // exactly `size`.
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * ps.x, size.y - (anchorMax.y - anchorMin.y) * ps.y};
  gameObject().hasChanged = true;
}

void RectTransform::worldCorners(Vec3 out[4]) const {
  Rect r = rect();
  // rect() is laid around the pivot, which is the object's local origin, so its corners can go
  // straight through transformPoint.
  Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.h, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x + r.w, r.y, 0}};
  for (int i = 0; i < 4; ++i) out[i] = gameObject().transformPoint(local[i]);
}

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

// color and raycastTarget are listed here because Graphic has no reflect() of its own.
void Image::reflect(Reflect<Image>& r) {
  r.field("sprite", &Image::sprite).field("color", &Image::color).field("raycastTarget", &Image::raycastTarget)
      .field("fillMethod", &Image::fillMethod).field("fillAmount", &Image::fillAmount).field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise).field("preserveAspect", &Image::preserveAspect);
}

void Text::reflect(Reflect<Text>& r) {
  r.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color).field("align", &Text::align)
      .field("raycastTarget", &Text::raycastTarget);
}

// ---------------------------------------------------------------- bindings and buttons

void FieldCodec<Binding>::read(const Json& j, Binding& out, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op"))
    ctx.fail("a binding is {\"target\": path, \"component\": type, \"op\": name, \"arg\": value}");
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "component" && k != "op" && k != "arg") ctx.fail("unknown key \"" + k + "\" in a binding");
  FieldCodec<std::string>::read(j["component"], out.component, ctx);
  FieldCodec<std::string>::read(j["op"], out.op, ctx);
  const TypeInfo* type = TypeRegistry::get().find(out.component);
  if (!type) ctx.fail("unknown component type \"" + out.component + "\"");
  const OpInfo* op = type->op(out.op);
  if (!op) ctx.fail(out.component + " has no operation \"" + out.op + "\"");
  out.arg = j.contains("arg") ? OpArg::fromJson(j["arg"]) : OpArg{};
  // An Int argument is accepted where the operation takes a Float, but not the other way round.
  bool argFits = op->arg == out.arg.kind || (op->arg == OpArg::Kind::Float && out.arg.kind == OpArg::Kind::Int);
  if (!argFits) ctx.fail(out.component + "." + out.op + " takes a different argument");
  // The target object must carry that component; checked once references resolve.
  FieldCodec<Ref<GameObject>>::read(j["target"], out.target, ctx);
  // Copied because ctx.place may have moved on when the deferred check runs; `out` and ctx are
  // held by address and must stay put until then.
  std::string place = ctx.place;
  Binding* b = &out;
  ctx.defer([b, place, &ctx] {
    GameObject* o = b->target.get();
    bool has = false;
    if (o)
      for (auto& c : o->components()) has = has || c->typeInfo().name == b->component;
    if (!has) {
      ctx.place = place;
      ctx.fail("the binding's target has no " + b->component);
    }
  });
}

// Calls the operation on the first live component of the named type and stops there; a missing or
// destroyed target does nothing.
void Binding::call() const {
  GameObject* o = target.get();
  if (!o || o->destroyed()) return;
  for (auto& c : o->components()) {
    if (c->destroyed() || c->typeInfo().name != component) continue;
    if (const OpInfo* info = c->typeInfo().op(op)) info->call(*c, arg);
    return;
  }
}

void Button::pointerDown() {
  if (!interactable) return;
  pressed_ = true;
  restScale_ = gameObject().localScale();
  gameObject().setLocalScale(restScale_ * 0.92f);  // a small squeeze, so a child sees the press
}

void Button::pointerUp() {
  // Tests pressed_, not interactable, so a button disabled while held still gets its size back.
  if (pressed_) gameObject().setLocalScale(restScale_);
  pressed_ = false;
}

void Button::pointerUpAsButton() {
  // Checked again at release: a button disabled since the press runs nothing.
  if (!interactable) return;
  for (auto& b : onClick) b.call();
}

}  // namespace bg
