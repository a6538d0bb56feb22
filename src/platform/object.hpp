#pragma once
// A scene object: name, tag, active flag, parent and children, transform, components.
// The game is flat: rotation about z turns children; rotations about x and y are kept and
// reported but do not move anything.
#include <memory>
#include <string>
#include <vector>

#include "component.hpp"
#include "handle.hpp"
#include "math.hpp"

namespace bg {

class Engine;

class GameObject : public Entity {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;

  Engine& engine() const { return *engine_; }

  // Active flag: its own, and in the scene (every parent active too).
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Reparenting keeps the world position (and world z angle and scale as far as flat allows).
  void setParent(GameObject* parent, bool keepWorld = true);
  GameObject* findChild(const std::string& path) const;  // "a/b", active or not
  std::string path() const;

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 position() const;
  void setPosition(Vec3 p);
  // World Euler angles, each in [0, 360).
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 e);
  Vec3 lossyScale() const;
  // Point from this object's local space to world space and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // Set when the placement (position, rotation, scale, or a parent's) changed; cleared by readers.
  bool hasChanged = true;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto* ch : children_) ch->getComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c);
  // Sends an operation by name to every component of this object that has it (animation events).
  bool sendMessage(const std::string& op);

 private:
  friend class Engine;
  void markChanged();
  void propagateActive(bool wasActive);
  Engine* engine_;
  bool active_ = true;
  bool destroyed_ = false;
  bool keepAcrossLoads_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_, localEuler_, localScale_{1, 1, 1};
};

}  // namespace bg
