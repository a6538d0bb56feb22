#pragma once
// The clinic tests' world: the fixture engine with a few plain pictures and clips registered, and
// the pointer driven in world units (the camera at z = -10 shows 100 pixels per unit).
#include <string>

#include "clinic/drManager.hpp"
#include "support/world.hpp"

namespace bg::test {

class ClinicWorld : public World {
 public:
  ClinicWorld() {
    for (const char* id : {"pic", "open", "closed", "happy", "pressed", "unpressed", "f0", "f1", "f2", "f3", "f4", "f5", "f6"})
      assets.addSprite(id, Assets::solidSprite(id, 100, 100));
    for (const char* id : {"tune", "title", "beep"}) assets.addClip(id, 0.5f);
  }

  GameObject& obj(const std::string& path) { return object(path, true); }
  template <class T>
  T& comp(const std::string& path) { return component<T>(path, true); }
  Vec3 pos(const std::string& path) { return obj(path).position(); }
  bool shown(const std::string& path) {
    GameObject* o = any(path);
    return o && o->activeInHierarchy();
  }

  int health(int i) const { return drManager::drAnimalHelth[static_cast<size_t>(i)]; }
};

}  // namespace bg::test
