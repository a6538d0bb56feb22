// Thorns and the tweezer: a gripped thorn only slides rightwards along its line until it is 0.7
// out, the tip holds one thing at a time and lets go on any release, and the fifth thorn that
// falls heals the elephant.
#include <gtest/gtest.h>

#include "clinic/elephant.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

std::string thorn(const std::string& name, float x, float y) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "BoxCollider", "size": [1, 0.4]},
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "elefThorn", "skin": "Thorns/Skin)" + name + R"(", "skins": ["f0", "f1", "f2", "f3", "f4", "f5", "f6"]}]},
    {"name": "Skin)" + name + R"(", "components": [{"type": "SpriteRenderer", "sprite": "f0"}]})";
}

// The tweezer rests at the origin with its tip 2 units to its left; thorn A lies 4 units left,
// thorn B just above A, C far away.
std::string elephantScene() {
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Manager", "components": [{"type": "elefManager", "tweezer": "Tweezer", "thornsObj": "Thorns", "elef": "Elef"}]},
    {"name": "Thorns", "children": [)" + thorn("A", -4, 0) + "," + thorn("B", -4, 0.5) + "," + thorn("C", 6, 4) + R"(]},
    {"name": "Elef", "active": false},
    {"name": "Tweezer", "position": [0, 0, -1], "components": [
      {"type": "BoxCollider", "size": [1, 1]},
      {"type": "elefTweezer", "dragScale": [1, 1, 1], "dragRotation": 0}],
     "children": [
      {"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "open"}]},
      {"name": "Tip", "position": [-2, 0, 0], "components": [
        {"type": "CircleCollider", "isTrigger": true, "radius": 0.2},
        {"type": "elefTweezerTrigger", "tweezer": "Tweezer/Picture", "openSprite": "open", "closeSprite": "closed"}]}]}
  ]})";
}

class ClinicElephantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("elephant", elephantScene());
    w.step();
    thornA_ = &w.obj("Thorns/A");
  }
  GameObject& thornA() { return *thornA_; }
  elefThorn& a() { return *thornA().getComponent<elefThorn>(); }
  elefTweezerTrigger& tip() { return w.comp<elefTweezerTrigger>("Tweezer/Tip"); }
  std::string skinA() { return w.obj("Thorns/SkinA").getComponent<SpriteRenderer>()->sprite->id; }
  std::string picture() { return w.obj("Tweezer/Picture").getComponent<SpriteRenderer>()->sprite->id; }
  // Picks the tweezer up and brings its tip onto thorn A's right end, from the right.
  void gripA() {
    w.pressAt({0, 0, 0});
    w.moveToWorld({-1.7f, 0, 0}, 4);
    w.step();  // overlaps are found at the start of the frame after the move
    ASSERT_TRUE(tip().gotThorn);
  }
  // Moves the held pointer so the gripped thorn ends `dx` right of its start (the finger leads
  // the thorn by whatever the grip left between them).
  void pullTo(float dx) {
    float lead = w.pos("Tweezer").x - thornA().position().x;
    w.moveToWorld({a().startPos.x + dx + lead, 0, 0}, 5);
  }
  ClinicWorld w;
  Ref<GameObject> thornA_;
};

TEST_F(ClinicElephantTest, TheTipGripsATouchedThornAndTheTweezerClosesOnIt) {
  gripA();
  EXPECT_EQ(tip().currentThorn.get(), &thornA());
  EXPECT_EQ(thornA().parent(), &w.obj("Tweezer/Tip"));
  EXPECT_TRUE(w.comp<elefTweezer>("Tweezer").gotThorn);
  EXPECT_EQ(picture(), "closed");
}

TEST_F(ClinicElephantTest, AGrippedThornCannotBePushedInNorPulledDownOrUp) {
  gripA();
  for (Vec3 to : {Vec3{-3, 0, 0}, Vec3{-2.5f, -3, 0}, Vec3{-1.5f, 2, 0}}) {
    w.moveToWorld(to, 5);
    EXPECT_GE(thornA().position().x, -4) << to.x << "," << to.y;
    EXPECT_FLOAT_EQ(thornA().position().y, 0);
    EXPECT_FLOAT_EQ(w.pos("Tweezer").y, 0);  // while gripping only x follows the finger
  }
}

TEST_F(ClinicElephantTest, LetGoAtPointSixNineOutTheThornStaysInTheSkinAndNeedsAFreshTouch) {
  gripA();
  pullTo(0.69f);
  EXPECT_NEAR(thornA().position().x - a().startPos.x, 0.69f, 1e-3);
  EXPECT_EQ(skinA(), "f6");
  w.release();
  EXPECT_FALSE(tip().gotThorn);
  EXPECT_EQ(thornA().parent(), nullptr);
  EXPECT_EQ(picture(), "open");
  EXPECT_FALSE(a().isOut);
  EXPECT_FALSE(a().dropped);
  w.step(30);
  EXPECT_NEAR(thornA().position().x - a().startPos.x, 0.69f, 1e-3);
  EXPECT_EQ(skinA(), "f6");

  // Still touching it, the tip does not grip again...
  w.pressAt(w.pos("Tweezer"));
  w.moveToWorld(w.pos("Tweezer") + Vec3{0.1f, 0, 0}, 3);
  w.step();
  EXPECT_FALSE(tip().gotThorn);
  // ...until it has left the thorn and touches it anew.
  w.moveToWorld(w.pos("Tweezer") + Vec3{3, 0, 0}, 5);
  w.moveToWorld(w.pos("Tweezer") + Vec3{-3, 0, 0}, 5);
  w.step();
  EXPECT_TRUE(tip().gotThorn);
}

TEST_F(ClinicElephantTest, PulledPointSevenOutTheThornIsFreeAndFallsWhenLetGo) {
  gripA();
  pullTo(0.75f);
  EXPECT_TRUE(a().isOut);
  EXPECT_EQ(skinA(), "f0");
  float y = thornA().position().y;
  Ref<GameObject> gone = &thornA();
  w.release();
  EXPECT_TRUE(a().dropped);
  EXPECT_FALSE(thornA().getComponent<BoxCollider>()->enabled());
  w.step(30);
  EXPECT_LT(gone->position().y, y - 0.5f);
  EXPECT_EQ(w.comp<elefManager>("Manager").thorns, 4);
  w.seconds(2);
  EXPECT_FALSE(gone);
}

TEST_F(ClinicElephantTest, TheTipHoldsOneThornAtATime) {
  gripA();
  // Thorn B lies half a unit above A. The finger cannot lift a gripping tweezer, so it is put
  // onto B by hand, as if the tip had swept over it.
  GameObject& b = w.obj("Thorns/B");
  Vec3 bStart = b.position();
  tip().gameObject().parent()->setPosition({-1.7f, 0.5f, -1});
  w.step(2);
  EXPECT_EQ(tip().currentThorn.get(), &thornA());
  EXPECT_EQ(b.parent(), &w.obj("Thorns"));
  EXPECT_EQ(b.position(), bStart);
}

TEST_F(ClinicElephantTest, ReleasingThePointerAwayFromTheTweezerLetsTheThornGo) {
  gripA();
  // The tweezer keeps its height while gripping, so the finger can wander off it.
  w.moveToWorld({-1.6f, -4, 0}, 3);
  ASSERT_FALSE(w.obj("Tweezer").getComponent<BoxCollider>()->containsPoint({-1.6f, -4}));
  w.releaseAt({-1.6f, -4, 0});
  EXPECT_FALSE(tip().gotThorn);
  EXPECT_FALSE(w.comp<elefTweezer>("Tweezer").gotThorn);
  EXPECT_EQ(thornA().parent(), nullptr);
}

TEST_F(ClinicElephantTest, TheElephantIsHealedOnTheFifthThornToFall) {
  auto& manager = w.comp<elefManager>("Manager");
  elefThorn& t = a();
  t.isOut = true;
  for (int k = 0; k < 4; ++k) manager.DropThorn();
  EXPECT_FALSE(w.shown("Elef"));
  EXPECT_EQ(w.health(3), 0);
  t.TryDrop();  // the fifth
  EXPECT_TRUE(w.shown("Elef"));
  EXPECT_FALSE(w.shown("Tweezer"));
  EXPECT_FALSE(w.shown("Thorns"));
  EXPECT_EQ(w.health(3), 1);
  manager.DropThorn();
  EXPECT_EQ(manager.thorns, -1);
  EXPECT_TRUE(w.shown("Elef"));
}

}  // namespace
}  // namespace bg::test
