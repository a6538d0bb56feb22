// The draggable-tool core as the clinic's tools use it: pick-up stops a glide, the pivot jumps
// under the finger on the first drag step, a released tool keeps being pulled home, and a comb
// lies back down at -90 degrees.
#include <gtest/gtest.h>

#include "clinic/cow.hpp"
#include "clinic/dog.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// A bandage resting at (2, 1) whose wound is far away, and a comb lying on its side.
const std::string kTools = std::string(R"({"objects": [)") + kCamera + R"(,
  {"name": "Manager", "components": [{"type": "bandageManager"}]},
  {"name": "Tool", "position": [2, 1, 0], "scale": [0.8, 0.8, 1], "components": [
    {"type": "BoxCollider", "size": [2, 1]},
    {"type": "bandageDrag", "targetPos": [-6, -3, 0], "dragScale": [1.2, 1.2, 1], "dragRotation": 30}]},
  {"name": "Comb", "position": [-4, 2, 0], "rotation": [0, 0, -90], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 0.6]},
    {"type": "fleeComb", "dragScale": [1, 1, 1], "dragRotation": 0}]}
]})";

// Uses a bandage to reach the shared drag fields. Its wound at (-6, -3) is more than half a unit
// from every release below, so it never sticks and always heads home.
class ClinicDragToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.loadJson("tools", kTools);
    w.step();
  }
  GameObject& tool() { return w.obj("Tool"); }
  bandageDrag& core() { return w.comp<bandageDrag>("Tool"); }
  ClinicWorld w;
};

TEST_F(ClinicDragToolTest, RestingPlaceAndScaleAreTakenAtStartAndNothingGlidesBeforeTheFirstRelease) {
  EXPECT_EQ(core().startPos, (Vec3{2, 1, 0}));
  EXPECT_EQ(core().currentScale, (Vec3{0.8f, 0.8f, 1}));
  EXPECT_FALSE(core().canLerp);
  // Moved by hand with no press before it: a glide that was already on would show within the five
  // frames.
  tool().setPosition({0, 0, 0});
  w.step(5);
  EXPECT_EQ(tool().position(), (Vec3{0, 0, 0}));
}

TEST_F(ClinicDragToolTest, PickedUpOffItsPivotTheToolJumpsUnderTheFingerOnTheFirstDragStep) {
  // The grip is 0.6 right of and 0.3 above the pivot, enough to tell a jump from no jump.
  Vec3 grip{2.6f, 1.3f, 0};
  w.pressAt(grip);
  // A press alone: held scale and angle, still in its place.
  EXPECT_EQ(tool().position(), (Vec3{2, 1, 0}));
  EXPECT_EQ(tool().localScale(), (Vec3{1.2f, 1.2f, 1}));
  EXPECT_NEAR(tool().eulerAngles().z, 30, 1e-3);
  // Offset is object minus finger: 2 - 2.6 = -0.6. The depth of 10 is the way from the camera at z
  // -10 to the tool at z 0.
  EXPECT_NEAR(core().offset.x, -0.6f, 1e-4);
  EXPECT_NEAR(core().screenPoint.z, 10, 1e-4);
  // The finger stays on the same spot, so the tool's move comes from the drag step alone.
  w.moveToWorld({2.6f, 1.3f, 0});
  EXPECT_NEAR(tool().position().x, 2.6f, 1e-4);
  EXPECT_NEAR(tool().position().y, 1.3f, 1e-4);
  w.moveToWorld({-1, -2, 0}, 4);
  EXPECT_NEAR(tool().position().x, -1, 1e-4);
  EXPECT_NEAR(tool().position().y, -2, 1e-4);
  EXPECT_NEAR(tool().position().z, 0, 1e-4);
}

TEST_F(ClinicDragToolTest, AMissGlidesHomeTenPercentAFrameAtRestingScaleAndAngle) {
  w.dragWorld({2, 1, 0}, {-2, -1, 0});
  EXPECT_TRUE(core().canLerp);
  EXPECT_EQ(tool().localScale(), (Vec3{0.8f, 0.8f, 1}));
  EXPECT_NEAR(tool().eulerAngles().z, 0, 1e-4);
  // Read after the drag has ended, so the check holds from wherever the tool is by now. One frame
  // covers a tenth of what is left: from x -2 toward 2 it would reach -1.6.
  Vec3 before = tool().position();
  w.step();
  Vec3 after = tool().position();
  EXPECT_NEAR(after.x, before.x + (2 - before.x) * 0.1f, 1e-4);
  EXPECT_NEAR(after.y, before.y + (1 - before.y) * 0.1f, 1e-4);
  // At most 4.5 units remain, and a hundred frames at a tenth each leave about 0.0001.
  w.step(100);
  EXPECT_NEAR(distance(tool().position(), {2, 1, 0}), 0, 1e-3);
}

TEST_F(ClinicDragToolTest, PickingUpMidGlideStopsItWhereItIsAndTheNextReleaseSendsItHomeAgain) {
  w.dragWorld({2, 1, 0}, {-4, -3, 0});
  w.step(5);
  Vec3 caught = tool().position();
  // Pressed right at the pivot, so a jump under the finger cannot be mistaken for a glide that
  // went on.
  w.pressAt(caught);
  EXPECT_FALSE(core().canLerp);
  w.step(10);
  EXPECT_NEAR(distance(tool().position(), caught), 0, 1e-4);
  w.releaseAt(caught);
  // Sixty frames leave less than 0.2 percent of the way, which is under 0.02 even for the full 7.2
  // units from the first drop.
  w.step(60);
  EXPECT_NEAR(distance(tool().position(), {2, 1, 0}), 0, 0.05);
}

TEST_F(ClinicDragToolTest, AToolReleasedOnItsRestingPlaceStillPullsBackWhenMovedOtherwise) {
  w.dragWorld({2, 1, 0}, {2, 1, 0});
  EXPECT_TRUE(core().canLerp);
  // Reaching home does not switch canLerp off, so a tool moved by other code is drawn back as
  // well. Code that wants to place a released tool elsewhere has to clear canLerp first.
  tool().setPosition({0, 0, 0});
  w.step(60);
  EXPECT_NEAR(distance(tool().position(), {2, 1, 0}), 0, 0.01);
  EXPECT_TRUE(core().canLerp);
}

TEST_F(ClinicDragToolTest, TheCombIsHeldLevelAndLiesBackDownAtMinusNinetyDegrees) {
  GameObject& comb = w.obj("Comb");
  w.pressAt({-4, 2, 0});
  EXPECT_NEAR(comb.eulerAngles().z, 0, 1e-4);
  w.moveToWorld({0, -2, 0}, 3);
  w.releaseAt({0, -2, 0});
  // Angles are read back from 0 to 360, so the resting -90 appears as 270.
  EXPECT_NEAR(comb.eulerAngles().z, 270, 1e-3);
  w.step(80);
  EXPECT_NEAR(distance(comb.position(), {-4, 2, 0}), 0, 0.01);
}

}  // namespace
}  // namespace bg::test
