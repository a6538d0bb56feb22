// Scene files: a broken file stops its load naming file, place and reason, and leaves the
// current scene as it was; templates make copies with per-item values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/LoadingComponent.hpp"
#include "platform/animator.hpp"
#include "probe.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// One malformed scene and two fragments its error must contain. Both are matched as substrings, so
// the wording around them may change without breaking a case.
struct BadScene {
  const char* json;
  const char* place;
  const char* reason;
};

class SceneFileTest : public ::testing::TestWithParam<BadScene> {};

// A good scene is loaded first so there is something to preserve: after the failed load its name
// and its object "Keep" must both still be there, which shows that the error is found before the
// current scene is torn down.
TEST_P(SceneFileTest, ABrokenSceneNamesFilePlaceAndReason) {
  World w;
  w.loadJson("good", R"({"objects": [{"name": "Keep"}]})");
  w.assets.addScene("bad", nlohmann::json::parse(GetParam().json));
  std::string error;
  EXPECT_FALSE(w->loadSceneNow("bad", error));
  EXPECT_NE(error.find("scene bad"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().place), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(w->sceneName(), "good");
  EXPECT_NE(w->findObject("Keep"), nullptr);
}

// The misspelt keys "lable" and "positon" are the input under test; corrected, those scenes would
// load and the cases would fail. Places are paths from the file's root: the Camera nested in B
// under A is reported as objects[0](A)/children[0](B)/components[0](Camera).orthographicSize. An
// object made from a template without a name of its own shows the template's name in the brackets,
// as in objects[0](nothing).
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileTest,
    ::testing::Values(
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "objects[0](A)/components[0]", "unknown component type \"Nope\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})", "(Probe).lable", "unknown field \"lable\" of Probe"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": 3}]}]})", "(Probe).label", "expected a string"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "missing"}]}]})", "(SpriteRenderer).sprite", "unknown sprite \"missing\""},
        BadScene{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Camera", "orthographicSize": "big"}]}]}]})", "objects[0](A)/children[0](B)/components[0](Camera).orthographicSize", "expected a number"},
        BadScene{R"({"objects": [{"name": "L", "components": [{"type": "LoadingComponent", "loadingCanvas": "Canvas/Gone"}]}]})", "(LoadingComponent).loadingCanvas", "no object at \"Canvas/Gone\""},
        BadScene{R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [{"target": "B", "component": "Probe", "op": "Pong"}]}]}]})", "(Button).onClick[0]", "Probe has no operation \"Pong\""},
        BadScene{R"({"objects": [{"template": "nothing"}]})", "objects[0](nothing)", "unknown template \"nothing\""},
        BadScene{R"({"objects": [{"name": "A", "positon": [1,2,3]}]})", "objects[0](A)", "unknown key \"positon\""},
        BadScene{R"({"things": []})", "file", "a scene file holds"}));

TEST(SceneFile, TemplateCopiesTakeTheirOwnValuesAndResolveInnerReferences) {
  World w;
  // The "." in loadingCanvas stands for the root of the copy, not for the Loader object that holds
  // the component. The check further down expects the second copy's loader to point at object "2",
  // so a reference resolved once for the template and shared by the copies would fail.
  w.assets.addTemplate("item", nlohmann::json::parse(R"({"name": "Item", "components": [{"type": "Probe", "label": "default"}],
      "children": [{"name": "Loader", "components": [{"type": "LoadingComponent", "loadingCanvas": "."}]}]})"));
  // A key in "values" is Component.field for the copy's root, with a child path and a colon in
  // front for a deeper object, as in "Loader:LoadingComponent.enabled".
  w.loadJson("list", R"({"objects": [
      {"template": "item", "name": "1", "position": [1, 0, 0], "values": {"Probe.label": "one"}},
      {"template": "item", "name": "2", "position": [2, 0, 0], "values": {"Probe.label": "two", "Loader:LoadingComponent.enabled": false}}]})");
  std::vector<std::string> labels;
  for (Probe* p : w->findAll<Probe>()) labels.push_back(p->label);
  // Neither label is "default", and the comparison also relies on findAll returning the probes in
  // scene order.
  EXPECT_EQ(labels, (std::vector<std::string>{"one", "two"}));
  GameObject* second = w->findObject("2");
  EXPECT_FLOAT_EQ(second->position().x, 2);
  auto* loader = second->findChild("Loader")->getComponent<LoadingComponent>();
  EXPECT_EQ(loader->loadingCanvas.get(), second);
  EXPECT_FALSE(loader->enabled());
}

TEST(SceneFile, InstantiateNamesTheCopyAndAwakesIt) {
  World w;
  // The log is static and may hold entries from tests run earlier in the same process, while the
  // last check compares it whole.
  probeLog().clear();
  w.assets.addTemplate("burst", nlohmann::json::parse(R"({"name": "burst", "components": [{"type": "Probe", "label": "Burst"}]})"));
  std::string error;
  auto templ = w.assets.templ("burst", error);
  GameObject* copy = w->instantiate(*templ, {1, 2, 0}, {0, 0, 45});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "burst(Clone)");
  EXPECT_FLOAT_EQ(copy->position().y, 2);
  // The angle gets a tolerance because it may pass through a rotation and back, which need not
  // return exactly 45.
  EXPECT_NEAR(copy->eulerAngles().z, 45, 1e-4);
  // No step is run after instantiate, so awake and onEnable must come from the call itself, and
  // "Burst.start" must not be there yet.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"Burst.awake", "Burst.onEnable"}));
}

// A background load reads the templates and clip sets the scene names along with it: the frame
// that builds the scene must not wait for the disk. The files are gone from disk before the
// build, so a build that still reads them fails.
TEST(SceneFile, ABackgroundLoadReadsTheTemplatesAndClipSetsItNames) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's files; the
  // removal below clears what an earlier process with the same id may have left.
  fs::path root = fs::temp_directory_path() / ("baghche-prefetch-" + std::to_string(getpid()));
  fs::remove_all(root);
  for (const char* dir : {"scenes", "templates", "anim"}) fs::create_directories(root / dir);
  auto write = [&](const fs::path& file, const char* json) { std::ofstream(root / file) << json; };
  // The names form a chain: park uses bench, bench uses leg, and leg's animator uses wobble.
  // Reading just the templates named in the scene file itself would miss both leg and the clip
  // set.
  write("scenes/park.json", R"({"objects": [{"template": "bench", "name": "Bench"}]})");
  write("templates/bench.json", R"({"name": "bench", "children": [{"template": "leg"}]})");
  write("templates/leg.json", R"({"name": "Leg", "components": [{"type": "Animator", "controller": "wobble"}]})");
  write("anim/wobble.json", R"({"default": "still", "states": {"still": {"length": 1, "tracks": []}}})");

  World w(root);
  w.engine().minLoadSeconds = 0.2f;
  w.engine().waitForLoads = false;
  auto load = w->loadSceneAsync("park");
  // The frame limit turns a load that never finishes into a failed check below instead of an
  // endless loop.
  for (int i = 0; i < 600 && w->sceneName() != "park"; ++i) {
    // One step has run by now, so the load is under way. The scene must still be unbuilt when the
    // files go, otherwise their removal would prove nothing.
    if (i == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the read is done by now
      fs::remove_all(root / "templates");
      fs::remove_all(root / "anim");
    }
    w.step();
  }
  // Cleaned up before the ASSERT lines, because a failed ASSERT returns from the test at once and
  // would leave the directory behind.
  fs::remove_all(root);
  ASSERT_EQ(w->sceneName(), "park");
  GameObject* leg = w->findObject("Bench/Leg");
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->getComponent<Animator>()->currentState(), "still");
}

// A clip set is read once and shared by every animator on it; a set given anew is read anew.
TEST(SceneFile, AnimatorsOnOneClipSetShareItsClipsUntilTheSetChanges) {
  World w;
  w.assets.addData("anim", "wobble", nlohmann::json::parse(R"({"states": {"still": {"length": 1, "tracks": []}}})"));
  const char* scene = R"({"objects": [
    {"name": "A", "components": [{"type": "Animator", "controller": "wobble"}]},
    {"name": "B", "components": [{"type": "Animator", "controller": "wobble"}]}]})";
  w.loadJson("one", scene);
  // Returns the clip handle itself, so comparing two results tests whether both animators hold the
  // same clip, not merely equal contents.
  auto clipOf = [&](const char* name) { return w->findObject(name)->getComponent<Animator>()->states.at("still"); };
  EXPECT_EQ(clipOf("A"), clipOf("B"));
  EXPECT_FLOAT_EQ(clipOf("A")->length, 1);

  // The same name is registered again with length 3 in place of 1, so a clip still served from the
  // earlier read shows up as a wrong length.
  w.assets.addData("anim", "wobble", nlohmann::json::parse(R"({"states": {"still": {"length": 3, "tracks": []}}})"));
  w.loadJson("two", scene);
  EXPECT_FLOAT_EQ(clipOf("A")->length, 3);
  EXPECT_EQ(clipOf("A"), clipOf("B"));
}

}  // namespace
}  // namespace bg::test
