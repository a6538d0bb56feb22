#pragma once
// A small home-like scene for the hub's behaviour: the home manager with its titles, the tap
// sound, music and bee, a loading screen, cars on world colliders, an animal panel holding the
// animal named "7", a salon panel with its dog, a promoted-app button and a canvas with the
// corner buttons, the promoted apps' objects and a lesson menu. Cars
// are made per test from (id, scene name) pairs; the scenes they load are the test's own.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "home/homeManager.hpp"
#include "home/trainButton.hpp"
#include "online/myAddManager.hpp"
#include "support/world.hpp"

namespace bg::test {

struct CarSpec {
  int id;
  std::string scene;
};

class HomeTest : public ::testing::Test {
 protected:
  explicit HomeTest(const std::filesystem::path& prefsFile = {}) : w(World::realAssets(), prefsFile) {
    w.device.allowedSchemes = {"https", "http", "bazaar", "myket", "instagram"};
    // Scenes a tap may load: a bare camera each, so a load is seen as the scene changing.
    for (const char* name : {"feed", "jigsaw", "clinic", "abecor1", "abecorEn", "nums", "abecorEnNum", "salonDog"})
      w.assets.addScene(name, nlohmann::json::parse(R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})"));
  }

  // Cars stand in a row at y = -3, 2.5 units apart from x = -6.
  void loadHome(const std::vector<CarSpec>& cars, bool pelnorShown = false, bool tobiskShown = false) {
    std::string carJson;
    for (size_t i = 0; i < cars.size(); ++i) {
      carJson += R"({"name": "Car)" + std::to_string(cars[i].id) + R"(", "position": [)" + std::to_string(-6 + 2.5 * i) +
                 R"(, -3, 0], "components": [{"type": "Animator", "states": {"hidden": {}, "open": {}, "click": {}}}],
         "children": [{"name": "Button", "components": [{"type": "BoxCollider", "size": [2, 2]},
           {"type": "trainButton", "id": )" + std::to_string(cars[i].id) + R"(, "name": ")" + cars[i].scene + R"(",
            "animalMenu": "Panel", "salonPanel": "Salon", "abecorMenu": "Canvas/Lessons",
            "closeButton": "Canvas/Close", "settingBut": "Canvas/SettingsButton"}]}]},)";
    }
    auto flag = [](bool b) { return b ? "true" : "false"; };
    w.loadJson("testHome", R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Home Manager", "components": [{"type": "AudioSource"}, {"type": "homeManager",
        "titleAudios": ["title0", "title1", "title2", "title3", "title4", "title5", "title6", "title7", "title8"],
        "btnPelnor": "Canvas/Pelnor", "btnTobisk": "Canvas/Tobisk", "music": "Music", "bee": "Bee"}]},
      {"name": "sfxPop", "components": [{"type": "AudioSource", "clip": "pop"}]},
      {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "home_music", "loop": true, "playOnAwake": true}]},
      {"name": "Bee", "active": false},
      {"name": "Loading", "components": [{"type": "LoadingComponent", "loadingCanvas": "LoadingScreen"}]},
      {"name": "LoadingScreen", "active": false},
      )" + carJson + R"(
      {"name": "Panel", "active": false, "position": [0, 3, 0], "children": [
        {"name": "7", "components": [{"type": "Animator", "states": {"hidden": {}, "open": {}, "click": {}}},
          {"type": "BoxCollider", "size": [1, 1]}, {"type": "trainButton", "id": 8}]},
        {"name": "Seven", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "trainButton", "id": 8}]}]},
      {"name": "Salon", "active": false, "position": [-3, 3, 0], "children": [
        {"name": "Dog", "components": [{"type": "Animator", "states": {"hidden": {}, "open": {}, "click": {}}},
          {"type": "BoxCollider", "size": [1, 1]}, {"type": "trainButton", "id": 7, "name": "salonDog"}]}]},
      {"name": "Promo", "position": [6, 3, 0], "components": [{"type": "Animator", "states": {"open": {}, "click": {}}}],
        "children": [{"name": "Button", "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "trainButton", "id": 20}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "SettingsButton"}, {"name": "ButtonInsta"},
        {"name": "Pelnor", "active": )" + flag(pelnorShown) + R"(}, {"name": "Tobisk", "active": )" + flag(tobiskShown) + R"(},
        {"name": "Close", "active": false}, {"name": "Lessons", "active": false}]}
    ]})");
    w.step();
  }

  homeManager& home() { return *w->find<homeManager>(); }
  // Objects by path from a root, active or not.
  GameObject* object(const std::string& path) { return w.any(path); }
  bool shown(const std::string& path) {
    GameObject* o = object(path);
    return o && o->activeInHierarchy();
  }
  void tapWorld(float x, float y) { w.tap(w.screenOf({x, y, 0})); }
  void tapCar(size_t index) { tapWorld(-6 + 2.5f * static_cast<float>(index), -3); }
  void tapAnimalSeven() { tapWorld(0, 3); }
  // The configuration object as the region check leaves it, kept across loads as the real one
  // is; on a hidden object so that none of its own start-up runs in these tests.
  myAddManager& configuration(markets market, bool checking) {
    GameObject* o = w->createObject("AddManager");
    o->setActive(false);
    w->keepAcrossLoads(o);
    auto* m = o->addComponent<myAddManager>();
    m->market = market;
    m->isCheckingLimit = checking;
    myAddManager::instance = m;
    return *m;
  }
  // Steps until the scene is `name` (a load through the loading screen takes a few frames).
  bool reaches(const std::string& name, int frames = 30) {
    for (int i = 0; i < frames && w->sceneName() != name; ++i) w.step();
    return w->sceneName() == name;
  }

  World w;
};

}  // namespace bg::test
