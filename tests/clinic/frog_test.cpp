// Eye drops: a drop let go less than 1 unit (in x and y) from an eye adds a quarter to it, one
// near both eyes counts for both, and both eyes full heal the frog and put the dropper away.
#include <gtest/gtest.h>

#include "clinic/frog.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// The eyes sit at z = 5 so that only x and y can decide; the drop hangs 1 unit below the
// dropper's pivot.
std::string frogScene(float eyeRx) {
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "EyeL", "position": [-2, 0, 5], "components": [{"type": "SpriteRenderer", "sprite": "pic", "color": "#ffffff00"}]},
    {"name": "EyeR", "position": [)" + std::to_string(eyeRx) + R"(, 0, 5], "components": [{"type": "SpriteRenderer", "sprite": "pic", "color": "#ffffff00"}]},
    {"name": "Lip", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]},
    {"name": "Tong", "active": false},
    {"name": "Stars", "active": false},
    {"name": "Dropper", "position": [6, -3, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "unpressed"}, {"type": "BoxCollider", "size": [1, 2]},
      {"type": "frogDropper", "dropAnim": "Dropper/Drop", "eyeL": "EyeL", "eyeR": "EyeR", "lip": "Lip", "happy": "happy",
       "unpressed": "unpressed", "pressed": "pressed", "tong": "Tong", "stars": "Stars"}],
     "children": [{"name": "Drop", "position": [0, -1, 0], "components": [{"type": "Animator"}]}]}
  ]})";
}

class ClinicFrogTest : public ::testing::Test {
 protected:
  void open(float eyeRx = 2) {
    w.loadJson("frog", frogScene(eyeRx));
    w.step();
  }
  // Carries the dropper so its drop hangs at `drop`, and lets go there.
  void dropAt(Vec3 drop) {
    Vec3 pivot = drop + Vec3{0, 1, 0};
    w.pressAt(w.pos("Dropper"));
    EXPECT_EQ(sprite("Dropper"), "pressed");
    w.moveToWorld(pivot, 5);
    w.releaseAt(pivot);
    EXPECT_EQ(sprite("Dropper"), "unpressed");
  }
  float alpha(const std::string& eye) { return w.any(eye)->getComponent<SpriteRenderer>()->color.a; }
  std::string sprite(const std::string& path) { return w.any(path)->getComponent<SpriteRenderer>()->sprite->id; }
  ClinicWorld w;
};

struct DropCase {
  Vec3 drop;
  float left, right;
};

class ClinicDropReachTest : public ClinicFrogTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ClinicDropReachTest, OnlyADropLessThanOneUnitAwayInXAndYCountsAndTheDropFallsAnyway) {
  open();
  dropAt(GetParam().drop);
  EXPECT_TRUE(w.tracedAny("^anim Drop drop$"));
  EXPECT_FLOAT_EQ(alpha("EyeL"), GetParam().left);
  EXPECT_FLOAT_EQ(alpha("EyeR"), GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(ClinicDrops, ClinicDropReachTest,
                         ::testing::Values(DropCase{{-2, 0, 0}, 0.25f, 0}, DropCase{{-1.01f, 0, 0}, 0.25f, 0},
                                           DropCase{{-1, 0, 0}, 0, 0}, DropCase{{-2, -1, 0}, 0, 0},
                                           DropCase{{-2.7f, 0.7f, 0}, 0.25f, 0}, DropCase{{2.5f, -0.5f, 0}, 0, 0.25f},
                                           DropCase{{0, 0, 0}, 0, 0}));

TEST_F(ClinicFrogTest, ADropWithinOneUnitOfBothEyesCountsForBoth) {
  open(-0.8f);
  dropAt({-1.4f, 0, 0});
  EXPECT_FLOAT_EQ(alpha("EyeL"), 0.25f);
  EXPECT_FLOAT_EQ(alpha("EyeR"), 0.25f);
}

TEST_F(ClinicFrogTest, FourDropsHealAnEyeAFifthAddsNothingVisibleAndBothEyesHealTheFrog) {
  open();
  for (int k = 0; k < 5; ++k) dropAt({-2, 0, 0});
  EXPECT_GE(alpha("EyeL"), 1);
  EXPECT_FALSE(w.tracedAny("^log done$"));
  EXPECT_TRUE(w.shown("Dropper"));
  for (int k = 0; k < 3; ++k) dropAt({2, 0, 0});
  EXPECT_EQ(w.health(4), 0);
  dropAt({2, 0, 0});
  EXPECT_TRUE(w.tracedAny("^log done$"));
  EXPECT_EQ(sprite("Lip"), "happy");
  EXPECT_TRUE(w.shown("Tong"));
  EXPECT_TRUE(w.shown("Stars"));
  EXPECT_FALSE(w.shown("Dropper"));
  EXPECT_EQ(w.health(4), 1);
}

TEST_F(ClinicFrogTest, ADropperLetGoAnywhereStaysThereAndTheNextDragBringsItToTheFinger) {
  open();
  dropAt({4, 2, 0});
  w.step(20);
  EXPECT_EQ(w.pos("Dropper"), (Vec3{4, 3, 0}));
  w.pressAt({4.3f, 3.5f, 0});
  w.moveToWorld({0, 1, 0});
  EXPECT_NEAR(w.pos("Dropper").x, 0, 1e-4);
  EXPECT_NEAR(w.pos("Dropper").y, 1, 1e-4);
}

}  // namespace
}  // namespace bg::test
