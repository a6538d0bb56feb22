#pragma once
// The fixture of the second-half clinic tests: the test engine with a few plain pictures and
// clips, objects found by path whether active or not, the pointer driven in world units (the
// camera at z = -10 shows 100 pixels per unit), and overlaps made by placing a collider object.
#include <string>

#include "clinic/drManager.hpp"
#include "platform/animator.hpp"
#include "platform/scene_components.hpp"
#include "support/world.hpp"

namespace bg::test {

class Clinic2World : public World {
 public:
  explicit Clinic2World(const std::filesystem::path& assetsDir = {}) : World(assetsDir) {
    if (!assetsDir.empty()) return;
    for (const char* id : {"pic", "pressed", "unpressed", "injected"}) assets.addSprite(id, Assets::solidSprite(id, 100, 100));
    for (const char* id : {"beep", "voice"}) assets.addClip(id, 0.5f);
  }

  // An object at a path from a root, active or not; fails the test when there is none.
  GameObject& obj(const std::string& path) {
    if (GameObject* o = any(path)) return *o;
    ADD_FAILURE() << "no object " << path;
    return *engine().createObject("missing " + path);
  }
  template <class T>
  T& comp(const std::string& path) {
    T* c = obj(path).getComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }
  Vec3 pos(const std::string& path) { return obj(path).position(); }
  bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
  float alpha(const std::string& path) { return comp<SpriteRenderer>(path).color.a; }
  std::string state(const std::string& path) { return comp<Animator>(path).currentState(); }

  void pressAt(Vec3 world) { press(screenOf(world)); }
  void moveToWorld(Vec3 world, int frames = 1) { moveTo(screenOf(world), frames); }
  void releaseAt(Vec3 world) {
    in.pointer = screenOf(world);
    release();
  }
  void dragWorld(Vec3 from, Vec3 to, int frames = 10) {
    pressAt(from);
    moveToWorld(to, frames);
    releaseAt(to);
  }

  // Puts `mover` on `at` for a frame (its colliders start to overlap whatever lies there; the
  // overlap is found in the next frame's physics step), then takes it to `away`.
  void touch(const std::string& mover, Vec3 at, Vec3 away = {0, 50, 0}) {
    obj(mover).setPosition(at);
    step();
    obj(mover).setPosition(away);
    step();
  }
  int health(int i) const { return drManager::drAnimalHelth[static_cast<size_t>(i)]; }
  size_t count(const std::string& pattern) const { return traced(pattern).size(); }
};

// The camera of the small test scenes.
inline const char* kCamera2 = R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";

}  // namespace bg::test
