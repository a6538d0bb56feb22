// The rabbit: a pimple at full size pops on its fourth touch of the cream; the twelfth pimple
// heals the rabbit; a blob wears away only while held, and used up it brings the tube back and
// waits, shrunk and hidden, to be squeezed out again when the tube runs past its last blob.
#include <gtest/gtest.h>

#include <set>

#include "clinic/Penguin.hpp"
#include "clinic/Rabbit.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// Builds a scene with twelve pimples, a tube and two blobs, and checks the two loops of the
// rabbit's treatment. In one, touches from a "Tool" widen a pimple until it pops and Rabbit counts
// it; in the other, a tap on the tube puts out a blob, holding wears it down, and a used-up blob
// calls the tube back for the next tap. Blob and Finger are alike except for the tag, so they test
// pimples without using up the tube's own blobs. Unlike the penguin's tube, this one has no wounds
// and starts its glide without being sent.
std::string rabbitScene() {
  std::string pimples;
  for (int i = 1; i <= 12; ++i)
    pimples += std::string(i > 1 ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(-9 + 1.5f * (i - 1)) + R"(, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "pic"},
                 {"type": "CircleCollider", "radius": 0.3}, {"type": "RabbitJoosh", "sfx": "Squeeze"},
                 {"type": "AudioSource", "clip": "beep"}]})";
  std::string creams;
  for (int i = 1; i <= 2; ++i)
    creams += std::string(i > 1 ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "tag": "Tool", "active": false, "position": [)" +
              std::to_string(2 * i) + R"(, -2, 0], "components": [{"type": "SpriteRenderer", "sprite": "pic"},
                {"type": "CircleCollider", "radius": 0.3, "isTrigger": true}, {"type": "PenguinCream", "isRabbit": true, "rabbitAnim": "Rabbit"},
                {"type": "Animator", "states": {"def": {"length": 0.1}, "drag": {"length": 0.1}}}]})";
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Squeeze", "components": [{"type": "AudioSource", "clip": "voice"}]},
    {"name": "Rabbit", "components": [{"type": "Rabbit", "rabbitAnim": "Rabbit"},
      {"type": "Animator", "states": {"rub_on": {"length": 0.1}, "rub_off": {"length": 0.1}, "end": {"length": 0.1}}}]},
    {"name": "Pimples", "children": [)" + pimples + R"(]},
    {"name": "Tube", "position": [9, -4, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "unpressed"}, {"type": "BoxCollider", "size": [2, 1]},
      {"type": "PenguinPaste", "targetPos": [6, -4, 0], "normal": "unpressed", "pressed": "pressed", "creams": ["Creams/C1", "Creams/C2"]}]},
    {"name": "Creams", "children": [)" + creams + R"(]},
    {"name": "Blob", "tag": "Tool", "position": [0, 50, 0], "components": [{"type": "CircleCollider", "radius": 0.3, "isTrigger": true}]},
    {"name": "Finger", "position": [0, 50, 0], "components": [{"type": "CircleCollider", "radius": 0.3, "isTrigger": true}]}
  ]})";
}

// Loads the scene anew for each test. The helpers split the treatment into its two halves: squeeze
// works on pimples, tapTube and wearOut on the supply of blobs.
class Clinic2Rabbit : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("rabbit", rabbitScene());
    w.step();
  }
  std::string pimple(int i) { return "Pimples/P" + std::to_string(i); }
  void squeeze(const std::string& by, int i, int times) {
    for (int k = 0; k < times; ++k) w.touch(by, w.pos(pimple(i)));
  }
  PenguinPaste& tube() { return w.comp<PenguinPaste>("Tube"); }
  void tapTube() {
    w.seconds(1);
    w.pressAt(w.pos("Tube"));
    w.releaseAt(w.pos("Tube"));
  }
  // Picks the shown blob up and holds it until it is used up.
  void wearOut(const std::string& cream) {
    // Growing is stopped first, since it would otherwise pull the size away from the one set next.
    // Starting at 1.02 spares the test the long hold a full blob needs: at 0.05 a second, the last
    // 0.02 above 1 is gone in 0.4 s.
    w.comp<PenguinCream>(cream).canLerp = false;
    w.obj(cream).setLocalScale({1.02f, 1.02f, 1});
    w.pressAt(w.pos(cream));
    w.step(30);
    w.releaseAt({0, 0, 0});
  }
  Clinic2World w;
};

TEST_F(Clinic2Rabbit, ThePimplePopsOnItsFourthTouchAtAWidthOf128) {
  squeeze("Blob", 1, 3);
  // Each touch adds 0.07 to the width and takes 0.07 from the height and 0.05 from the alpha.
  // Three touches give 1.21, still unpopped; the fourth gives 1.28 by 0.72 at alpha 0.8, and done
  // is set.
  EXPECT_NEAR(w.obj(pimple(1)).localScale().x, 1.21f, 1e-4);
  EXPECT_FALSE(w.comp<RabbitJoosh>(pimple(1)).done);
  squeeze("Blob", 1, 1);
  Vec3 s = w.obj(pimple(1)).localScale();
  EXPECT_NEAR(s.x, 1.28f, 1e-4);
  EXPECT_NEAR(s.y, 0.72f, 1e-4);
  EXPECT_NEAR(w.alpha(pimple(1)), 0.8f, 1e-4);
  EXPECT_TRUE(w.comp<RabbitJoosh>(pimple(1)).done);
  // A popped pimple loses its picture but its object stays active, and its own sound plays from
  // there.
  EXPECT_FALSE(w.comp<SpriteRenderer>(pimple(1)).enabled());
  EXPECT_TRUE(w.shown(pimple(1)));
  EXPECT_TRUE(w.tracedAny("^audio P1 beep$"));
  EXPECT_EQ(w.count("^audio Squeeze voice$"), 1u);
  squeeze("Blob", 1, 2);  // a popped pimple no longer changes
  EXPECT_NEAR(w.obj(pimple(1)).localScale().x, 1.28f, 1e-4);
  EXPECT_EQ(w.comp<Rabbit>("Rabbit").joosh, 1);
}

TEST_F(Clinic2Rabbit, OnlyTheCreamSqueezesAPimple) {
  // Finger has the same trigger circle as Blob but no tag, so five touches, more than a pop takes,
  // leave size and alpha as they were.
  squeeze("Finger", 2, 5);
  EXPECT_EQ(w.obj(pimple(2)).localScale(), (Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(w.alpha(pimple(2)), 1);
}

TEST_F(Clinic2Rabbit, PimplesTurnToWholeDegreesOfTheirOwn) {
  std::set<float> angles;
  for (int i = 1; i <= 12; ++i) {
    float z = w.obj(pimple(i)).eulerAngles().z;
    EXPECT_FLOAT_EQ(z, std::round(z));
    angles.insert(z);
  }
  // The set drops repeated angles. Two pimples may share one, so the test asks for at least 7
  // different values among the 12 and not for 12.
  EXPECT_GT(angles.size(), 6u);
}

TEST_F(Clinic2Rabbit, TheTwelfthPimpleHealsTheRabbitAndTakesTheBlobAway) {
  tapTube();
  w.seconds(0.5);
  // Blob does the squeezing while C1 lies untouched, so when C1 vanishes at the end it is because
  // the rabbit is healed and not because it was used up. Eleven popped pimples, 44 touches, must
  // not heal yet.
  for (int i = 1; i <= 11; ++i) squeeze("Blob", i, 4);
  EXPECT_EQ(w.health(7), 0);
  EXPECT_FALSE(w.tracedAny("^anim Rabbit end$"));
  squeeze("Blob", 12, 4);
  EXPECT_TRUE(w.tracedAny("^anim Rabbit end$"));
  EXPECT_EQ(w.health(7), 1);
  EXPECT_FALSE(w.shown("Creams/C1"));
  EXPECT_FALSE(w.comp<CircleCollider>("Creams/C1").enabled());
}

TEST_F(Clinic2Rabbit, TheTubeComesInByItselfAndABlobWearsOnlyWhileHeld) {
  EXPECT_TRUE(tube().canLerp);
  EXPECT_EQ(tube().lerpTarget, (Vec3{6, -4, 0}));
  tapTube();
  w.seconds(1);
  float full = w.obj("Creams/C1").localScale().x;
  EXPECT_NEAR(full, 1.7f, 0.01f);
  w.pressAt(w.pos("Creams/C1"));
  EXPECT_TRUE(w.tracedAny("^anim Rabbit rub_on$"));
  w.seconds(2);
  float held = w.obj("Creams/C1").localScale().x;
  // Two seconds of holding take 0.1 off the width, or 0.05 a second. Depth stays at 1, so the wear
  // is in the plane of the picture only.
  EXPECT_NEAR(held, full - 0.1f, 0.002f);
  EXPECT_FLOAT_EQ(w.obj("Creams/C1").localScale().z, 1);
  w.releaseAt(w.pos("Creams/C1"));
  EXPECT_TRUE(w.tracedAny("^anim Rabbit rub_off$"));
  w.seconds(2);
  EXPECT_NEAR(w.obj("Creams/C1").localScale().x, held, 1e-3);
}

TEST_F(Clinic2Rabbit, AUsedUpBlobBringsTheTubeBackAndWaitsHiddenAtItsPlace) {
  tapTube();
  w.seconds(1);
  Vec3 home = w.pos("Creams/C1");
  EXPECT_TRUE(tube().done);
  w.comp<PenguinCream>("Creams/C1").canLerp = false;
  w.obj("Creams/C1").setLocalScale({1.02f, 1.02f, 1});
  w.pressAt(home);
  // The blob is used up on the way to (-3, 0), yet it must be found at home, at size 0 and with
  // canLerp set, ready to grow when it is shown again.
  w.moveToWorld({-3, 0, 0}, 60);
  EXPECT_FALSE(w.shown("Creams/C1"));  // used up while still held
  auto& blob = w.comp<PenguinCream>("Creams/C1");
  EXPECT_EQ(w.pos("Creams/C1"), home);
  EXPECT_EQ(w.obj("Creams/C1").localScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(blob.canLerp);
  // With done cleared and the glide aimed at targetPos again, the tube can take its next tap.
  EXPECT_FALSE(tube().done);
  EXPECT_TRUE(tube().canLerp);
  EXPECT_EQ(tube().lerpTarget, tube().targetPos);
  // Rubbing ends once, at the moment the blob is used up; the release that follows must not end it
  // a second time.
  EXPECT_EQ(w.count("^anim Rabbit rub_off$"), 1u);
  w.releaseAt({-3, 0, 0});
  EXPECT_EQ(w.count("^anim Rabbit rub_off$"), 1u);  // the hidden blob hears no release
}

TEST_F(Clinic2Rabbit, TapsPastTheLastBlobSqueezeTheFirstOutAgain) {
  tapTube();
  w.seconds(0.5);
  // Each blob has to be worn out before the next tap, because that is what brings the tube back
  // within reach.
  wearOut("Creams/C1");
  tapTube();
  w.seconds(0.5);
  ASSERT_TRUE(w.shown("Creams/C2"));
  wearOut("Creams/C2");
  tapTube();
  // The counter goes on to 3 although there are only two blobs; the third tap wraps round to C1
  // instead of stopping.
  EXPECT_EQ(tube().currentCream, 3);
  ASSERT_TRUE(w.shown("Creams/C1"));
  EXPECT_FALSE(w.shown("Creams/C2"));
  w.step();
  EXPECT_GT(w.obj("Creams/C1").localScale().x, 0);  // growing again from nothing
  EXPECT_LT(w.obj("Creams/C1").localScale().x, 0.5f);
  w.seconds(1);
  EXPECT_NEAR(w.obj("Creams/C1").localScale().x, 1.7f, 0.01f);
}

}  // namespace
}  // namespace bg::test
