// The bear's nails: the cutter sits up and left of the finger wherever the finger is held and
// leans towards the middle; each nail piece is cut once, and the eighth heals the bear.
#include <gtest/gtest.h>

#include "clinic/nailManager.hpp"
#include "clinic2_world.hpp"

namespace bg::test {
namespace {

// Eight nail pieces in a row 2 units apart at y = 3; the cutter rests below them.
std::string bearScene() {
  std::string nails;
  for (int i = 1; i <= 8; ++i)
    nails += std::string(i > 1 ? "," : "") + R"({"name": "N)" + std::to_string(i) + R"(", "tag": "Nail", "position": [)" +
             std::to_string(-8 + 2 * (i - 1)) + R"(, 3, 0], "components": [{"type": "BoxCollider", "size": [0.4, 0.8]},
               {"type": "nailPiece"}, {"type": "Animator", "states": {"pieceCutted": {"length": 0.5}}}]})";
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Manager", "components": [{"type": "nailManager", "bearAnim": "Bear", "cutter": "Cutter"}]},
    {"name": "Bear", "components": [{"type": "Animator", "enabled": false, "defaultState": "healed", "states": {"healed": {"length": 1}}}]},
    {"name": "Nails", "children": [)" + nails + R"(]},
    {"name": "Cutter", "tag": "Tool", "position": [3, -4, 0], "components": [
      {"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": true}, {"type": "nailCutter"},
      {"type": "Animator", "states": {"cut": {"length": 0.3}}}]}
  ]})";
}

class Clinic2Bear : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("bear", bearScene());
    w.step();
  }
  Vec3 nail(int i) { return w.pos("Nails/N" + std::to_string(i)); }
  Clinic2World w;
};

TEST_F(Clinic2Bear, TheCutterSitsByTheFingerHeldAnywhereAndStaysWhereItWasLeft) {
  w.pressAt({-4, 1, 0});  // on nothing at all
  Vec3 c = w.pos("Cutter");
  EXPECT_NEAR(c.x, -4.5f, 1e-3);
  EXPECT_NEAR(c.y, 1.5f, 1e-3);
  EXPECT_NEAR(c.z, 0, 1e-3);
  w.moveToWorld({2, -1, 0}, 3);
  w.releaseAt({2, -1, 0});
  w.step(5);
  EXPECT_NEAR(w.pos("Cutter").x, 1.5f, 1e-3);
  EXPECT_NEAR(w.pos("Cutter").y, -0.5f, 1e-3);
}

struct LeanCase {
  float x;
  float angle;
};
class Clinic2CutterLean : public Clinic2Bear, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Clinic2CutterLean, LeansLeftOfTheMiddleOneWayAndFromTheMiddleOnTheOther) {
  w.obj("Cutter").setPosition({GetParam().x, -4, 0});
  w.step();
  EXPECT_NEAR(w.obj("Cutter").eulerAngles().z, GetParam().angle, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Sides, Clinic2CutterLean,
                         ::testing::Values(LeanCase{-5, 35}, LeanCase{-0.01f, 35}, LeanCase{0, 325}, LeanCase{4, 325}));

TEST_F(Clinic2Bear, ANailTouchedTwiceIsCutOnce) {
  w.touch("Cutter", nail(1));
  w.touch("Cutter", nail(1));
  EXPECT_TRUE(w.comp<nailPiece>("Nails/N1").done);
  EXPECT_EQ(w.count("^anim N1 pieceCutted$"), 1u);
  EXPECT_EQ(w.count("^anim Cutter cut$"), 1u);
  EXPECT_EQ(w.count("^log Tool$"), 2u);  // each touch names what touched the piece
  EXPECT_EQ(w.comp<nailManager>("Manager").remaining, 7);
}

TEST_F(Clinic2Bear, TheEighthPieceHealsTheBear) {
  for (int i = 1; i <= 7; ++i) w.touch("Cutter", nail(i));
  EXPECT_FALSE(w.comp<Animator>("Bear").enabled());
  EXPECT_EQ(w.health(0), 0);
  w.touch("Cutter", nail(8));
  EXPECT_TRUE(w.comp<Animator>("Bear").enabled());
  EXPECT_EQ(w.state("Bear"), "healed");
  EXPECT_FALSE(w.shown("Cutter"));
  EXPECT_EQ(w.health(0), 1);
}

}  // namespace
}  // namespace bg::test
