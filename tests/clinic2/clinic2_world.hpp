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

  GameObject& obj(const std::string& path) { return object(path, false); }
  template <class T>
  T& comp(const std::string& path) { return component<T>(path, false); }
  Vec3 pos(const std::string& path) { return obj(path).position(); }
  bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
  float alpha(const std::string& path) { return comp<SpriteRenderer>(path).color.a; }
  std::string state(const std::string& path) { return comp<Animator>(path).currentState(); }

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

}  // namespace bg::test
