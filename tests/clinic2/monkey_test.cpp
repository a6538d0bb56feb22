// The monkey's ear: the otoscope opens the inside view once it nears the ear, whatever its depth;
// a drop counts where it has got to half a second after the release; two drops burst a germ and
// four burst germs heal the monkey.
#include <gtest/gtest.h>

#include "clinic/monkManager.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// Builds a small ear scene as JSON text, plays it with a simulated pointer, and then checks
// component fields, which objects are shown, and the recorded trace. The entry built here is one
// of the six in the germ row that monkeyScene places under the ear; the Clinic2Monkey fixture
// loads that scene anew for each test. Mask, Dropper and Ear start inactive, so a test that needs
// them calls zoomIn first, which carries the otoscope to the ear. After that, damage reaches a
// germ either through a real drop (dropOn) or by calling GetDropped directly.
std::string germ(int i, float x, float y) {
  return R"({"name": "G)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(, 0], "components": [{"type": "monkGerm"}, {"type": "Animator", "states": {"blast": {"length": 0.5}}}]})";
}

// Germs in a row 3 units apart at y = -2; the dropper's drop falls 1 unit in 0.3 s.
std::string monkeyScene() {
  // Germs 1 to 6 land at x = -6, -3, 0, 3, 6 and 9. The comma goes before every entry but the
  // first, which keeps the JSON array valid.
  std::string germs;
  for (int i = 1; i <= 6; ++i) germs += (i > 1 ? "," : "") + germ(i, -9 + 3.0f * i, -2);
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Manager", "components": [{"type": "monkManager", "monkAnim": "Monkey", "mask": "Mask", "dropper": "Dropper", "otos": "Otos", "ear": "Ear"}]},
    {"name": "Monkey", "components": [{"type": "Animator", "states": {"end_scene": {"length": 1}}}]},
    {"name": "Pain"},
    {"name": "Otos", "position": [-6, -4, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1]},
      {"type": "monkOtos", "earInside": "Ear", "mask": "Mask", "pain": "Pain", "dropper": "Dropper", "germs": "Ear/Germs"}]},
    {"name": "Ear", "active": false, "children": [{"name": "Germs", "children": [)" + germs + R"(]}]},
    {"name": "Mask", "active": false},
    {"name": "Dropper", "active": false, "position": [-8, 3, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "unpressed"},
      {"type": "BoxCollider", "size": [1, 1]},
      {"type": "monkDropper", "dropAnim": "Dropper/Drop", "unpressed": "unpressed", "pressed": "pressed",
       "germPoses": ["Ear/Germs/G1", "Ear/Germs/G2", "Ear/Germs/G3", "Ear/Germs/G4", "Ear/Germs/G5", "Ear/Germs/G6"]}],
     "children": [{"name": "Drop", "components": [{"type": "Animator", "states": {"dropMonk": {"length": 1, "tracks": [
       {"property": "position", "path": "", "keys": [[0, [0, 0, 0]], [0.3, [0, -1, 0]], [1, [0, -1, 0]]]}]}}}]}]}
  ]})";
}

class Clinic2Monkey : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("monkey", monkeyScene());
    w.step();
  }
  monkGerm& germ(int i) { return w.comp<monkGerm>("Ear/Germs/G" + std::to_string(i)); }
  // Drags the otoscope from wherever it stands to the ear. ASSERT_TRUE needs a function that
  // returns void and leaves only this helper, so the calling test runs on after a failure here.
  void zoomIn() {
    w.dragWorld(w.pos("Otos"), {3.93f, 0.96f, 0}, 8);
    w.step();
    ASSERT_TRUE(w.comp<monkOtos>("Otos").zoom);
  }
  // Lets the dropper go with its drop falling onto germ i (the drop lands 1 unit below it).
  void dropOn(int i) {
    // For germ 3 at (0, -2) the dropper is let go at (0, -1), and the drop then sinks to (0, -2).
    // The 0.6 s wait covers the half second after which the drop counts.
    Vec3 g = w.pos("Ear/Germs/G" + std::to_string(i));
    w.dragWorld(w.pos("Dropper"), g + Vec3{0, 1, 0}, 4);
    w.seconds(0.6);
  }
  Clinic2World w;
};

struct EarCase {
  Vec3 at;
  bool opens;
};

// Places the otoscope directly instead of dragging it, so a case can give it a depth that a
// pointer drag would not.
class Clinic2OtoscopeReach : public Clinic2Monkey, public ::testing::WithParamInterface<EarCase> {};

TEST_P(Clinic2OtoscopeReach, OpensTheInsideViewNearTheEarAtAnyDepth) {
  w.obj("Otos").setPosition(GetParam().at);
  w.step();
  EXPECT_EQ(w.comp<monkOtos>("Otos").zoom, GetParam().opens);
  EXPECT_EQ(w.shown("Ear"), GetParam().opens);
  EXPECT_EQ(w.shown("Mask"), GetParam().opens);
  EXPECT_EQ(w.shown("Dropper"), GetParam().opens);
  EXPECT_EQ(w.shown("Pain"), !GetParam().opens);
}

// The cases bracket the reach around (3.93, 0.96): offsets of 0.37 in x and 0.36 in y open the
// view, while 0.57 and 0.54 do not. Depths of 6 and -4 on opening cases show that z plays no part.
INSTANTIATE_TEST_SUITE_P(Depths, Clinic2OtoscopeReach,
                         ::testing::Values(EarCase{{3.93f, 0.96f, 0}, true}, EarCase{{4.3f, 0.96f, 6}, true},
                                           EarCase{{3.93f, 0.6f, -4}, true}, EarCase{{4.5f, 0.96f, 0}, false},
                                           EarCase{{3.93f, 1.5f, 2}, false}));

TEST_F(Clinic2Monkey, TheOtoscopeFollowsOnTheAnimalsPlaneAndTheWindowHangsUpAndLeftOfIt) {
  zoomIn();
  EXPECT_NEAR(w.pos("Otos").z, 0, 1e-4);
  w.dragWorld(w.pos("Otos"), {-2, -1, 0}, 6);
  // With the otoscope at (-2, -1) the window stands at (-3.6, 0.6), which is 1.6 to the left and
  // 1.6 up.
  Vec3 window = w.pos("Mask");
  EXPECT_NEAR(window.x, -3.6f, 1e-3);
  EXPECT_NEAR(window.y, 0.6f, 1e-3);
  // Away from the ear again the inside view stays.
  w.step(3);
  EXPECT_TRUE(w.shown("Ear"));
  EXPECT_FALSE(w.shown("Pain"));
}

TEST_F(Clinic2Monkey, TheDropperSqueezesWhilePressedAndTheDropFallsOnRelease) {
  zoomIn();
  auto sprite = [&] { return w.comp<SpriteRenderer>("Dropper").sprite->id; };
  w.pressAt(w.pos("Dropper"));
  EXPECT_EQ(sprite(), "pressed");
  w.releaseAt(w.pos("Dropper"));
  EXPECT_EQ(sprite(), "unpressed");
  EXPECT_EQ(w.state("Dropper/Drop"), "dropMonk");
}

TEST_F(Clinic2Monkey, TheDropCountsWhereItHasBeenCarriedHalfASecondAfterTheRelease) {
  zoomIn();
  Vec3 over1 = w.pos("Ear/Germs/G1") + Vec3{0, 1, 0};
  Vec3 over2 = w.pos("Ear/Germs/G2") + Vec3{0, 1, 0};
  w.dragWorld(w.pos("Dropper"), over1, 4);
  // Caught again at once and carried over the next germ while the drop still falls.
  w.pressAt(over1);
  w.moveToWorld(over2, 6);
  // The drop is let go above G1 at x = -6, but when it counts, the dropper hangs above G2 at x =
  // -3. G1 therefore keeps its full life of 2 and G2 loses one.
  w.seconds(0.5);
  EXPECT_EQ(germ(1).life, 2);
  EXPECT_EQ(germ(2).life, 1);
  w.releaseAt(over2);
}

TEST_F(Clinic2Monkey, TwoDropsBurstAGermAndTheThirdDoesNothing) {
  zoomIn();
  dropOn(3);
  EXPECT_EQ(germ(3).life, 1);
  EXPECT_EQ(w.count("^anim G3 blast$"), 0u);
  dropOn(3);
  EXPECT_EQ(w.count("^anim G3 blast$"), 1u);
  EXPECT_EQ(w.comp<monkManager>("Manager").gems, 3);
  // Life runs 2, 1, 0, -1: a third drop still lowers it, but the burst belongs to the step that
  // reaches 0. The blast is not played again and gems stays at 3, so one germ cannot count twice
  // towards healing.
  dropOn(3);
  EXPECT_EQ(germ(3).life, -1);
  EXPECT_EQ(w.count("^anim G3 blast$"), 1u);
  EXPECT_EQ(w.comp<monkManager>("Manager").gems, 3);
}

TEST_F(Clinic2Monkey, FourBurstGermsHealTheMonkeyWhileTwoAreLeft) {
  zoomIn();
  // GetDropped is called directly to leave the dropper's timing out of this test. Three burst
  // germs must not heal yet; germ 6 is the fourth, and the germs skipped here, 3 and 5, are the
  // two left over.
  for (int i : {1, 2, 4}) {
    germ(i).GetDropped();
    germ(i).GetDropped();
  }
  EXPECT_EQ(w.health(8), 0);
  EXPECT_TRUE(w.shown("Mask"));
  germ(6).GetDropped();
  germ(6).GetDropped();
  EXPECT_EQ(w.health(8), 1);
  EXPECT_EQ(w.state("Monkey"), "end_scene");
  for (const char* hidden : {"Mask", "Dropper", "Otos", "Ear"}) EXPECT_FALSE(w.shown(hidden)) << hidden;
  EXPECT_EQ(germ(5).life, 2);
}

}  // namespace
}  // namespace bg::test
