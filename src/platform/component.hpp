#pragma once
// The base of every behaviour on a scene object. The engine calls the hooks in the frame order
// documented in engine.hpp; a component is live when it is enabled and its object is active in
// the scene.
#include <string>

#include "handle.hpp"
#include "math.hpp"

namespace bg {

class Engine;
class GameObject;
class Collider;
struct TypeInfo;
class Task;

class Component : public Entity {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isLive() const;
  bool destroyed() const { return destroyed_; }

  // Shortcuts to the object's transform.
  Vec3 position() const;
  void setPosition(Vec3 p);

  virtual const TypeInfo& typeInfo() const = 0;

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Pointer calls (see the engine's pointer rules).
  virtual void pointerDown() {}
  virtual void pointerDrag() {}
  virtual void pointerUp() {}
  virtual void pointerUpAsButton() {}
  virtual void pointerExit() {}
  // UI objects pass pointer calls up to the nearest parent whose components handle them.
  virtual bool handlesPointer() const { return false; }
  virtual void triggerEnter(Collider& /*other*/) {}
  virtual void focusChanged(bool /*hasFocus*/) {}

  // Calls operation `op` (from the type's table) after `seconds` of scene time, at the earliest
  // in the next frame. Destroying the component cancels it; deactivating does not.
  void invoke(const std::string& op, float seconds);
  void cancelInvoke(const std::string& op = "");
  // Runs a sequenced task on this component; it stops when the object is deactivated or destroyed.
  void startTask(Task task);
  void stopTasks();

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledSeen_ = false;  // onEnable has run and onDisable has not
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace bg
