// The penguin's chain of tools: ten touches clear a dirt patch and the fourth patch brings the
// tube; each tap gives a blob for the wound the tube opened; the tape sticks within 2.0 of its
// spot and the healed penguin shows two seconds later.
#include <gtest/gtest.h>

#include "clinic/Penguin.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// Builds the penguin's whole treatment as one JSON scene and checks how each finished stage starts
// the next. Control passes along a chain: the pad wears the dirt away, the last patch sends the
// tube in, a tap on the tube puts out a blob, the blob wears a wound away, and the last wound
// sends in the tape. The tests read that hand-over mainly from canLerp and lerpTarget, the glide
// switch and goal of tube and tape. Tests of a later stage either run the earlier ones through
// cleanDirt and tapTube or put the tool in place directly.
std::string penguinScene() {
  std::string dirt, wounds, creams;
  for (int i = 1; i <= 4; ++i)
    dirt += std::string(i > 1 ? "," : "") + R"({"name": "D)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-9 + 3 * i) +
            R"(, 2, 0], "components": [{"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]},
              {"type": "PenguinDirtCollider", "sfx": "Rub"}]})";
  // Wounds stand at x = -4, 0 and 4, well apart, so a blob brought to one does not reach its
  // neighbour. The blobs share one spot and start inactive; their "Tool" tag is what the wounds
  // ask for.
  for (int i = 1; i <= 3; ++i) {
    wounds += std::string(i > 1 ? "," : "") + R"({"name": "W)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-8 + 4 * i) +
              R"(, -1, 0], "components": [{"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 0.5]},
                {"type": "PenguinWound"}]})";
    creams += std::string(i > 1 ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "tag": "Tool", "active": false, "position": [7, 2, 0],
                "components": [{"type": "SpriteRenderer", "sprite": "pic"}, {"type": "CircleCollider", "radius": 0.3, "isTrigger": true},
                  {"type": "PenguinCream"}, {"type": "Animator", "states": {"def": {"length": 0.1}, "drag": {"length": 0.1}}}]})";
  }
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Rub", "components": [{"type": "AudioSource", "clip": "beep"}]},
    {"name": "Vocal2", "components": [{"type": "AudioSource", "clip": "voice"}]},
    {"name": "Body", "components": [{"type": "Penguin"}], "children": [)" + dirt + "," + wounds + R"(]},
    {"name": "End", "active": false},
    {"name": "Spot", "position": [0, -4, 0]},
    {"name": "Tape", "active": true, "position": [10, 3, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 1]},
      {"type": "PenguinChasb", "targetPos": [6, 3, 0], "target": "Spot", "chasbEnd": "TapeOn", "penguinBody": "Body", "penguinEnd": "End"},
      {"type": "AudioSource", "clip": "voice"}]},
    {"name": "TapeOn", "active": false},
    {"name": "Pad", "position": [-9, -4, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1], "isTrigger": true},
      {"type": "PenguinPanbeh", "targetPos": [-7, -4, 0], "dragScale": [0.5, 0.5, 1], "dragRotation": 30},
      {"type": "AudioSource", "clip": "beep"}]},
    {"name": "Tube", "position": [9, -4, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "unpressed"}, {"type": "BoxCollider", "size": [2, 1]},
      {"type": "PenguinPaste", "targetPos": [6, -4, 0], "normal": "unpressed", "pressed": "pressed",
       "creams": ["Creams/C1", "Creams/C2", "Creams/C3"], "wounds": ["Body/W1", "Body/W2", "Body/W3"], "vocal2": "Vocal2"},
      {"type": "AudioSource", "clip": "beep"}]},
    {"name": "Creams", "children": [)" + creams + R"(]},
    {"name": "Stick", "position": [0, 50, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": true}]}
  ]})";
}

// Gives each test a freshly loaded scene, with one step taken before the test body starts.
class Clinic2Penguin : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("penguin", penguinScene());
    w.step();
  }
  // One call of touch is one contact, so times counts contacts and not seconds. The target's
  // position is looked up again for each of them.
  void rub(const std::string& mover, const std::string& target, int times) {
    for (int i = 0; i < times; ++i) w.touch(mover, w.pos(target));
  }
  // Forty touches in all, ten for each of the four patches; the last one starts the tube's glide.
  void cleanDirt() {
    for (int i = 1; i <= 4; ++i) rub("Pad", "Body/D" + std::to_string(i), 10);
  }
  PenguinPaste& tube() { return w.comp<PenguinPaste>("Tube"); }
  PenguinChasb& tape() { return w.comp<PenguinChasb>("Tape"); }
  void tapTube() {
    // The wait has to come before the press, because the tube is tapped at the place it has
    // reached by then.
    w.seconds(1);  // glided in
    w.pressAt(w.pos("Tube"));
    w.releaseAt(w.pos("Tube"));
  }
  Clinic2World w;
};

TEST_F(Clinic2Penguin, ADirtPatchGoesOnItsTenthTouchAndTheFourthPatchBringsTheTube) {
  rub("Pad", "Body/D1", 9);
  EXPECT_TRUE(w.shown("Body/D1"));
  // Each touch takes 0.1 off the alpha, so nine leave 0.1 and the patch is still shown; the tenth
  // uses up the rest and hides it.
  EXPECT_NEAR(w.alpha("Body/D1"), 0.1f, 1e-4);
  rub("Pad", "Body/D1", 1);
  EXPECT_FALSE(w.shown("Body/D1"));
  EXPECT_EQ(w.count("^audio Rub beep$"), 1u);  // started only when not already playing
  rub("Pad", "Body/D2", 10);
  rub("Pad", "Body/D3", 10);
  EXPECT_EQ(w.comp<Penguin>("Body").dirtDone, 3);
  EXPECT_FALSE(tube().canLerp);
  EXPECT_FALSE(w.tracedAny("^log dirt done$"));
  rub("Pad", "Body/D4", 10);
  EXPECT_TRUE(w.tracedAny("^log dirt done$"));
  EXPECT_TRUE(tube().canLerp);
  EXPECT_EQ(tube().lerpTarget, (Vec3{6, -4, 0}));
  // This active is the wound component's own flag and not the visibility of its object. It marks
  // whose turn it is, and only the first wound gets it when the dirt is done.
  EXPECT_TRUE(w.comp<PenguinWound>("Body/W1").active);
  EXPECT_FALSE(w.comp<PenguinWound>("Body/W2").active);
  auto& pad = w.comp<PenguinPanbeh>("Pad");
  // The same event retires the pad: its startPos now equals basePos and its collider is switched
  // off.
  EXPECT_EQ(pad.startPos, pad.basePos);
  EXPECT_FALSE(w.comp<BoxCollider>("Pad").enabled());
}

TEST_F(Clinic2Penguin, ThePadGlidesInAfterTwoSecondsAndBackToItsWaitingPlaceWhenLetGo) {
  // The two checks bracket the start of the glide: after 1.9 s the pad has not moved, and after
  // 3.4 s it is within 0.05 of x = -7 and its sound has played.
  w.seconds(1.9);
  EXPECT_EQ(w.pos("Pad"), (Vec3{-9, -4, 0}));
  w.seconds(1.5);
  EXPECT_TRUE(w.tracedAny("^audio Pad beep$"));
  EXPECT_NEAR(w.pos("Pad").x, -7, 0.05);
  w.pressAt(w.pos("Pad"));
  // Picking the pad up applies dragScale and dragRotation from the scene, and letting go puts both
  // back before the glide home is over.
  EXPECT_EQ(w.obj("Pad").localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_NEAR(w.obj("Pad").eulerAngles().z, 30, 1e-3);
  w.moveToWorld({-2, 0, 0}, 5);
  w.releaseAt({-2, 0, 0});
  EXPECT_EQ(w.obj("Pad").localScale(), (Vec3{1, 1, 1}));
  EXPECT_NEAR(w.obj("Pad").eulerAngles().z, 0, 1e-3);
  w.seconds(1.5);
  EXPECT_NEAR(w.pos("Pad").x, -7, 0.05);
}

TEST_F(Clinic2Penguin, EachArrivalOfTheTubeOpensTheNextWoundAndOnlyTheFirstSpeaks) {
  cleanDirt();
  // Each round depends on the one before. The tap sends the tube back to startPos, and it comes in
  // again only after the wound is healed, so the next tapTube would miss it if the ten touches
  // were left out.
  for (int i = 1; i <= 3; ++i) {
    std::string cream = "Creams/C" + std::to_string(i), wound = "Body/W" + std::to_string(i);
    tapTube();
    ASSERT_TRUE(w.shown(cream)) << i;
    EXPECT_EQ(tube().lerpTarget, tube().startPos);
    w.seconds(1);
    rub(cream, wound, 10);
    EXPECT_FALSE(w.shown(wound)) << i;
    EXPECT_FALSE(w.shown(cream)) << i;
  }
  EXPECT_EQ(w.count("^audio Vocal2 voice$"), 1u);
  // After the third wound the counter stands at 3, the number of blobs, and the tape is sent to
  // its targetPos with its own voice.
  EXPECT_EQ(tube().currentCream, 3);
  EXPECT_TRUE(tape().canLerp);
  EXPECT_EQ(tape().lerpTarget, tape().targetPos);
  EXPECT_TRUE(w.tracedAny("^audio Tape voice$"));
}

TEST_F(Clinic2Penguin, OnlyABlobOnTheWoundTheTubeCameForHealsIt) {
  cleanDirt();
  tapTube();
  w.seconds(1);
  rub("Creams/C1", "Body/W2", 3);  // W2's turn has not come
  EXPECT_FLOAT_EQ(w.alpha("Body/W2"), 1);
  // Stick has a trigger box like a tool would, but no "Tool" tag, so the wound ignores it even
  // though its turn has come.
  rub("Stick", "Body/W1", 3);  // not a tool
  EXPECT_FLOAT_EQ(w.alpha("Body/W1"), 1);
  rub("Creams/C1", "Body/W1", 3);
  EXPECT_NEAR(w.alpha("Body/W1"), 0.7f, 1e-4);
}

TEST_F(Clinic2Penguin, ABlobCaughtWhileGrowingKeepsItsSize) {
  cleanDirt();
  tapTube();
  w.step(3);
  Vec3 size = w.obj("Creams/C1").localScale();
  // The bounds make sure that the blob is caught in mid-growth; at either end of its growth the
  // size check below would prove nothing.
  ASSERT_GT(size.x, 0.1f);
  ASSERT_LT(size.x, 1.6f);
  w.pressAt(w.pos("Creams/C1"));
  w.moveToWorld({0, 3, 0}, 20);
  w.releaseAt({0, 3, 0});
  w.step(20);
  EXPECT_FLOAT_EQ(w.obj("Creams/C1").localScale().x, size.x);
  EXPECT_NEAR(w.pos("Creams/C1").x, 0, 1e-3);  // it stays where it was dropped
}

struct ReachCase {
  float d;
  bool sticks;
};
class Clinic2TapeReach : public Clinic2Penguin, public ::testing::WithParamInterface<ReachCase> {};

// Sets the tape down at an exact distance and calls pointerUp directly, so no pointer movement
// blurs the limit. 1.99 sticks and 2.0 does not, which makes the comparison a strict "less than".
// A tape that misses glides back to its waiting place at (6, 3, 0).
TEST_P(Clinic2TapeReach, SticksOnlyWithinTwoUnitsOfItsSpot) {
  w.obj("Tape").setPosition(w.pos("Spot") + Vec3{GetParam().d, 0, 0});
  tape().pointerUp();
  EXPECT_EQ(w.shown("TapeOn"), GetParam().sticks);
  EXPECT_EQ(w.health(9), GetParam().sticks ? 1 : 0);
  EXPECT_EQ(tape().canLerp, !GetParam().sticks);
  if (!GetParam().sticks) {
    EXPECT_EQ(tape().lerpTarget, (Vec3{6, 3, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, Clinic2TapeReach, ::testing::Values(ReachCase{1.99f, true}, ReachCase{2.0f, false}));

TEST_F(Clinic2Penguin, TheAppliedTapeShowsTheHealedPenguinTwoSecondsLaterAndASecondTapChangesNothing) {
  w.obj("Tape").setPosition(w.pos("Spot"));
  tape().pointerUp();
  // On sticking, only the tape's picture goes; its object stays active until the delayed change to
  // the healed penguin hides it as well.
  EXPECT_FALSE(w.comp<SpriteRenderer>("Tape").enabled());
  EXPECT_TRUE(w.shown("Tape"));
  w.seconds(1);
  // The second call comes 1 s after the first. The checks at 2.1 s see the change due from the
  // first, and those at 3.2 s lie past the time at which a second one would have fallen due, so
  // health must still be 1.
  tape().pointerUp();
  w.seconds(1.1);
  EXPECT_TRUE(w.shown("End"));
  EXPECT_FALSE(w.shown("Body"));
  EXPECT_FALSE(w.shown("TapeOn"));
  EXPECT_FALSE(w.shown("Tape"));
  w.seconds(1.1);
  EXPECT_TRUE(w.shown("End"));
  EXPECT_FALSE(w.shown("Body"));
  EXPECT_EQ(w.health(9), 1);
}

}  // namespace
}  // namespace bg::test
