// Bandages: stick within 0.5 of their own wound for good, glide back otherwise; the fifth makes
// the cow moo and writes its health entry.
#include <gtest/gtest.h>

#include "clinic/cow.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// Bandage i lies at x = -6 + 3i, y -4, with its wound straight above at y 2: bandage 3 is at x 3.
// The text opens with a comma because it is appended to a list that already has entries.
std::string bandage(int i) {
  std::string n = std::to_string(i);
  std::string x = std::to_string(-6 + 3 * i);
  return R"(,{"name": "Band)" + n + R"(", "position": [)" + x + R"(, -4, 0], "components": [
    {"type": "BoxCollider", "size": [1.5, 0.6]},
    {"type": "bandageDrag", "targetPos": [)" + x + R"(, 2, 0], "dragScale": [1.3, 1.3, 1], "dragRotation": 20, "effect": "shine"}]})";
}

std::string cowScene() {
  std::string s = std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Manager", "components": [{"type": "bandageManager", "cowAnim": "Cow"}]},
    {"name": "Cow", "components": [{"type": "Animator"}]})";
  for (int i = 0; i < 5; ++i) s += bandage(i);
  return s + "]}";
}

class ClinicCowTest : public ::testing::Test {
 protected:
  // The effect template is registered before the scene that names it, and one step lets the
  // bandages record their resting places.
  void SetUp() override {
    w.assets.addTemplate("shine", nlohmann::json::parse(R"({"name": "shine"})"));
    w.loadJson("cow", cowScene());
    w.step();
  }
  // Drags bandage i from where it lies to `to` and lets go there.
  void dropBand(int i, Vec3 to) { w.dragWorld(w.pos("Band" + std::to_string(i)), to); }
  // Must match the targetPos written by bandage().
  Vec3 wound(int i) { return {-6.f + 3 * i, 2, 0}; }
  // Each bandage that sticks leaves one copy of the effect among the root objects, so the count
  // shows how often sticking happened.
  int effects() {
    int n = 0;
    for (GameObject* r : w->roots()) n += r->name == "shine(Clone)";
    return n;
  }
  ClinicWorld w;
};

TEST_F(ClinicCowTest, ABandageJustInsideHalfAUnitSticksExactlyOnItsWoundAtItsHeldScaleAndAngle) {
  dropBand(0, wound(0) + Vec3{0.49f, 0, 0});
  GameObject& b = w.obj("Band0");
  EXPECT_EQ(b.position(), wound(0));
  EXPECT_EQ(b.localScale(), (Vec3{1.3f, 1.3f, 1}));
  EXPECT_NEAR(b.eulerAngles().z, 20, 1e-3);
  EXPECT_TRUE(w.comp<bandageDrag>("Band0").done);
  EXPECT_FALSE(w.comp<bandageDrag>("Band0").canLerp);
  EXPECT_EQ(effects(), 1);
  EXPECT_EQ(w.comp<bandageManager>("Manager").remainingBand, 4);
  // Thirty more frames would show any pull toward home that was left on.
  w.step(30);
  EXPECT_EQ(b.position(), wound(0));
}

TEST_F(ClinicCowTest, ABandageHalfAUnitAwayGlidesBackAtItsRestingScaleAndLevel) {
  Vec3 rest = w.pos("Band0");
  // Exactly 0.5 away is already a miss, while 0.49 in the test above sticks.
  dropBand(0, wound(0) + Vec3{0, -0.5f, 0});
  GameObject& b = w.obj("Band0");
  EXPECT_FALSE(w.comp<bandageDrag>("Band0").done);
  EXPECT_EQ(b.localScale(), (Vec3{1, 1, 1}));
  EXPECT_NEAR(b.eulerAngles().z, 0, 1e-4);
  EXPECT_EQ(effects(), 0);
  // The way home is 5.5 long and shrinks by a tenth a frame, so after 80 frames about 0.001 is
  // left, well under the tolerance.
  w.step(80);
  EXPECT_NEAR(distance(b.position(), rest), 0, 0.01);
  EXPECT_EQ(w.comp<bandageManager>("Manager").remainingBand, 5);
}

TEST_F(ClinicCowTest, AnotherBandagesWoundIsAMiss) {
  // Wounds are 3 apart, so bandage 1 is far outside its own half unit although it lies exactly on
  // a wound.
  dropBand(1, wound(0));
  EXPECT_FALSE(w.comp<bandageDrag>("Band1").done);
  EXPECT_EQ(w.comp<bandageManager>("Manager").remainingBand, 5);
}

TEST_F(ClinicCowTest, AStuckBandageIgnoresTapsAndDragsAndCountsOnce) {
  dropBand(0, wound(0));
  // Both a tap and a full drag are tried, since either could pick the bandage up and count it a
  // second time.
  w.tap(w.screenOf(wound(0)));
  w.dragWorld(wound(0), {3, -3, 0});
  EXPECT_EQ(w.pos("Band0"), wound(0));
  EXPECT_EQ(effects(), 1);
  EXPECT_EQ(w.comp<bandageManager>("Manager").remainingBand, 4);
}

TEST_F(ClinicCowTest, TheCowMoosHealedExactlyWhenTheFifthDifferentBandageSticks) {
  for (int i = 0; i < 4; ++i) dropBand(i, wound(i));
  // Only one bandage remains at this point, so a repeat that counted would heal the cow here, one
  // too early.
  dropBand(0, wound(0));  // once more: already stuck
  EXPECT_EQ(w.health(1), 0);
  EXPECT_FALSE(w.tracedAny("^anim Cow cow_moo$"));
  dropBand(4, wound(4));
  EXPECT_EQ(w.health(1), 1);
  // The count also rules out a second moo.
  EXPECT_EQ(w.traced("^anim Cow cow_moo$").size(), 1u);
}

}  // namespace
}  // namespace bg::test
