// The spot game on its real scene: finds, stars, the prompt, and the 24 picture pairs.
#include <regex>

#include "games_world.hpp"
#include "minigames/spotManager.hpp"
#include "minigames/spotPicture.hpp"

namespace bg::test {
namespace {

// Plays spot rounds through simulated taps and presses, then reads the outcome from two places:
// the live spotManager (star colours and currentStar) and the trace lines that sounds leave
// behind. A test calls enter first, since manager() and star() look into the scene that is loaded
// at that moment. They search again on each call because the reload after a win brings a new
// manager with its count back at 0. The last test plays nothing and compares the scene data of the
// picture pairs instead.
class SpotTest : public GamesTest {
 protected:
  spotManager& manager() { return *w->find<spotManager>(); }
  Color star(int i) { return manager().stars[static_cast<size_t>(i)]->color; }
  static constexpr Color kLit{1, 1, 1, 1};
};

TEST_F(SpotTest, TheSixthFindLightsTheSixthStarWithPraiseAndTheNextPicturesFollow) {
  enter("spot", 1);
  Color unlit = star(5);
  // Without this difference the later check that star six is still unlit after five finds would
  // prove nothing.
  ASSERT_NE(unlit, kLit);
  for (int i = 1; i <= 5; ++i) {
    tap("A" + std::to_string(i));
    EXPECT_EQ(star(i - 1), kLit);
    EXPECT_EQ(manager().currentStar, i);
  }
  EXPECT_EQ(star(5), unlit);
  EXPECT_FALSE(w.tracedAny("^audio Speech praise"));

  tap("A6");
  EXPECT_EQ(star(5), kLit);
  auto praise = w.traced("^audio Speech praise[1-4]$");
  ASSERT_EQ(praise.size(), 1u);
  // Praise and the find sound start in the same frame.
  auto frameOf = [&](const std::string& pattern) {
    // Raw lines begin with the frame, which is why the patterns passed in have no ^ and the text
    // up to the first space is returned. No match gives an empty string; praise is already known
    // to be there, so a missing find sound fails the comparison.
    for (auto& l : w.lines)
      if (std::regex_search(l, std::regex(pattern))) return l.substr(0, l.find(' '));
    return std::string();
  };
  EXPECT_EQ(frameOf("audio Speech praise"), frameOf("audio A6 games_found"));
  EXPECT_EQ(homeManager::currentAnimal, 2);
  // 2.9 s and then 0.2 s more bracket the reload at about 3 s: the old pair must still stand
  // before it, although currentAnimal moved on with the sixth find.
  w.seconds(2.9);
  EXPECT_NE(w->findObject("Pair01"), nullptr);
  w.seconds(0.2);
  EXPECT_NE(w->findObject("Pair02"), nullptr);
  EXPECT_EQ(manager().currentStar, 0);
}

TEST_F(SpotTest, EachFindMarksBothPicturesOnce) {
  enter("spot", 3);
  tap("A2");
  auto marks = [&] {
    int n = 0;
    // Marks are clones at the root of the scene, not children of the pair, so they are counted
    // among the roots by name.
    for (GameObject* r : w->roots()) n += r->name == "Found(Clone)";
    return n;
  };
  EXPECT_EQ(marks(), 2);
  Vec3 area = object("Pair03/A2").position(), twin = object("Pair03/A2/Twin").position();
  std::vector<Vec3> at;
  for (GameObject* r : w->roots())
    if (r->name == "Found(Clone)") at.push_back(r->position());
  // The order in which the two marks are made is left open, but their positions must match
  // exactly.
  EXPECT_TRUE((at[0] == area && at[1] == twin) || (at[0] == twin && at[1] == area));
  // The area and its twin are one difference, so a repeat on either side must add no mark, star or
  // sound.
  tap("A2");
  tap("Pair03/A2/Twin");
  EXPECT_EQ(marks(), 2);
  EXPECT_EQ(manager().currentStar, 1);
  EXPECT_EQ(count("^audio A2 games_found$"), 1u);
}

struct PressCase {
  const char* name;
  bool onTwin;
  Vec2 releaseAt;  // screen pixels; {-1, -1}: where it went down
  int stars;
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class SpotPressTest : public SpotTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SpotPressTest, APressThatWentDownOnADifferenceCountsWhereverItIsLetGo) {
  enter("spot", 1);
  Vec2 down = screenAt(GetParam().onTwin ? "Pair01/A4/Twin" : "Pair01/A4");
  w.press(down);
  // A negative x stands for releasing at the point of the press.
  Vec2 up = GetParam().releaseAt.x < 0 ? down : GetParam().releaseAt;
  w.moveTo(up, 5);
  w.release();
  EXPECT_EQ(manager().currentStar, GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(Spot, SpotPressTest,
                         ::testing::Values(PressCase{"Tap", false, {-1, -1}, 1}, PressCase{"LetGoOffTheArea", false, {960, 20}, 1},
                                           PressCase{"TapOnTheTwin", true, {-1, -1}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpotTest, TapsAwayFromTheDifferencesDoNothing) {
  enter("spot", 1);
  for (Vec2 p : {Vec2{960, 540}, Vec2{300, 80}, Vec2{1500, 1000}}) w.tap(p);
  EXPECT_EQ(manager().currentStar, 0);
  EXPECT_FALSE(w.tracedAny("games_found"));
}

TEST_F(SpotTest, ThePromptGreetsEachVisitFromHomeButNotTheReloads) {
  enter("spot", 1);
  EXPECT_EQ(count("^audio Spot Manager games_spot_prompt[123]$"), 1u);
  EXPECT_TRUE(spotManager::playedStarSpeech);
  for (int i = 1; i <= 6; ++i) tap("A" + std::to_string(i));
  w.seconds(3.2);
  ASSERT_NE(w->findObject("Pair02"), nullptr);
  EXPECT_EQ(count("^audio Spot Manager games_spot_prompt"), 1u);

  // The home screen clears the flag when it starts; the next visit is greeted again.
  w.back();
  w.step();
  // The flag is static and outlives the scene, so it is cleared by hand here; otherwise the next
  // visit would count as a reload and stay silent.
  spotManager::playedStarSpeech = false;
  enter("spot", 2);
  EXPECT_EQ(count("^audio Spot Manager games_spot_prompt"), 2u);
}

TEST_F(SpotTest, EveryPairDiffersInExactlySixPlacesEachUnderOneOfItsAreas) {
  for (int animal = 1; animal <= 24; ++animal) {
    enter("spot", animal);
    char name[8];
    std::snprintf(name, sizeof name, "Pair%02d", animal);
    SCOPED_TRACE(name);
    GameObject& pair = object(name);
    GameObject& first = *pair.findChild("First");
    GameObject& second = *pair.findChild("Second");
    auto sprite = [](GameObject* o) { return o->getComponent<SpriteRenderer>()->sprite; };
    EXPECT_EQ(sprite(first.findChild("Animal")), sprite(second.findChild("Animal")));
    ASSERT_NE(sprite(first.findChild("Animal")), nullptr);

    std::vector<Vec3> differences;
    for (int s = 1; s <= spotPicture::kSlots; ++s) {
      GameObject* a = first.findChild("P" + std::to_string(s));
      GameObject* b = second.findChild("P" + std::to_string(s));
      // A piece of the first picture must be visible, so a missing piece can occur only in the
      // second.
      ASSERT_TRUE(a->activeSelf());
      ASSERT_NE(sprite(a), nullptr);
      bool differs = !b->activeSelf() || sprite(a) != sprite(b) || a->localScale() != b->localScale() || a->localPosition() != b->localPosition();
      // The place is taken from the second picture, so a moved piece is looked for where it went,
      // and the areas are expected over that picture.
      if (differs) differences.push_back(b->position());
    }
    ASSERT_EQ(differences.size(), 6u);
    std::vector<spotArea*> areas;
    pair.getComponentsInChildren(areas);
    ASSERT_EQ(areas.size(), 6u);
    // Each difference lies under exactly one area, and each area's twin mirrors it.
    for (Vec3 d : differences) {
      int under = 0;
      for (spotArea* a : areas) under += distance(a->gameObject().position(), d) < 0.5f;
      EXPECT_EQ(under, 1);
    }
    for (spotArea* a : areas) {
      // The area lies over the second picture and its first child, the twin, over the first, so
      // area minus twin must equal the shift from First to Second.
      Vec3 offset = a->gameObject().position() - a->gameObject().children().front()->position();
      EXPECT_LT(distance(offset, second.position() - first.position()), 0.5f);
    }
  }
}

}  // namespace
}  // namespace bg::test
