// The bath: tools that raise their flag while held and keep their size and angle, the rule that
// parks resting tools above an away menu, the shower's late drops, and the bubbles, drops and wet
// patches that answer the tools by their own distance rules.
#include <gtest/gtest.h>

#include "platform/animator.hpp"
#include "platform/scene_components.hpp"
#include "salon/bathPieces.hpp"
#include "salon/bathTools.hpp"
#include "salon/salonManager.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// Tools rest away from the pieces: the shower far left, the others in a menu on the right.
// The deep pieces sit 1.5 in front of the plane the tools move on.
const char* kBath = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Pet", "components": [{"type": "Animator"}]},
  {"name": "TubWater", "components": [{"type": "Animator"}]},
  {"name": "Drips", "children": [
    {"name": "Drip1", "active": false}, {"name": "Drip2", "active": false}, {"name": "Drip3", "active": false}]},
  {"name": "Shower", "position": [-6, 3, 0], "rotation": [0, 0, 15], "scale": [1.5, 1.5, 1], "components": [
    {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]},
    {"type": "AudioSource", "clip": "water", "loop": true},
    {"type": "dragShower", "rain": "Shower/Rain", "tubWater": "TubWater", "drop1": "Drips/Drip1", "drop2": "Drips/Drip2",
     "drop3": "Drips/Drip3", "animalAnim": "Pet"}],
   "children": [{"name": "Rain", "active": false}]},
  {"name": "Menu", "children": [
    {"name": "Soap", "position": [6, 3, 0], "rotation": [0, 0, 15], "scale": [1.5, 1.5, 1], "components": [
      {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]}, {"type": "dragSoap", "animalAnim": "Pet"}]},
    {"name": "Towel", "position": [6, -3, 0], "rotation": [0, 0, 15], "scale": [1.5, 1.5, 1], "components": [
      {"type": "SpriteRenderer", "sprite": "towel"}, {"type": "BoxCollider", "size": [1, 1]},
      {"type": "dragTowel", "towel": "towel", "selectedTpwel": "towel_open", "animalAnim": "Pet"}]},
    {"name": "Dryer", "position": [3, -4, 0], "rotation": [0, 0, 15], "scale": [1.5, 1.5, 1], "components": [
      {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]},
      {"type": "AudioSource", "clip": "air", "loop": true}, {"type": "dragDryer", "wind": "Menu/Dryer/Wind", "animalAnim": "Pet"}],
     "children": [{"name": "Wind", "active": false}]}]},
  {"name": "Bubble", "components": [{"type": "Animator"}, {"type": "AudioSource", "clip": "pop"},
    {"type": "soapBubble", "hand": "Menu/Soap", "shower": "Shower"}]},
  {"name": "DeepBubble", "position": [0, 0, 1.5], "components": [{"type": "Animator"}, {"type": "AudioSource", "clip": "pop"},
    {"type": "soapBubble", "hand": "Menu/Soap", "shower": "Shower"}]},
  {"name": "Drop", "position": [0, 2, 5], "components": [{"type": "Animator"}, {"type": "waterDrop", "hand": "Menu/Dryer", "shower": "Shower"}]},
  {"name": "Patch", "components": [{"type": "Animator"}, {"type": "AudioSource", "clip": "wipe"}, {"type": "waterPatch", "hand": "Menu/Towel"}]},
  {"name": "DeepPatch", "position": [0, 0, 1.5], "components": [{"type": "Animator"}, {"type": "AudioSource", "clip": "wipe"},
    {"type": "waterPatch", "hand": "Menu/Towel"}]},
  {"name": "FarPatch", "position": [-8, -4, 0], "components": [{"type": "Animator"}, {"type": "AudioSource", "clip": "wipe"},
    {"type": "waterPatch", "hand": "Menu/Towel"}]}
]})";

class BathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"pic", "towel", "towel_open"}) w.assets.addSprite(id, Assets::solidSprite(id, 100, 100));
    for (const char* id : {"water", "air", "pop", "wipe"}) w.assets.addClip(id, 0.5f);
    w.loadJson("bath", kBath);
    w.step();
  }
  GameObject* o(const std::string& path) { return w->findObject(path); }
  Vec3 at(const std::string& path) { return o(path)->position(); }
  void pickUp(const std::string& tool) { w.press(w.screenOf(at(tool))); }
  void dragTo(Vec3 p, int frames = 1) { w.moveTo(w.screenOf(p), frames); }
  template <class T>
  T* piece(const std::string& name) { return o(name)->getComponent<T>(); }
  int count(const std::string& pattern) { return static_cast<int>(w.traced(pattern).size()); }
  World w;
};

TEST_F(BathTest, EachToolRaisesItsFlagAndMovesThePetOnlyWhileHeld) {
  struct Case {
    const char* tool;
    bool* flag;
    const char* begin;
    const char* end;
    const char* shown;  // a child shown while held, hidden again after
  } cases[] = {
      {"Shower", &salonManager::isWashing, "shower_begin", "shower_end", "Rain"},
      {"Menu/Soap", &salonManager::isSoaping, "soap_begin", "soap_end", nullptr},
      {"Menu/Towel", &salonManager::isDrying, "soap_begin", "soap_end", nullptr},
      {"Menu/Dryer", &salonManager::isWinding, "dryer_begin", "dryer_end", "Wind"},
  };
  bool* flags[] = {&salonManager::isWashing, &salonManager::isSoaping, &salonManager::isDrying, &salonManager::isWinding};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    w.lines.clear();
    GameObject* tool = o(c.tool);
    pickUp(c.tool);
    dragTo({0, -1, 0}, 5);
    for (bool* f : flags) EXPECT_EQ(*f, f == c.flag);
    EXPECT_TRUE(w.tracedAny(std::string("^anim Pet ") + c.begin + "$"));
    // A bath tool keeps its size and angle in the hand.
    EXPECT_EQ(tool->localScale(), (Vec3{1.5f, 1.5f, 1}));
    EXPECT_NEAR(tool->eulerAngles().z, 15, 1e-3);
    if (c.shown) {
      EXPECT_TRUE(tool->findChild(c.shown)->activeSelf());
    }
    w.release();
    for (bool* f : flags) EXPECT_FALSE(*f);
    EXPECT_TRUE(w.tracedAny(std::string("^anim Pet ") + c.end + "$"));
    EXPECT_EQ(tool->localScale(), (Vec3{1.5f, 1.5f, 1}));
    if (c.shown) {
      EXPECT_FALSE(tool->findChild(c.shown)->activeSelf());
    }
    w.seconds(5);
  }
}

TEST_F(BathTest, TheShowerAndDryerSoundAndTheTowelSpreadsOnlyWhileHeld) {
  auto* shower = o("Shower")->getComponent<AudioSource>();
  auto* dryer = o("Menu/Dryer")->getComponent<AudioSource>();
  auto* towel = o("Menu/Towel")->getComponent<SpriteRenderer>();
  pickUp("Shower");
  EXPECT_TRUE(shower->isPlaying());
  EXPECT_TRUE(w.tracedAny("^anim TubWater tubWaterCome$"));
  w.release();
  EXPECT_FALSE(shower->isPlaying());
  EXPECT_TRUE(w.tracedAny("^anim TubWater tubWaterGo$"));
  pickUp("Menu/Dryer");
  EXPECT_TRUE(dryer->isPlaying());
  w.release();
  EXPECT_FALSE(dryer->isPlaying());
  pickUp("Menu/Towel");
  EXPECT_EQ(towel->sprite->id, "towel_open");
  w.release();
  EXPECT_EQ(towel->sprite->id, "towel");
}

TEST_F(BathTest, ToolsFollowTheFingerAndGlideHomeButTheShowerWaitsForItsFirstRelease) {
  // Moved by anything but the finger, the soap, towel and dryer are pulled back from the first
  // frame; the shower stays put until it has been let go once.
  for (const char* tool : {"Shower", "Menu/Soap", "Menu/Towel", "Menu/Dryer"}) o(tool)->setPosition({0, 0, 0});
  w.seconds(1.5);
  EXPECT_EQ(at("Shower"), (Vec3{0, 0, 0}));
  EXPECT_NEAR(distance(at("Menu/Soap"), {6, 3, 0}), 0, 0.01);
  EXPECT_NEAR(distance(at("Menu/Dryer"), {3, -4, 0}), 0, 0.01);

  for (auto [tool, home] : {std::pair{"Shower", Vec3{-6, 3, 0}}, std::pair{"Menu/Towel", Vec3{6, -3, 0}}}) {
    SCOPED_TRACE(tool);
    w.press(w.screenOf(at(tool) + Vec3{0.3f, 0.3f, 0}));  // off the pivot
    dragTo({-2, 1, 0});
    EXPECT_NEAR(distance(at(tool), {-2, 1, 0}), 0, 1e-3);  // the pivot jumps under the finger
    dragTo({2, -1, 0}, 4);
    EXPECT_NEAR(distance(at(tool), {2, -1, 0}), 0, 1e-3);
    w.release();
    w.step();
    EXPECT_GT(distance(at(tool), {2, -1, 0}), 0.1f);  // on its way
    w.seconds(1.5);
    EXPECT_NEAR(distance(at(tool), home), 0, 0.01);
  }
}

TEST_F(BathTest, WhileTheirMenuIsAboveElevenRestingToolsWaitTenAboveTheirPlace) {
  // Let go away from home while the menu has left: the next frame puts it 10 above its place.
  pickUp("Menu/Soap");
  dragTo({-3, -3, 0}, 3);
  o("Menu")->setPosition({0, 11.5f, 0});
  w.step();
  EXPECT_NEAR(distance(at("Menu/Soap"), {-3, -3, 0}), 0, 1e-3);  // held: the finger wins
  w.release();
  w.step();
  for (auto [tool, home] : {std::pair{"Menu/Soap", Vec3{6, 3, 0}}, std::pair{"Menu/Towel", Vec3{6, -3, 0}},
                            std::pair{"Menu/Dryer", Vec3{3, -4, 0}}}) {
    SCOPED_TRACE(tool);
    EXPECT_NEAR(distance(at(tool), home + Vec3{0, 10, 0}), 0, 1e-4);
  }
  // The shower has no such rule; once let go it simply glides home.
  pickUp("Shower");
  w.release();
  w.seconds(1.5);
  EXPECT_NEAR(distance(at("Shower"), {-6, 3, 0}), 0, 0.01);

  // At 11 the menu counts as back: the tools glide again rather than jump.
  o("Menu")->setPosition({0, 11, 0});
  w.step();
  EXPECT_GT(distance(at("Menu/Soap"), Vec3{6, 13, 0}), 0.01f);
  w.seconds(1.5);
  EXPECT_NEAR(distance(at("Menu/Soap"), {6, 3, 0}), 0, 0.01);
}

TEST_F(BathTest, AQuickSplashStillDripsFromOnePointFiveSecondsAfterThePickUpForThreeSeconds) {
  auto dripping = [&] {
    int on = 0;
    for (const char* d : {"Drip1", "Drip2", "Drip3"}) on += o("Drips")->findChild(d)->activeSelf();
    return on;
  };
  pickUp("Shower");
  w.seconds(0.3);
  w.release();
  w.seconds(1.1);  // 1.4 s after the pick-up
  EXPECT_EQ(dripping(), 0);
  w.seconds(0.2);
  EXPECT_EQ(dripping(), 3);
  w.seconds(2.8);  // 4.4 s
  EXPECT_EQ(dripping(), 3);
  w.seconds(0.2);
  EXPECT_EQ(dripping(), 0);
}

TEST_F(BathTest, BubblesComeNearTheSoapInThreeDimensionsAndTheShowerRinsesThemByXAlone) {
  pickUp("Menu/Soap");
  dragTo({0.6f, 0.6f, 0}, 10);  // 0.85 from the bubble, 1.6 from the deep one
  w.seconds(0.5);
  EXPECT_TRUE(piece<soapBubble>("Bubble")->isOn);
  EXPECT_FALSE(piece<soapBubble>("DeepBubble")->isOn);
  EXPECT_EQ(count("^audio Bubble pop$"), 1);  // once as it comes, not every frame it stays
  EXPECT_GT(count("^anim Bubble bublle$"), 20);  // asked again on every frame
  EXPECT_EQ(count("DeepBubble"), 0);
  w.release();

  // Far above, but in line: the running shower rinses it.
  pickUp("Shower");
  dragTo({0.9f, 4.5f, 0}, 10);
  EXPECT_FALSE(piece<soapBubble>("Bubble")->isOn);
  EXPECT_EQ(count("^anim Bubble bubleGo$"), 1);
  w.release();

  // A bubble that is not showing is not rinsed again.
  pickUp("Shower");
  dragTo({0, 4.5f, 0}, 10);
  w.release();
  EXPECT_EQ(count("^anim Bubble bubleGo$"), 1);
}

TEST_F(BathTest, DropsComeUnderTheShowerByXAloneAndTheDryerBlowsThemOffByYAlone) {
  // The drop is 5 deeper than the tools and 2 up; only x counts for the shower.
  pickUp("Shower");
  dragTo({-1.2f, -4, 0}, 10);
  EXPECT_FALSE(piece<waterDrop>("Drop")->isOn);
  dragTo({-0.9f, -4, 0}, 5);
  EXPECT_TRUE(piece<waterDrop>("Drop")->isOn);
  EXPECT_TRUE(w.tracedAny("^anim Drop dropCome$"));
  w.release();

  // The dryer far to the side and in front: only y counts, and it must be within 0.7.
  pickUp("Menu/Dryer");
  dragTo({-8, 0, 0}, 10);
  o("Drop")->setPosition({0, 0.75f, 5});
  w.step(3);
  EXPECT_TRUE(piece<waterDrop>("Drop")->isOn);
  o("Drop")->setPosition({0, 0.65f, 5});
  w.step();
  EXPECT_FALSE(piece<waterDrop>("Drop")->isOn);
  EXPECT_EQ(count("^anim Drop dropGo$"), 1);
  w.release();
}

TEST_F(BathTest, EveryPatchComesWhileTheShowerRunsAndOnlyAShowingPatchSqueaksWhenWiped) {
  EXPECT_FALSE(piece<waterPatch>("Patch")->isOn);
  pickUp("Shower");  // far from all of them
  w.step();
  for (const char* p : {"Patch", "DeepPatch", "FarPatch"}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(piece<waterPatch>(p)->isOn);
    EXPECT_TRUE(w.tracedAny(std::string("^anim ") + p + " waterpatchCome$"));
  }
  w.release();
  EXPECT_TRUE(piece<waterPatch>("Patch")->isOn);  // they stay after the shower

  pickUp("Menu/Towel");
  dragTo({0.5f, 0.5f, 0}, 10);  // 0.71 from the patch, 1.66 from the deep one
  w.seconds(0.5);
  EXPECT_FALSE(piece<waterPatch>("Patch")->isOn);
  EXPECT_TRUE(piece<waterPatch>("DeepPatch")->isOn);
  EXPECT_EQ(count("^audio Patch wipe$"), 1);
  EXPECT_EQ(count("^anim Patch waterpatchGo$"), 1);
  // Rubbing on over the dry patch stays silent.
  dragTo({0, 0, 0}, 10);
  dragTo({0.5f, 0.5f, 0}, 10);
  w.release();
  EXPECT_EQ(count("^audio Patch wipe$"), 1);
  EXPECT_EQ(count("^audio DeepPatch"), 0);
}

}  // namespace
}  // namespace bg::test
