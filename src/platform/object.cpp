/*
 * Implements the scene tree: activity, parent links, transforms and components. Only local
 * placement is stored; world values are worked out on each call by walking the parent chain, and
 * world setters convert back to local ones. Placement changes end in markChanged, which flags the
 * whole subtree, while changes of activity, structure and components are reported to the engine.
 */
#include "object.hpp"

#include <algorithm>
#include <cmath>

#include "engine.hpp"
#include "reflect.hpp"

namespace bg {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Brings an angle into [0, 360): -30 becomes 330. The last check is needed because adding 360 to a
// tiny negative float can round to exactly 360.
float wrapDegrees(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  if (a >= 360.f) a -= 360.f;
  return a;
}

Vec3 rotateZ(Vec3 v, float degrees) {
  float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !destroyed_;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // Read before the flag flips, so that propagateActive can compare. Under an inactive parent both
  // readings are false and the engine is told nothing.
  bool was = activeInHierarchy();
  active_ = on;
  propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (wasActive == now) return;
  if (now) engine_->objectActivated(this);
  else engine_->objectDeactivated(this);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under its own child
  // World values have to be read while the old parent is still linked, since they are computed
  // through it.
  Vec3 worldPos = position();
  float worldZ = eulerAngles().z;
  Vec3 worldScale = lossyScale();
  bool was = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    engine_->detachRoot(this);
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  else engine_->attachRoot(this);
  if (keepWorld) {
    setPosition(worldPos);
    float parentZ = parent_ ? parent_->eulerAngles().z : 0;
    // With a world angle of 10 under a parent at 350, the local angle is -340, wrapped to 20.
    localEuler_.z = wrapDegrees(worldZ - parentZ);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  markChanged();
  engine_->markStructureChanged();
  engine_->markLayoutDirty();  // a rectangle under a new parent (or a new root canvas) is placed anew
  propagateActive(was);
}

// Takes one name per step: "a/b" looks for a among the children, then b under it. The first live
// match in child order is followed, without going back to a later one of the same name; a missing
// step gives null.
GameObject* GameObject::findChild(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (auto* c : cur->children_)
      if (!c->destroyed_ && c->name == part) { next = c; break; }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void GameObject::markChanged() {
  hasChanged = true;
  for (auto* c : children_) c->markChanged();
}

void GameObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markChanged();
}
void GameObject::setLocalEulerAngles(Vec3 e) {
  localEuler_ = e;
  markChanged();
}
void GameObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markChanged();
}

// Scales, rotates, then moves, and passes the result up the chain. With scale 2, z angle 90 and
// position (10, 0, 0), the point (1, 0, 0) becomes (10, 2, 0) in the parent's space.
Vec3 GameObject::transformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  Vec3 inParent = rotateZ(scaled, localEuler_.z) + localPosition_;
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint from the outermost parent inward, with the steps in reverse order. An axis
// scaled to zero has no inverse and comes back as 0.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec3 unrotated = rotateZ(inParent - localPosition_, -localEuler_.z);
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void GameObject::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Vec3 GameObject::eulerAngles() const {
  Vec3 e = localEuler_;
  for (GameObject* p = parent_; p; p = p->parent_) e += p->localEuler_;
  return {wrapDegrees(e.x), wrapDegrees(e.y), wrapDegrees(e.z)};
}

void GameObject::setEulerAngles(Vec3 e) {
  Vec3 parentE = parent_ ? parent_->eulerAngles() : Vec3{};
  setLocalEulerAngles({wrapDegrees(e.x - parentE.x), wrapDegrees(e.y - parentE.y), wrapDegrees(e.z - parentE.z)});
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // The owner is set and the component stored before the engine hears of it. raw stays valid
  // because the vector moves the owning pointers, not the components.
  engine_->componentAdded(raw);
  return raw;
}

bool GameObject::sendMessage(const std::string& op) {
  bool any = false;
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (const OpInfo* info = c->typeInfo().op(op)) {
      info->call(*c, OpArg{});
      any = true;
    }
  }
  return any;
}

}  // namespace bg
