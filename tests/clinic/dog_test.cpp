// Fleas: the second comb pass frees one; only a free flea can be carried; it drops out only
// within 1 of the door at (5.5, -0.3), and the door closes either way; the eighth heals the dog.
#include <gtest/gtest.h>

#include "clinic/dog.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

const std::string kDog = std::string(R"({"objects": [)") + kCamera + R"(,
  {"name": "Manager", "components": [{"type": "fleeManager", "bg": "Bg", "dog": "Dog", "comb": "Comb"}]},
  {"name": "Bg"},
  {"name": "Dog", "active": false},
  {"name": "Door", "position": [5.5, -0.3, 0], "components": [{"type": "Animator"}]},
  {"name": "Flea", "position": [-2, 0, -0.5], "components": [
    {"type": "BoxCollider", "size": [0.6, 0.6]}, {"type": "Animator"},
    {"type": "fleeFlee", "fleeAnim": "Flea", "doorAnim": "Door"}]},
  {"name": "Comb", "position": [-7, -4, -1], "rotation": [0, 0, -90], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 0.6]},
    {"type": "fleeComb", "dragScale": [1, 1, 1], "dragRotation": 0}]}
]})";

class ClinicDogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("dog", kDog);
    w.step();
  }
  fleeFlee& flea() { return w.comp<fleeFlee>("Flea"); }
  // One sweep of the comb from left of the flea to right of it, then the comb is let go.
  void combPass() {
    w.pressAt(w.pos("Comb"));
    w.moveToWorld({-5, 0, 0}, 3);
    w.moveToWorld({1, 0, 0}, 12);
    w.moveToWorld({1, -3, 0}, 3);
    w.releaseAt({1, -3, 0});
    w.step(60);  // the comb glides home, well below the flea
  }
  void freeFlea() {
    combPass();
    combPass();
    ASSERT_TRUE(flea().done);
  }
  ClinicWorld w;
};

TEST_F(ClinicDogTest, OnePassDoesNothingVisibleTheSecondFreesTheFleaAndMorePassesDoNothing) {
  combPass();
  EXPECT_EQ(flea().life, 1);
  EXPECT_FALSE(flea().done);
  EXPECT_FALSE(w.tracedAny("^anim Flea"));
  combPass();
  EXPECT_TRUE(flea().done);
  EXPECT_EQ(w.traced("^anim Flea come$").size(), 1u);
  combPass();
  EXPECT_EQ(flea().life, 0);
  EXPECT_EQ(w.traced("^anim Flea come$").size(), 1u);
}

TEST_F(ClinicDogTest, AFleaStillStuckInTheFurCannotBeCarriedAndLeavesTheDoorAlone) {
  w.dragWorld({-2, 0, 0}, {5.5f, -0.3f, 0});
  EXPECT_EQ(w.pos("Flea"), (Vec3{-2, 0, -0.5f}));
  EXPECT_FALSE(w.tracedAny("^anim Door"));
}

struct Release {
  Vec3 at;
  bool drops;
};

class ClinicDoorDropTest : public ClinicDogTest, public ::testing::WithParamInterface<Release> {};

TEST_P(ClinicDoorDropTest, AFreeFleaDropsOnlyWithinOneOfTheDoorAndTheDoorClosesEitherWay) {
  freeFlea();
  w.pressAt({-2, 0, 0});
  EXPECT_TRUE(w.tracedAny("^anim Door doorOpen$"));
  w.moveToWorld(GetParam().at, 10);
  w.releaseAt(GetParam().at);
  EXPECT_TRUE(w.tracedAny("^anim Door doorClose$"));
  EXPECT_EQ(w.tracedAny("^anim Flea drop$"), GetParam().drops);
  EXPECT_EQ(w.comp<fleeManager>("Manager").flees, GetParam().drops ? 7 : 8);
  EXPECT_EQ(w.obj("Flea").getComponent<BoxCollider>() == nullptr, GetParam().drops);
  w.step(30);
  EXPECT_NEAR(w.pos("Flea").x, GetParam().at.x, 1e-3);  // released, it stays where it is
  EXPECT_NEAR(w.pos("Flea").y, GetParam().at.y, 1e-3);
  EXPECT_EQ(w.pos("Flea").z, 0);
}

INSTANTIATE_TEST_SUITE_P(ClinicReleases, ClinicDoorDropTest,
                         ::testing::Values(Release{{5.5f, -0.3f, 0}, true}, Release{{4.51f, -0.3f, 0}, true},
                                           Release{{5.5f, 0.69f, 0}, true}, Release{{4.5f, -0.3f, 0}, false},
                                           Release{{5.5f, 0.71f, 0}, false}, Release{{0, 3, 0}, false}));

TEST_F(ClinicDogTest, TheDogIsHealedOnTheEighthFleaDropped) {
  auto& manager = w.comp<fleeManager>("Manager");
  for (int k = 0; k < 7; ++k) manager.Drop();
  EXPECT_FALSE(w.shown("Dog"));
  EXPECT_EQ(w.health(2), 0);
  manager.Drop();
  EXPECT_TRUE(w.shown("Dog"));
  EXPECT_FALSE(w.shown("Bg"));
  EXPECT_FALSE(w.shown("Comb"));
  EXPECT_EQ(w.health(2), 1);
}

}  // namespace
}  // namespace bg::test
