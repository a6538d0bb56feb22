// Start-up pieces shared by every activity: the shared music across reloads and the back key,
// the home control in and out of limited mode, and the small scene helpers.
#include <gtest/gtest.h>

#include "core/LoadingComponent.hpp"
#include "core/buttonHome.hpp"
#include "core/musicInstantiate.hpp"
#include "online/myAddManager.hpp"
#include "platform/animator.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// "Loading" starts inactive, and lookups by name skip inactive objects. A non-null
// findObject("Loading") in the tests below therefore shows that the loading screen has been
// switched on.
const char* kLesson = R"({"objects": [
  {"name": "Music", "components": [{"type": "musicInstantiate", "musicPref": "bgmusic"}]},
  {"name": "Loader", "components": [{"type": "LoadingComponent", "loadingCanvas": "Loading"}]},
  {"name": "Loading", "active": false},
  {"name": "Home", "components": [{"type": "buttonHome"}]}]})";

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.assets.addClip("lesson_music", 20);
    // The template carries dontdes, which keeps its object across scene loads, and playOnAwake, so
    // making a copy is enough to start the sound and leave an audio line in the trace.
    w.assets.addTemplate("bgmusic", nlohmann::json::parse(R"({"name": "bgmusic", "components": [{"type": "dontdes"},
        {"type": "AudioSource", "clip": "lesson_music", "loop": true, "playOnAwake": true}]})"));
    w.assets.addScene("lesson", nlohmann::json::parse(kLesson));
    w.assets.addScene("home", nlohmann::json::parse(R"({"objects": [{"name": "Hub"}]})"));
    w.assets.addScene("homeL", nlohmann::json::parse(R"({"objects": [{"name": "HubL"}]})"));
  }
  int musicCopies() {
    int n = 0;
    // Each test result adds 0 or 1 to n. The destroyed() check leaves out a copy that is already
    // marked for destruction but still listed among the roots.
    for (GameObject* r : w->roots()) n += r->name == "bgmusic(Clone)" && !r->destroyed();
    return n;
  }
  // Call this before loading the scene, so that its components find the mode already set. The
  // object is kept across loads because the static instance pointer must stay valid after the
  // scene changes.
  void setLimited(bool on) {
    GameObject* cfg = w->createObject("Config");
    auto* m = cfg->addComponent<myAddManager>();
    m->isLimited = on;
    myAddManager::instance = m;
    w->keepAcrossLoads(cfg);
  }
  World w;
};

TEST_F(CoreTest, OneMusicCopyPlaysAcrossReloadsAndTheBackKeyEndsIt) {
  w.load("lesson");
  w.step();
  for (int i = 0; i < 3; ++i) {
    w->loadScene("lesson");
    // The first step swaps the scene and the second runs the start calls of the new objects, so a
    // second copy would have had its chance to appear.
    w.step(2);
  }
  EXPECT_EQ(musicCopies(), 1);
  EXPECT_TRUE(musicInstantiate::hasMusic);
  // Counting copies would not notice one copy replaced by another. A single audio line over four
  // loads shows that the music was never started again.
  EXPECT_EQ(w.traced("^audio bgmusic\\(Clone\\) lesson_music$").size(), 1u);
  leaveWithBackKey(w.engine(), "home");
  w.step();
  EXPECT_EQ(w->sceneName(), "home");
  EXPECT_EQ(musicCopies(), 0);
  EXPECT_FALSE(musicInstantiate::hasMusic);
  w->loadScene("lesson");
  w.step(2);
  EXPECT_EQ(musicCopies(), 1);  // a new lesson starts the music again
  // The trace runs from the start of the test, so the second start brings the total to two.
  EXPECT_EQ(w.traced("^audio bgmusic\\(Clone\\) lesson_music$").size(), 2u);
}

TEST_F(CoreTest, LimitedModeMakesNoMusicAndDestroyMusicStillClearsTheFlag) {
  setLimited(true);
  w.load("lesson");
  w.step(2);
  EXPECT_EQ(musicCopies(), 0);
  // No copy exists in limited mode, so the flag is raised by hand to show that clearing it does
  // not depend on having music to destroy.
  musicInstantiate::hasMusic = true;
  w->find<musicInstantiate>()->DestroyMusic();
  EXPECT_FALSE(musicInstantiate::hasMusic);
}

TEST_F(CoreTest, TheHomeControlLoadsTheLimitedHomeAtOnceInLimitedMode) {
  setLimited(true);
  w.load("lesson");
  w.step();
  w->find<buttonHome>()->LoadLevel("home");
  w.step();
  EXPECT_EQ(w->sceneName(), "homeL");
  // The pattern is anchored at both ends, so "scene homeL" does not match it and even a brief
  // visit to the full home would show.
  EXPECT_FALSE(w.tracedAny("^scene home$"));
}

TEST_F(CoreTest, TheHomeControlGoesThroughTheLoadingScreenOtherwise) {
  setLimited(true);
  w.load("lesson");
  w.step();
  w->find<buttonHome>()->LoadLevel("lesson");  // limited, but not "home"
  EXPECT_TRUE(w->findObject("Loading"));
  w.step(3);
  // Reloading the same scene leaves sceneName() unchanged, so the trace is counted instead: one
  // line from w.load and one from the home control.
  EXPECT_EQ(w.traced("^scene lesson$").size(), 2u);
  myAddManager::instance->isLimited = false;
  // The reload replaced the scene's objects, so the control must be looked up again, while the
  // kept myAddManager is still there.
  w->find<buttonHome>()->LoadLevel("home");
  EXPECT_TRUE(w->findObject("Loading"));
  w.step(3);
  EXPECT_EQ(w->sceneName(), "home");
}

TEST_F(CoreTest, SceneHelpersKeepDestroyAndPlay) {
  w.loadJson("helpers", R"({"objects": [
    {"name": "Keeper", "components": [{"type": "dontdes"}]},
    {"name": "Gone", "components": [{"type": "destroy"}]},
    {"name": "Dancer", "components": [{"type": "animStartPlayer", "name": "dance"}, {"type": "Animator", "states": {"dance": {"loop": true}}}]}]})");
  w.step();
  EXPECT_TRUE(w.tracedAny("^anim Dancer dance$"));
  w->findObject("Gone")->sendMessage("Destroy");
  w->loadScene("home");
  w.step();
  EXPECT_NE(w->findObject("Keeper"), nullptr);
  EXPECT_EQ(w->findObject("Gone"), nullptr);
}

}  // namespace
}  // namespace bg::test
