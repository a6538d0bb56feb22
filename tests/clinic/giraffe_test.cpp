// Bones: hidden until the scan ends; a held bone turns toward 0 degrees by frame time x 1.7 of
// the way each frame, the long way round from above 180; below 4 it is straight; eight heal.
#include <gtest/gtest.h>

#include "clinic/giraffe.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// Builds a scene with a single bone at (1, 1) turned by `angle`. Bones starts inactive and the
// scan clip fires EndAnim at 1 second, so a test must let the scan run before the bone can be
// held.
std::string giraffeScene(float angle) {
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Giraffe", "components": [{"type": "Animator", "enabled": false}]},
    {"name": "Voice2", "active": false},
    {"name": "Sfx", "components": [{"type": "AudioSource", "clip": "beep"}]},
    {"name": "Scanner", "components": [
      {"type": "AudioSource", "clip": "tune"},
      {"type": "GirrafScanner", "bones": "Bones", "giraffe": "Giraffe", "voice2": "Voice2"},
      {"type": "Animator", "defaultState": "scan", "states": {"scan": {"length": 1, "events": [[0.2, "PlaySfx"], [1, "EndAnim"]]}}}]},
    {"name": "Bones", "active": false, "children": [
      {"name": "Bone", "position": [1, 1, 0], "rotation": [0, 0, )" + std::to_string(angle) + R"(], "components": [
        {"type": "BoxCollider", "size": [1, 1]}, {"type": "GiraffBone", "trueBone": "Bones/TrueBone", "sfx": "Sfx"}]},
      {"name": "TrueBone", "active": false, "position": [1, 1, 0]}]}
  ]})";
}

class ClinicGiraffeTest : public ::testing::Test {
 protected:
  void open(float angle) {
    w.loadJson("giraffe", giraffeScene(angle));
    w.step();
  }
  void scan() {
    // 1.1 seconds passes the EndAnim event at 1 second. A failed ASSERT here leaves only this
    // helper, so the calling test still runs on.
    w.seconds(1.1);
    ASSERT_TRUE(w.shown("Bones"));
  }
  GiraffBone& bone() { return *w.any("Bones/Bone")->getComponent<GiraffBone>(); }
  float angle() { return w.any("Bones/Bone")->eulerAngles().z; }
  void hold() { w.pressAt({1, 1, 0}); }
  ClinicWorld w;
};

TEST_F(ClinicGiraffeTest, TheBonesStayHiddenAndUntouchableUntilTheScanEnds) {
  open(30);
  w.seconds(0.5);
  EXPECT_TRUE(w.tracedAny("^audio Scanner tune$"));
  EXPECT_FALSE(w.shown("Bones"));
  w.tap(w.screenOf({1, 1, 0}));
  EXPECT_FALSE(w.tracedAny("OnMouseDown"));
  w.seconds(0.6);
  EXPECT_TRUE(w.shown("Bones"));
  EXPECT_TRUE(w.shown("Voice2"));
  hold();
  EXPECT_TRUE(w.tracedAny("^log OnMouseDown$"));
  EXPECT_TRUE(bone().canFix);
}

TEST_F(ClinicGiraffeTest, EachHeldFrameTurnsTheBoneTheSameShareOfTheWayToZero) {
  open(40);
  scan();
  hold();  // the press frame already turns it once
  // With a frame of 1/60 second k is about 0.028. The share is taken from the angle that is left,
  // so 40 becomes about 38.87 and then 37.77.
  float k = w.dt * 1.7f;
  EXPECT_NEAR(angle(), 40 * (1 - k), 1e-3);
  w.step();
  EXPECT_NEAR(angle(), 40 * (1 - k) * (1 - k), 1e-3);
}

TEST_F(ClinicGiraffeTest, ABoneAtThreeDegreesWaitsForTheFingerThenIsStraightOnTheFirstFrame) {
  open(3);
  scan();
  // 3 degrees is already below the limit of 4, yet these frames change nothing, because a bone is
  // only checked while it is held.
  w.step(20);
  EXPECT_FALSE(bone().done);
  EXPECT_NEAR(angle(), 3, 1e-4);
  hold();
  EXPECT_TRUE(bone().done);
  EXPECT_TRUE(w.shown("Bones/TrueBone"));
  EXPECT_FALSE(w.any("Bones/Bone")->activeSelf());
  EXPECT_TRUE(w.tracedAny("^audio Sfx beep$"));
  EXPECT_EQ(w.comp<GirrafScanner>("Scanner").bonesDone, 1);
}

TEST_F(ClinicGiraffeTest, ABoneReportedAt340DegreesTurnsTheLongWayThrough180) {
  open(-20);
  scan();
  EXPECT_NEAR(angle(), 340, 1e-3);
  hold();
  bool passed180 = false;
  float last = 360;
  // Each reading must be lower than the last, so a turn up through 360 would fail. Near 180 one
  // frame turns about 5 degrees, too little to jump over the window from 150 to 181.
  for (int f = 0; f < 600 && !bone().done; ++f) {
    float a = angle();
    EXPECT_LT(a, last);
    passed180 = passed180 || (a < 181 && a > 150);
    last = a;
    w.step();
  }
  EXPECT_TRUE(bone().done);
  EXPECT_TRUE(passed180);
}

TEST_F(ClinicGiraffeTest, ASlowFrameStraightensAHeldBoneAtOnce) {
  open(60);
  scan();
  // 0.6 x 1.7 = 1.02 is more than the whole way, so the press frame alone finishes the turn. It is
  // set after the scan, which keeps its normal frames.
  w.dt = 0.6f;
  hold();
  EXPECT_TRUE(bone().done);
}

TEST_F(ClinicGiraffeTest, ABoneLetGoBeforeItIsStraightKeepsItsAngleAndCanBeHeldAgain) {
  open(50);
  scan();
  hold();
  // With the press frame this brings 50 down to roughly 36, well above the limit of 4.
  w.step(10);
  w.release();
  float kept = angle();
  EXPECT_GT(kept, 4);
  EXPECT_FALSE(bone().canFix);
  w.step(30);
  EXPECT_FLOAT_EQ(angle(), kept);
  hold();
  w.seconds(3);
  EXPECT_TRUE(bone().done);
}

TEST_F(ClinicGiraffeTest, TheEighthStraightBoneBringsTheGiraffeToLife) {
  open(30);
  scan();
  auto& scanner = w.comp<GirrafScanner>("Scanner");
  // The scene has only one bone, so the count is fed by calling GetBone directly.
  for (int k = 0; k < 7; ++k) scanner.GetBone();
  EXPECT_FALSE(w.any("Giraffe")->getComponent<Animator>()->enabled());
  EXPECT_EQ(w.health(5), 0);
  scanner.GetBone();
  EXPECT_TRUE(w.any("Giraffe")->getComponent<Animator>()->enabled());
  EXPECT_FALSE(w.shown("Bones"));
  EXPECT_FALSE(w.shown("Scanner"));
  EXPECT_EQ(w.health(5), 1);
}

}  // namespace
}  // namespace bg::test
