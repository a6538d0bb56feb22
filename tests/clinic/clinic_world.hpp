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

  // The active object at a path; fails the test (and returns a stand-in) when it is missing.
  GameObject& obj(const std::string& path) {
    if (GameObject* o = engine().findObject(path)) return *o;
    ADD_FAILURE() << "no active object " << path;
    return *engine().createObject("missing " + path);
  }
  template <class T>
  T& comp(const std::string& path) {
    T* c = obj(path).getComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }
  Vec3 pos(const std::string& path) { return obj(path).position(); }
  bool shown(const std::string& path) {
    GameObject* o = any(path);
    return o && o->activeInHierarchy();
  }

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
  int health(int i) const { return drManager::drAnimalHelth[static_cast<size_t>(i)]; }
};

// A camera line for the small test scenes.
inline const char* kCamera = R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";

}  // namespace bg::test
