// The horse: ten touches rub the liquid in and bring the syringe; the barrel sits on the spot
// only when let go closer than 0.6; its plunger moves only down, never past the barrel's bottom
// in one jump, and gives the dose below 2.2; the band-aid sticks closer than 1.5.
#include <gtest/gtest.h>

#include "clinic/HorseSyringe.hpp"
#include "clinic/Penguin.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// The liquid spot is at the origin; placed, the barrel stands 0.3 below it, which puts the
// plunger (3.4 above the barrel) at a height of 3.1.
const char* kHorse = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Horse", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]},
  {"name": "Spot", "components": [{"type": "SpriteRenderer", "sprite": "pic", "color": "#ffffff00"}, {"type": "BoxCollider", "size": [1, 1]}, {"type": "HorseLiquid"}]},
  {"name": "Pad", "position": [-9, -4, 0], "components": [
    {"type": "BoxCollider", "size": [1, 1], "isTrigger": true},
    {"type": "PenguinPanbeh", "targetPos": [-7, -4, 0], "dragScale": [1, 1, 1]}]},
  {"name": "P1"}, {"name": "Boil", "active": false}, {"name": "BandOn", "active": false}, {"name": "Stars", "active": false},
  {"name": "Syringe", "position": [10, 0, 0], "components": [
    {"type": "BoxCollider", "offset": [0, 1], "size": [1, 1]},
    {"type": "PenguinChasb", "targetPos": [6, 0, 0], "target": "Spot", "isHorse": true, "horse": "Horse", "horseInjected": "injected",
     "pointer1": "P1", "pointer2": "Syringe/P2"},
    {"type": "AudioSource", "clip": "beep"}],
   "children": [
    {"name": "Column", "position": [0, 0.5, 0], "scale": [1.25, 1.15, 1]},
    {"name": "Plunger", "position": [0, 3.4, 0], "components": [
      {"type": "BoxCollider", "size": [1, 0.6]}, {"type": "HorseSyringe", "syringeLiquid": "Syringe/Column", "boil": "Boil"}]},
    {"name": "P2", "active": false}]},
  {"name": "Bandaid", "position": [10, -4, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]},
    {"type": "HorseChasb", "targetPos": [6, -4, 0], "target": "Boil", "chasbEnd": "BandOn", "stars": "Stars"}]}
]})";

// The helpers set up a later stage directly, so the barrel, plunger and band-aid can each be
// tested without playing through the steps before them.
class Clinic2Horse : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("horse", kHorse);
    w.step();
  }
  PenguinChasb& barrel() { return w.comp<PenguinChasb>("Syringe"); }
  HorseSyringe& plunger() { return w.comp<HorseSyringe>("Syringe/Plunger"); }
  void rubIn() {
    for (int i = 0; i < 10; ++i) w.touch("Pad", {0, 0, 0});
  }
  void placeBarrel(float d = 0) {
    // `d` is the distance from the spot at the origin. Setting the position and calling pointerUp
    // directly keeps it exact, which a drag through screen pixels might not at a limit such as
    // 0.6.
    w.obj("Syringe").setPosition({d, 0, 0});
    barrel().pointerUp();
    w.step();
  }
  float plungerY() { return w.pos("Syringe/Plunger").y; }
  // The column's local y scale stands for the liquid left in the barrel: 1.15 when full, shrinking
  // as the plunger goes down.
  float columnY() { return w.obj("Syringe/Column").localScale().y; }
  Clinic2World w;
};

TEST_F(Clinic2Horse, TheTenthTouchRubsTheLiquidInAndLaterTouchesChangeNothing) {
  for (int i = 0; i < 9; ++i) w.touch("Pad", {0, 0, 0});
  // Each touch adds 0.1 to the alpha, so nine give 0.9 and the tenth completes it.
  EXPECT_NEAR(w.alpha("Spot"), 0.9f, 1e-4);
  EXPECT_FALSE(barrel().canLerp);
  w.touch("Pad", {0, 0, 0});
  EXPECT_TRUE(w.tracedAny("^log liquid done$"));
  EXPECT_TRUE(w.comp<HorseLiquid>("Spot").active);
  // With its collider off the pad can no longer overlap the spot, which is why the eleventh touch
  // below has no effect.
  EXPECT_FALSE(w.comp<BoxCollider>("Pad").enabled());
  EXPECT_EQ(w.comp<PenguinPanbeh>("Pad").startPos, w.comp<PenguinPanbeh>("Pad").basePos);
  EXPECT_TRUE(barrel().canLerp);
  EXPECT_EQ(barrel().lerpTarget, (Vec3{6, 0, 0}));
  EXPECT_TRUE(w.tracedAny("^audio Syringe beep$"));
  float before = w.alpha("Spot");
  w.touch("Pad", {0, 0, 0});
  EXPECT_LE(w.alpha("Spot"), before);
  w.seconds(4.5);
  EXPECT_LE(w.alpha("Spot"), 0);
  // The liquid fades by 0.25 a second, so a full alpha takes 4 of the 4.5 seconds. The last frame
  // may carry it below zero by at most 0.25 / 60, about 0.004, and the small extra allows for
  // rounding.
  EXPECT_GT(w.alpha("Spot"), -0.25f / 60 - 1e-5f);  // it stops once it has faded
  EXPECT_EQ(w.count("^log liquid done$"), 1u);
}

// `d` is how far from the spot the barrel is let go, and `sits` whether it should stay there.
struct ReachCase {
  float d;
  bool sits;
};
class Clinic2BarrelReach : public Clinic2Horse, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Clinic2BarrelReach, SitsOnTheSpotOnlyWhenLetGoCloserThanSixTenths) {
  placeBarrel(GetParam().d);
  EXPECT_EQ(barrel().done, GetParam().sits);
  // The plunger's `done` also serves as its lock: it is set while the barrel is off the horse,
  // cleared when the barrel sits, and set again once the dose is given.
  EXPECT_EQ(plunger().done, !GetParam().sits);
  EXPECT_EQ(w.shown("P1"), !GetParam().sits);
  EXPECT_EQ(w.shown("Syringe/P2"), GetParam().sits);
  EXPECT_EQ(w.comp<SpriteRenderer>("Horse").sprite->id, GetParam().sits ? "injected" : "pic");
  if (GetParam().sits) {
    // The barrel snaps to its place instead of staying where it was let go, so the 0.59 offset is
    // gone and the plunger stands at 3.4 - 0.3 = 3.1.
    EXPECT_NEAR(w.pos("Syringe").x, 0, 1e-5);
    EXPECT_NEAR(w.pos("Syringe").y, -0.3f, 1e-5);
    EXPECT_NEAR(plungerY(), 3.1f, 1e-5);
  } else {
    // A miss sends the barrel back to its waiting place, its targetPos in the scene.
    EXPECT_TRUE(barrel().canLerp);
    EXPECT_EQ(barrel().lerpTarget, (Vec3{6, 0, 0}));
  }
}

// The comparison is strict: exactly 0.6 is already a miss.
INSTANTIATE_TEST_SUITE_P(Distances, Clinic2BarrelReach, ::testing::Values(ReachCase{0.59f, true}, ReachCase{0.6f, false}));

TEST_F(Clinic2Horse, ThePlungerIsLockedUntilTheBarrelSitsOnTheHorse) {
  float y = plungerY();
  Vec3 at = w.pos("Syringe/Plunger");
  w.pressAt(at);
  w.moveToWorld(at - Vec3{0, 0.5f, 0}, 5);
  w.releaseAt(at - Vec3{0, 0.5f, 0});
  EXPECT_FLOAT_EQ(plungerY(), y);
}

TEST_F(Clinic2Horse, ThePlungerMovesOnlyDownAndNotPastTheBottomInOneJump) {
  placeBarrel();
  w.pressAt({0, 3.1f, 0});
  w.moveToWorld({0, 3.3f, 0}, 3);
  EXPECT_NEAR(plungerY(), 3.1f, 1e-4);  // not up
  w.moveToWorld({0, 2.6f, 0}, 4);
  EXPECT_NEAR(plungerY(), 2.6f, 1e-3);
  // The liquid follows the plunger's height above the bottom at 2.1. At 2.6 half of the 1 unit of
  // travel is left, so the scale is 1.15 x 0.5 = 0.575.
  EXPECT_NEAR(columnY(), 0.575f, 1e-3);
  // A move that would end below 2.1 is dropped, not cut short at the bottom, so the plunger stays
  // at 2.6.
  w.moveToWorld({0, 2.05f, 0}, 1);  // one frame from 2.6 to below the bottom
  EXPECT_NEAR(plungerY(), 2.6f, 1e-3);
  w.releaseAt({0, 2.05f, 0});
  // A new press starts from where it is and still only goes down.
  w.pressAt({0, 2.6f, 0});
  w.moveToWorld({0, 2.9f, 0}, 3);
  EXPECT_NEAR(plungerY(), 2.6f, 1e-3);
  EXPECT_FALSE(w.tracedAny("^log syringe done$"));
  // Six frames from 2.9 to 2.15 make steps of 0.125. The last goes from 2.275 to 2.15, under the
  // dose limit of 2.2 but still above the bottom, so it is accepted.
  w.moveToWorld({0, 2.15f, 0}, 6);
  EXPECT_GT(plungerY(), 2.1f);
  EXPECT_LT(plungerY(), 2.2f);
  // At 2.2 the scale is 1.15 x 0.1 = 0.115, so any height that gives the dose must show less.
  EXPECT_LT(columnY(), 0.115f);
  EXPECT_TRUE(w.tracedAny("^log syringe done$"));
  EXPECT_TRUE(plunger().done);
  EXPECT_TRUE(w.shown("Boil"));
  // Giving the dose starts the next stage at once: the barrel heads back to its basePos and the
  // band-aid comes to its targetPos.
  EXPECT_EQ(barrel().lerpTarget, barrel().basePos);
  auto& bandAid = w.comp<HorseChasb>("Bandaid");
  EXPECT_TRUE(bandAid.canLerp);
  EXPECT_EQ(bandAid.lerpTarget, (Vec3{6, -4, 0}));
  w.releaseAt({0, 2.15f, 0});
}

struct BandAidCase {
  float d;
  bool sticks;
};
class Clinic2BandAidReach : public Clinic2Horse, public ::testing::WithParamInterface<BandAidCase> {};

TEST_P(Clinic2BandAidReach, SticksOnlyCloserThanOneAndAHalf) {
  // Boil is at the origin and the offset is along y alone, so `d` is the whole distance.
  w.obj("Bandaid").setPosition(w.pos("Boil") + Vec3{0, GetParam().d, 0});
  w.comp<HorseChasb>("Bandaid").pointerUp();
  // No frame runs after pointerUp, so everything checked here has to happen inside that call.
  EXPECT_EQ(w.shown("BandOn"), GetParam().sticks);
  EXPECT_EQ(w.shown("Stars"), GetParam().sticks);
  // When it sticks, the dragged picture is hidden and BandOn appears in its place.
  EXPECT_EQ(w.comp<SpriteRenderer>("Bandaid").enabled(), !GetParam().sticks);
  EXPECT_EQ(w.health(10), GetParam().sticks ? 1 : 0);
  EXPECT_EQ(w.comp<HorseChasb>("Bandaid").canLerp, !GetParam().sticks);
}

// Exactly 1.5 is a miss, as the limit itself does not count.
INSTANTIATE_TEST_SUITE_P(Distances, Clinic2BandAidReach, ::testing::Values(BandAidCase{1.49f, true}, BandAidCase{1.5f, false}));

}  // namespace
}  // namespace bg::test
