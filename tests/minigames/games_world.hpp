#pragma once
// The mini-game tests' fixture: the real feed, jigsaw and spot scenes in a test world, with
// small stand-in home scenes (so leaving a game does not start the real home screen), the
// round's animal chosen before entering, limited mode switched by hand, and a way to let go of
// a held thing at an exact place.
#include <gtest/gtest.h>

#include <string>

#include "home/homeManager.hpp"
#include "online/myAddManager.hpp"
#include "platform/scene_components.hpp"
#include "platform/ui.hpp"
#include "support/world.hpp"

namespace bg::test {

class GamesTest : public ::testing::Test {
 public:
  GamesTest() {
    const char* stub = R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})";
    w.assets.addScene("home", nlohmann::json::parse(stub));
    w.assets.addScene("homeL", nlohmann::json::parse(stub));
  }

  // Loads a game with `animal` as the chosen animal and lets its set-up start.
  void enter(const std::string& scene, int animal) {
    homeManager::currentAnimal = animal;
    w.load(scene);
    w.step(2);
  }

  // Limited mode as the region check leaves it: a run-long configuration object whose flag is
  // set. It stays inactive so that none of its own start-up runs.
  void limit() {
    GameObject* o = w->createObject("Config");
    o->setActive(false);
    auto* m = o->addComponent<myAddManager>();
    m->isLimited = true;
    myAddManager::instance = m;
    w->keepAcrossLoads(o);
  }

  GameObject& object(const std::string& path) {
    GameObject* o = w->findObject(path);
    if (!o) throw std::runtime_error("no active object " + path);
    return *o;
  }
  Vec2 screenAt(const std::string& path) { return w.screenOf(object(path).position()); }

  // Presses on the thing, puts it at `where` and lets go there: the release sees exactly that
  // place, with no drag step in between to move it.
  void dropAt(GameObject& thing, Vec3 where) {
    w.press(w.screenOf(thing.position()));
    thing.setPosition(where);
    w.release();
  }
  void tap(const std::string& path) { w.tap(screenAt(path)); }
  // A control on the canvas, pressed at the middle of its rectangle (already in screen pixels).
  void press(const std::string& control) {
    Vec3 c[4];
    object(control).getComponent<RectTransform>()->worldCorners(c);
    w.tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }

  size_t count(const std::string& pattern) const { return w.traced(pattern).size(); }

  World w{World::realAssets()};
};

}  // namespace bg::test
