#pragma once
// The online components on the game's own template, in a small home-like scene of the fixture
// world: a camera, the home screen's music and bee (inactive, as the home scene has them) and a
// copy of online_manager. Requests wait in the FakeWeb until the test answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/ads.hpp"
#include "online/myAddManager.hpp"
#include "platform/ad_sdk.hpp"
#include "support/world.hpp"

namespace bg::test {

inline const char* kOnlineHome = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Music", "active": false},
  {"name": "Bee", "active": false},
  {"template": "online_manager", "values": {"myAddManager.music": "Music", "myAddManager.bee": "Bee"}}
]})";

// A record from its 13 fields (index 0 first), joined the way the publisher writes them.
inline std::string record(const std::vector<std::string>& fields) {
  std::string r;
  for (size_t i = 0; i < fields.size(); ++i) r += (i ? "&&&" : "") + fields[i];
  return r;
}

// Fields of a promotion without a picture that opens at once; tests change what they need.
inline std::vector<std::string> promotionFields() {
  return {"1.0", "1", "Hello", "A new game", "1", "1", "https://example.org/game", "msg7", "0", "", "Look", "0", "1"};
}

class OnlineTest : public ::testing::Test {
 protected:
  explicit OnlineTest(const std::filesystem::path& prefsFile = {}) : w(World::realAssets(), prefsFile) {
    resetAdSdk();
    w.settings.set("appVersion", "1.0");
    w.settings.set("configHost", "http://publisher.test");
    w.settings.set("adHost", "http://ads.test");
    w.settings.set("probeUrl", "http://probe.test/");
    w.settings.set("locationA", "http://geo-a.test");
    w.settings.set("locationB", "http://geo-b.test/");
    w.settings.set("ipService1", "http://ip1.test");
    w.settings.set("ipService2", "http://ip2.test");
    w.assets.addScene("homeL", nlohmann::json::parse(R"({"objects": [{"name": "LimitedHome"}]})"));
  }
  ~OnlineTest() override { resetAdSdk(); }

  void loadHome() { w.loadJson("online_home", kOnlineHome); }
  myAddManager& manager() { return *myAddManager::instance; }
  GameObject* object(const std::string& path) {
    GameObject* root = manager().gameObject().parent() ? nullptr : &manager().gameObject();
    return root ? root->findChild(path) : nullptr;
  }
  bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  // Answers the configuration request and runs the frames that apply it.
  void answerRecord(const std::string& body, int frames = 2) {
    ASSERT_TRUE(w.web.ok("/add/", body)) << "no configuration request is waiting";
    w.step(frames);
  }
  // Taps the centre of a UI object (its world position is in screen pixels).
  void tapUi(GameObject* o) {
    ASSERT_NE(o, nullptr);
    Vec3 p = o->position();
    w.tap({p.x, p.y});
  }
  // Index of the first trace line matching, or -1.
  int lineOf(const std::string& pattern) const {
    std::regex re(pattern);
    for (size_t i = 0; i < w.lines.size(); ++i)
      if (std::regex_search(w.lines[i], re)) return static_cast<int>(i);
    return -1;
  }

  World w;
};

}  // namespace bg::test
