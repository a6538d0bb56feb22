// The tiger: the toothpick glides in by itself; each germ and each foam bubble counts once; the
// sixth germ brings the toothbrush and the foam, and 0.8 s after the 27th bubble the tiger is
// healthy.
#include <gtest/gtest.h>

#include "clinic/tigerToothpick.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// Builds the tiger's mouth with six germs and 27 foam bubbles and checks both stages of its
// cleaning. The toothpick's collider component counts germs and at the sixth shows the brush and
// the foam; the brush's component then counts bubbles and at the last one sends them off and,
// after a delay, ends the treatment. Brush and foam start inactive, so tests of the second stage
// run pickAll first. Both tools share one movement component, which glides them in and handles
// dragging.
std::string tigerScene() {
  std::string germs, bubbles;
  for (int i = 1; i <= 6; ++i)
    germs += std::string(i > 1 ? "," : "") + R"({"name": "G)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-7.5 + 3 * (i - 1)) +
             R"(, 1, 0], "components": [{"type": "CircleCollider", "radius": 0.3}, {"type": "Animator", "states": {"blast": {"length": 0.3}}}]})";
  for (int i = 1; i <= 27; ++i)
    bubbles += std::string(i > 1 ? "," : "") + R"({"name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-9 + 0.7f * (i - 1)) +
               R"(, 4, 0], "components": [{"type": "BoxCollider", "size": [0.3, 0.3]}, {"type": "Animator", "states": {"come": {"length": 0.2}, "go": {"length": 0.2}}}]})";
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Tiger", "components": [{"type": "Animator", "states": {"tiger_end": {"length": 1}}}]},
    {"name": "Germs", "children": [)" + germs + R"(]},
    {"name": "Stone", "position": [0, -1, 0], "components": [{"type": "CircleCollider", "radius": 0.3}]},
    {"name": "Bubbles", "active": false, "children": [)" + bubbles + R"(]},
    {"name": "Pick", "position": [-9, -4, 0], "components": [
      {"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": true},
      {"type": "tigerToothpick", "targetPos": [-6, -4, 0], "dragScale": [1.2, 1.2, 1], "dragRotation": 20},
      {"type": "tigerToothpickCollider", "brush": "Brush", "bubbles": "Bubbles"}]},
    {"name": "Brush", "active": false, "position": [9, -4, 0], "components": [
      {"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": true},
      {"type": "tigerToothpick", "targetPos": [6, -4, 0], "dragScale": [1, 1, 1]},
      {"type": "tigerBrushCollider", "bubbles": "Bubbles", "toothPick": "Pick", "toothBrush": "Brush", "tigerAnim": "Tiger"}]}
  ]})";
}

// Starts each test with a fresh scene, since germs and tools lose their colliders for good as the
// treatment goes on.
class Clinic2Tiger : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("tiger", tigerScene());
    w.step();
  }
  Vec3 germ(int i) { return w.pos("Germs/G" + std::to_string(i)); }
  Vec3 bubble(int i) { return w.pos("Bubbles/B" + std::to_string(i)); }
  void pickAll() {
    for (int i = 1; i <= 6; ++i) w.touch("Pick", germ(i));
  }
  Clinic2World w;
};

TEST_F(Clinic2Tiger, TheToothpickGlidesToItsWaitingPlaceBeforeAnyTouch) {
  w.seconds(1);
  EXPECT_NEAR(w.pos("Pick").x, -6, 0.01);
  w.pressAt(w.pos("Pick"));
  // Picking the toothpick up gives it the turn and size set in the scene; letting go anywhere
  // takes the size back and sends it to its waiting place.
  EXPECT_NEAR(w.obj("Pick").eulerAngles().z, 20, 1e-3);
  EXPECT_EQ(w.obj("Pick").localScale(), (Vec3{1.2f, 1.2f, 1}));
  w.moveToWorld({0, -2, 0}, 4);
  w.releaseAt({0, -2, 0});
  EXPECT_EQ(w.obj("Pick").localScale(), (Vec3{1, 1, 1}));
  w.seconds(1);
  EXPECT_NEAR(w.pos("Pick").x, -6, 0.01);
}

TEST_F(Clinic2Tiger, AGermTouchedTwiceCountsOnceAndThingsThatCannotBurstDoNotCount) {
  w.touch("Pick", germ(1));
  w.touch("Pick", germ(1));
  // Stone has a circle like a germ but no Animator, so it has nothing to burst with and is not
  // counted.
  w.touch("Pick", w.pos("Stone"));
  EXPECT_EQ(w.comp<tigerToothpickCollider>("Pick").germs, 1);
  EXPECT_EQ(w.count("^anim G1 blast$"), 1u);
  // The burst germ's collider is removed, not just switched off, which leaves nothing for a second
  // touch to meet.
  EXPECT_EQ(w.obj("Germs/G1").getComponent<CircleCollider>(), nullptr);
}

TEST_F(Clinic2Tiger, TheFifthGermOnlyBurstsAndTheSixthBringsTheBrushAndTheFoam) {
  for (int i = 1; i <= 5; ++i) w.touch("Pick", germ(i));
  EXPECT_FALSE(w.shown("Brush"));
  EXPECT_FALSE(w.shown("Bubbles"));
  w.touch("Pick", germ(6));
  EXPECT_TRUE(w.shown("Brush"));
  EXPECT_TRUE(w.shown("Bubbles"));
  // The toothpick loses its box along with the last germ, so it can no longer touch the foam that
  // has just appeared.
  EXPECT_EQ(w.obj("Pick").getComponent<BoxCollider>(), nullptr);
  w.seconds(1);
  EXPECT_NEAR(w.pos("Brush").x, 6, 0.01);  // the brush glides in like the toothpick
}

TEST_F(Clinic2Tiger, BubblesCountOnceAndTheLastSendsThemAllAwayAndHealsTheTiger) {
  pickAll();
  w.touch("Brush", bubble(1));
  w.touch("Brush", bubble(1));
  EXPECT_EQ(w.comp<tigerBrushCollider>("Brush").count, 1);
  EXPECT_TRUE(w.tracedAny("^log 1$"));
  for (int i = 2; i <= 26; ++i) w.touch("Brush", bubble(i));
  // No bubble may leave early: after 26 touches the trace holds no "go" at all, and a counted
  // bubble such as B5 is still in its "come" state.
  EXPECT_EQ(w.count(" go$"), 0u);
  EXPECT_EQ(w.state("Bubbles/B5"), "come");
  w.touch("Brush", bubble(27));
  EXPECT_TRUE(w.tracedAny("^log 27$"));
  // The last touch sends off all 27 together, including those counted long before.
  EXPECT_EQ(w.count("^anim B[0-9]+ go$"), 27u);
  // The checks at 0.7 s and 0.9 s bracket the delay of 0.8 s: the tiger is not yet healthy at the
  // first and is at the second, with both tools put away.
  w.seconds(0.7);
  EXPECT_EQ(w.health(12), 0);
  w.seconds(0.2);
  EXPECT_EQ(w.state("Tiger"), "tiger_end");
  EXPECT_FALSE(w.shown("Pick"));
  EXPECT_FALSE(w.shown("Brush"));
  EXPECT_EQ(w.health(12), 1);
}

}  // namespace
}  // namespace bg::test
