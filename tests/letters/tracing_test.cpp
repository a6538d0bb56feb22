// Stroke tracing: the fill formulas, the touch, the release anywhere, leaving the stroke, dots,
// and the move from one stroke to the next.
#include <cmath>

#include "letters_world.hpp"

namespace bg::test {
namespace {

// ---------------------------------------------------------------- formulas

struct LinearCase {
  const char* name;
  Vec3 pointer;
  float fill;
};

TEST(LettersLinearFill, CountsOnlyTheDistanceFromTheStart) {
  // A stroke of length 4 from (1, 1) to (5, 1); z never counts.
  const Vec3 start{1, 1, 0}, end{5, 1, 0};
  const LinearCase cases[] = {
      {"at the start", {1, 1, 0}, 0},
      {"half way", {3, 1, 0}, 0.5f},
      {"0.9 along", {4.6f, 1, 0}, 0.9f},
      {"0.9 backwards", {1 - 3.6f, 1, 0}, 0.9f},
      {"0.9 sideways", {1, 1 + 3.6f, 0}, 0.9f},
      {"0.9 on a slant, far in z", {1 + 3.6f * 0.6f, 1 + 3.6f * 0.8f, 42}, 0.9f},
      {"past the end", {9, 1, 0}, 2},
  };
  for (const auto& c : cases) EXPECT_NEAR(abecorFill::linearFill(c.pointer, start, end), c.fill, 1e-5) << c.name;
}

struct RadialCase {
  const char* name;
  Vec3 pointer;
  float totalDegree, offset;
  float degree, fill;
};

TEST(LettersRadialFill, UsesTheUnsignedAngleFromTheStartRay) {
  // Centre at the origin, start ray along +x.
  const Vec3 centre{0, 0, 0}, start{2, 0, 0};
  const RadialCase cases[] = {
      {"right angle, turning left", {0, 3, 0}, 180, 0, 90, 0.5f},
      {"right angle, turning right", {0, -3, 0}, 180, 0, 90, 0.5f},
      {"opposite side", {-1, 0, 0}, 180, 0, 180, 1},
      {"offset 1 at a right angle", {0, 3, 0}, 180, 1, 90, 0.5f},
      {"offset 1 at the opposite side", {-1, 0, 0}, 180, 1, 180, 0.5f},
      {"offset 1 on the start ray", {5, 0, 0}, 180, 1, 0, 0.5f},
      {"on the centre", {0, 0, 0}, 180, 0.4f, 0, 0.2f},
      {"half offset, a quarter of 270", {0, 3, 0}, 270, 0.5f, 90, 0.5f * (90.f / 270) + 0.25f},
  };
  for (const auto& c : cases) {
    float degree = abecorFill::radialDegree(c.pointer, start, centre);
    EXPECT_NEAR(degree, c.degree, 1e-3) << c.name;
    EXPECT_NEAR(abecorFill::radialFill(degree, c.totalDegree, c.offset), c.fill, 1e-5) << c.name;
  }
}

// ---------------------------------------------------------------- one stroke

class LettersTracing : public ::testing::Test {
 protected:
  LettersWorld w;
  // Two straight strokes, both from (760, 540) to (1160, 540): 400 pixels long.
  void SetUp() override { w.loadLetter({StrokeSpec{}, StrokeSpec{}}); }
};

TEST_F(LettersTracing, TheFingerFillsTheStrokeAndCompletesItJustPast90Percent) {
  w.press({760, 540});
  EXPECT_TRUE(w.tracedAny("^log OnMouseDown$"));
  EXPECT_TRUE(w.fill(1)->canFill);
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{0, 0, 0}));
  w.moveTo({960, 540});
  EXPECT_NEAR(w.fillAmount(1), 0.5f, 1e-4);
  // The following hand is under the finger, raised by 10 from the camera's plane.
  Vec3 p = pointerInWorld(w.engine());
  EXPECT_NEAR(w.handWorld().x, p.x, 1e-3);
  EXPECT_NEAR(w.handWorld().y, p.y, 1e-3);
  EXPECT_NEAR(w.handWorld().z, p.z + 10, 1e-3);
  w.moveTo({760 + 359, 540});
  EXPECT_FALSE(w.fill(1)->done);
  // 0.9 is not enough; anything past it is, in whatever direction the finger went (the
  // stroke is made easy so that leaving its area sideways is forgiven).
  w.fill(1)->isEasy = true;
  w.moveTo({760, 540 + 361});
  EXPECT_EQ(w.fill(1), nullptr) << "a finished stroke loses its abecorFill";
  EXPECT_EQ(w.fillAmount(1), 1);
}

TEST_F(LettersTracing, ReleasingAnywhereEmptiesTheStrokeAndShowsTheHintAgain) {
  w.press({760, 540});
  w.moveTo({900, 540});
  ASSERT_GT(w.fillAmount(1), 0.3f);
  w.in.pointer = {100, 1000};  // far from the letter
  w.release();
  EXPECT_FALSE(w.fill(1)->canFill);
  EXPECT_EQ(w.fillAmount(1), 0);
  EXPECT_NEAR(w.handWorld().x, 1000, 1e-2);
  EXPECT_NEAR(w.handWorld().y, 1000, 1e-2);
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{1, 1, 1}));
  // Moving about afterwards without a new touch fills nothing.
  w.in.held = true;
  w.moveTo({1100, 540});
  EXPECT_EQ(w.fillAmount(1), 0);
}

TEST_F(LettersTracing, OnlyTheStrokeToTraceNowTakesTouches) {
  // The second stroke lies on the first; its touch area is off until the first is done.
  EXPECT_FALSE(w.stroke(2).findChild("Hit")->getComponent<Image>()->raycastTarget);
  w.fill(2)->OnMouseDown();  // even a touch that reached it would be ignored
  EXPECT_FALSE(w.fill(2)->canFill);
  w.press({760, 540});
  EXPECT_TRUE(w.fill(1)->canFill);
  EXPECT_FALSE(w.fill(2)->canFill);
}

TEST_F(LettersTracing, AFinishedStrokeHandsOverToTheNext) {
  w.press({760, 540});
  w.moveTo({1150, 540});
  GameObject& first = w.stroke(1);
  EXPECT_FALSE(first.findChild("Guide")->activeSelf()) << "guide marks go with the finished stroke";
  EXPECT_FALSE(first.getComponent<Image>()->raycastTarget);
  EXPECT_NEAR(w.handWorld().x, 1000, 1e-2);
  EXPECT_TRUE(w.tracedAny("^audio Letter done$")) << "the stroke-done sound";
  EXPECT_TRUE(w.tracedAny("^anim HintHand hint2$"));
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{1, 1, 1}));
  abecorFill* second = w.fill(2);
  EXPECT_TRUE(second->isActive);
  EXPECT_TRUE(w.stroke(2).findChild("Hit")->getComponent<Image>()->raycastTarget);
  EXPECT_EQ(w.engine().find<abecorController>()->currentPart, 1);
  // The finished stroke, gone from under the finger, sends no leave event.
  w.step(3);
  w.release();
  EXPECT_FALSE(w.tracedAny("^log OnPointerExit$"));
  EXPECT_FALSE(w.tracedAny("^audio Speech again"));
}

struct LeaveCase {
  const char* name;
  bool easy;
  bool emptied;
};

TEST(LettersLeavingAStroke, PlaysTryAgainAndEmptiesItUnlessItIsEasy) {
  for (const LeaveCase& c : {LeaveCase{"hard", false, true}, LeaveCase{"easy", true, false}}) {
    LettersWorld w;
    StrokeSpec s;
    s.easy = c.easy;
    w.loadLetter({s});
    w.press({760, 540});
    w.moveTo({900, 540});
    w.moveTo({900, 800});  // out of the stroke's touch area, still pressed
    EXPECT_TRUE(w.tracedAny("^log OnPointerExit$")) << c.name;
    EXPECT_EQ(w.tracedAny("^audio Speech again[12]$"), c.emptied) << c.name;
    EXPECT_EQ(w.fill(1)->canFill, !c.emptied) << c.name;
    if (c.emptied) {
      EXPECT_EQ(w.fillAmount(1), 0) << c.name;
      EXPECT_EQ(w.hintHand().localScale(), (Vec3{1, 1, 1})) << c.name;
    } else {
      EXPECT_GT(w.fillAmount(1), 0.3f) << c.name;
    }
    // Only letting go empties an easy stroke.
    w.release();
    EXPECT_EQ(w.fillAmount(1), 0) << c.name;
  }
}

TEST(LettersDots, ATouchCompletesThemWithTheStrokeSoundOrThePraise) {
  LettersWorld w;
  StrokeSpec dot;
  dot.kind = StrokeSpec::Dot;
  dot.from = {960, 700};
  w.loadLetter({dot, dot});
  w.tap({960, 700});
  EXPECT_EQ(w.fill(1), nullptr);
  EXPECT_TRUE(w.tracedAny("^audio Letter done$"));
  EXPECT_FALSE(w.tracedAny("^log finished$"));
  w.tap({960, 700});
  EXPECT_EQ(w.fill(2), nullptr);
  EXPECT_TRUE(w.tracedAny("^audio Speech praise[12]$"));
  EXPECT_TRUE(w.tracedAny("^log finished$"));
  EXPECT_EQ(w.traced("^audio Letter done$").size(), 1u) << "the last stroke praises instead";
}

TEST(LettersRadialStrokes, FillByTheAngleAroundTheCentre) {
  LettersWorld w;
  StrokeSpec arc;
  arc.kind = StrokeSpec::Arc;
  arc.from = {1160, 540};  // 200 pixels right of the centre
  arc.completePercent = 0.95f;
  w.loadLetter({arc});
  w.press({1160, 540});
  w.moveTo({960, 740});  // a quarter turn
  EXPECT_NEAR(w.fill(1)->currentDegree, 90, 1e-2);
  EXPECT_NEAR(w.fillAmount(1), 0.5f, 1e-4);
  w.moveTo({760, 541});
  EXPECT_EQ(w.fill(1), nullptr);
}

TEST(LettersEnglish, ShowTheHintLargerAfterTheFirstStrokeAndPlainAfterAFailedTry) {
  LettersWorld w;
  w.loadLetter({StrokeSpec{}, StrokeSpec{}}, true);
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{1, 1, 1}));
  w.press({760, 540});
  w.moveTo({1150, 540});
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{1.659f, 1.659f, 0}));
  w.release();  // the next stroke was not traced: a failed try
  EXPECT_EQ(w.hintHand().localScale(), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace bg::test
