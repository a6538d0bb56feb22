#pragma once
// The painting kits' fixture: the real kit scenes with a data folder of their own, stand-in home
// scenes to leave to, and page <-> screen helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kits/PaintCanvas.hpp"
#include "online/myAddManager.hpp"
#include "support/world.hpp"

namespace bg::test {

class KitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bg-kits-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dataDir = tmpl;
    w.settings.set("dataDir", dataDir.string());
    w.assets.addScene("home", nlohmann::json::parse(R"({"objects": [{"name": "Hub"}]})"));
    w.assets.addScene("homeL", nlohmann::json::parse(R"({"objects": [{"name": "HubL"}]})"));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // Loads a kit scene and lets it start and fit its page.
  PaintCanvas& open(const std::string& scene) {
    w.load(scene);
    w.step(2);
    auto* canvas = w->find<PaintCanvas>();
    EXPECT_NE(canvas, nullptr);
    return *canvas;
  }
  // Screen pixel (origin bottom-left) of a page pixel (y down).
  static Vec2 screenOf(const PaintCanvas& c, Vec2 page) {
    Rect r = c.screenRect();
    return {r.x + (page.x + 0.5f) / c.width * r.w, r.y + r.h - (page.y + 0.5f) / c.height * r.h};
  }
  Vec2 center(const std::string& path) {
    GameObject* o = w->findObject(path);
    EXPECT_NE(o, nullptr) << path;
    auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return {};
    Vec3 c[4];
    rt->worldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  void tapObject(const std::string& path) { w.tap(center(path)); }
  void setLimited(bool on) {
    GameObject* cfg = w->createObject("Config");
    auto* m = cfg->addComponent<myAddManager>();
    m->isLimited = on;
    myAddManager::instance = m;
    w->keepAcrossLoads(cfg);
  }
  std::filesystem::path pictures() const { return dataDir / "pictures"; }
  int pictureCount() const {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(pictures(), ec); !ec && it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
  }

  World w{World::realAssets()};
  std::filesystem::path dataDir;
};

}  // namespace bg::test
