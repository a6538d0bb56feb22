/*
 * Forwards a component's calls to its object and to the engine, which holds the timers and tasks;
 * object_ must be set before any of them is used.
 */
#include "component.hpp"

#include "engine.hpp"
#include "object.hpp"

namespace bg {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the engine is told, because it reads enabled_ to choose between onEnable and
  // onDisable.
  enabled_ = on;
  engine().componentEnabledChanged(this);
}

bool Component::isLive() const { return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy(); }

Vec3 Component::position() const { return object_->position(); }
void Component::setPosition(Vec3 p) { object_->setPosition(p); }

void Component::invoke(const std::string& op, float seconds) { engine().invoke(this, op, seconds); }
void Component::cancelInvoke(const std::string& op) { engine().cancelInvoke(this, op); }
void Component::startTask(Task task) { engine().startTask(this, std::move(task)); }
void Component::stopTasks() { engine().stopTasks(this); }

}  // namespace bg
