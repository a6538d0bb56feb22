// The waiting room: moods from the health table, the clinic music made once per visit of the
// clinic, the tap-versus-scroll rule, the camera's intro pan and scroll limits, the back key.
#include <gtest/gtest.h>

#include "clinic/waitingRoom.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// An empty `level` makes a seat without a treatment. Both animals share the id 7, which the tap
// tests look for in the log.
std::string animal(const std::string& name, double x, const std::string& level) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
    {"type": "BoxCollider", "size": [2, 2]}, {"type": "Animator"},
    {"type": "mainDrItem", "id": 7, "levelName": ")" + level + R"("}]})";
}

// Twelve places: the first animal has a treatment scene, the one at index 11 has none.
std::string room() {
  return R"({"objects": [
    {"name": "Main Camera", "position": [14, 0, -10], "components": [{"type": "Camera"}, {"type": "mainCamScroll"}]},
    {"name": "Manager", "components": [
      {"type": "drManager", "musicPrefab": "music", "title": "Manager",
       "animalAnims": ["A0", "", "", "", "", "", "", "", "", "", "", "A11"]},
      {"type": "AudioSource", "clip": "title"}]},
    )" + animal("A0", -3, "two") + "," + animal("A11", 3, "") + "]}";
}

class ClinicWaitingRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template is called "m" while the tests look for "music", so the object must be given
    // that name when it is made. Its dontdes component is there to keep it alive across scene
    // loads.
    w.assets.addTemplate("music", nlohmann::json::parse(R"({"name": "m", "components": [
      {"type": "dontdes"}, {"type": "AudioSource", "clip": "tune", "loop": true, "playOnAwake": true}]})"));
    w.assets.addScene("clinic", nlohmann::json::parse(room()));
    w.assets.addScene("two", nlohmann::json::parse(R"({"objects": [{"name": "Nothing"}]})"));
    w.assets.addScene("home", nlohmann::json::parse(R"({"objects": [{"name": "Nothing"}]})"));
  }
  void enter() {
    w.load("clinic");
    w.step();
  }
  // Past the intro pan, so the camera holds still at x <= 0.
  void enterAndSettle() {
    enter();
    // The pan covers 14 units at 8 units a second, which takes 1.75 seconds, so 2 seconds are
    // enough.
    w.seconds(2);
  }
  Vec3 camera() { return w.pos("Main Camera"); }
  ClinicWorld w;
};

TEST_F(ClinicWaitingRoomTest, FirstEntryIsSadWithMusicAndTitleOnceAndReentryShowsTheHealedAnimalHappy) {
  enter();
  EXPECT_TRUE(w.tracedAny("^anim A0 sad$"));
  EXPECT_TRUE(w.tracedAny("^anim A11 sad$"));
  ASSERT_NE(w->findObject("music"), nullptr);
  EXPECT_TRUE(drManager::hasMusic);
  EXPECT_EQ(w.traced("^audio Manager title$").size(), 1u);
  EXPECT_EQ(w.traced("^audio .* tune$").size(), 1u);

  // Every treatment has been done; none of them writes index 11.
  drManager::drAnimalHelth.fill(1);
  drManager::drAnimalHelth[11] = 0;
  // Dropping the lines of the first visit lets the check for no title or tune below speak for the
  // second visit alone.
  w.lines.clear();
  w->loadScene("two");
  w.step();
  w->loadScene("clinic");
  w.step(2);
  EXPECT_TRUE(w.tracedAny("^anim A0 happy$"));
  EXPECT_TRUE(w.tracedAny("^anim A11 sad$"));
  EXPECT_FALSE(w.tracedAny("title|tune"));
  int musicObjects = 0;
  // Counting the roots shows a second music object even if it never made a sound, which the trace
  // could not.
  for (GameObject* r : w->roots()) musicObjects += r->name == "music";
  EXPECT_EQ(musicObjects, 1);
}

TEST_F(ClinicWaitingRoomTest, BackKeyEndsTheMusicAndGoesHomeAndTheNextVisitStartsItAgain) {
  enter();
  w.back();
  w.step();
  EXPECT_EQ(w->sceneName(), "home");
  EXPECT_EQ(w->findObject("music"), nullptr);
  EXPECT_FALSE(drManager::hasMusic);
  w.lines.clear();
  w->loadScene("clinic");
  w.step(2);
  EXPECT_NE(w->findObject("music"), nullptr);
  EXPECT_EQ(w.traced("^audio Manager title$").size(), 1u);
}

// The finger's movement in pixels between press and release, and whether it should still count as
// a tap.
struct TapCase {
  float dx, dy;
  bool loads;
};

class ClinicTapRuleTest : public ClinicWaitingRoomTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ClinicTapRuleTest, OnlySidewaysMovementOfFivePixelsOrMoreIsAScroll) {
  enterAndSettle();
  // The screen point depends on where the camera is, so it may be taken only after the pan has
  // ended.
  Vec2 p = w.screenOf(w.pos("A0"));
  w.press(p);
  w.moveTo({p.x + GetParam().dx, p.y + GetParam().dy});
  w.release();
  EXPECT_EQ(w.tracedAny("^log OnMouseUp 7$"), GetParam().loads);
  EXPECT_EQ(w.tracedAny("^anim A0 sad_touch$"), GetParam().loads);
  // The scene changes about 1 second after the tap. The checks at 0.9 and 1.1 seconds bracket that
  // delay, so the touch animation has time to show.
  w.seconds(0.9);
  EXPECT_EQ(w->sceneName(), "clinic");
  w.seconds(0.2);
  EXPECT_EQ(w->sceneName(), GetParam().loads ? "two" : "clinic");
}

// 4 and 5 pixels lie on either side of the limit in both directions, and {4, 40} shows that
// vertical movement is ignored.
INSTANTIATE_TEST_SUITE_P(ClinicTaps, ClinicTapRuleTest,
                         ::testing::Values(TapCase{0, 0, true}, TapCase{4, 0, true}, TapCase{-4, 0, true}, TapCase{4, 40, true},
                                           TapCase{5, 0, false}, TapCase{-5, 0, false}));

TEST_F(ClinicWaitingRoomTest, TheSeatWithoutATreatmentOnlySaysSoon) {
  enterAndSettle();
  Vec2 p = w.screenOf(w.pos("A11"));
  w.tap(p);
  EXPECT_TRUE(w.tracedAny("^log SOON!$"));
  EXPECT_TRUE(w.tracedAny("^anim A11 sad_touch$"));
  // Twice the delay of a real scene change, so a late load would be noticed.
  w.seconds(2);
  EXPECT_EQ(w->sceneName(), "clinic");
}

TEST_F(ClinicWaitingRoomTest, IntroPanSlidesLeftAtEightUnitsASecondAndStopsAtZeroOrJustBelow) {
  enter();
  float x0 = camera().x;
  w.step();
  EXPECT_NEAR(x0 - camera().x, 8 * w.dt, 1e-4);
  w.seconds(2.5);
  EXPECT_LE(camera().x, 0);
  // The pan ends on the first frame at or below 0, so it can overshoot by less than one frame's
  // move, 8 / 60 or about 0.13 units.
  EXPECT_GT(camera().x, -8 * w.dt);
  EXPECT_TRUE(w.comp<mainCamScroll>("Main Camera").started);
}

TEST_F(ClinicWaitingRoomTest, AFingerHeldDuringThePanHoldsTheCameraUntilItLifts) {
  enter();
  w.press({960, 540});
  // Read after the press, because the camera may still have moved before the finger was down.
  float held = camera().x;
  w.step(10);
  EXPECT_NEAR(camera().x, held, 1e-4);
  w.release();
  w.step();
  EXPECT_LT(camera().x, held);
}

TEST_F(ClinicWaitingRoomTest, DragScrollKeepsThePointUnderTheFingerAndStopsAtBothEnds) {
  enterAndSettle();
  float x0 = camera().x;
  w.press({1800, 300});
  w.moveTo({1500, 200}, 5);
  // The world point first pressed stays under the finger: 300 pixels is 3 units.
  EXPECT_NEAR(camera().x, x0 + 3, 1e-3);
  EXPECT_EQ(camera().y, 0);
  EXPECT_EQ(camera().z, -10);
  // 4800 pixels left of the press would be 48 units, so the camera is held at its right limit of
  // 14. The finger also moves in y, which must leave the camera's y alone.
  w.moveTo({-3000, 900}, 10);
  EXPECT_FLOAT_EQ(camera().x, 14);
  EXPECT_EQ(camera().y, 0);
  EXPECT_EQ(camera().z, -10);
  w.release();
  w.press({100, 540});
  w.moveTo({4000, 540}, 10);
  // A drag stops at exactly 0, unlike the intro pan, which may end slightly below.
  EXPECT_FLOAT_EQ(camera().x, 0);
  w.release();
  w.step(5);
  EXPECT_FLOAT_EQ(camera().x, 0);  // no inertia
}

}  // namespace
}  // namespace bg::test
