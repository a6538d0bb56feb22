// The feeding game on its real scene: what is eaten, what is refused, and what is said.
#include <set>

#include "games_world.hpp"
#include "minigames/feedManager.hpp"
#include "platform/animator.hpp"

namespace bg::test {
namespace {

// Plays the feeding scene through simulated presses and checks the trace log, the scene objects
// and the current animal afterwards. Two parameterised suites drop the right or a wrong food at a
// measured offset, one measured from the mouth and the other from the food's own rest place. The
// remaining tests enter the scene again and again to check which foods are dealt and that the
// spoken word matches the picture shown. The helpers look foods up by object name, so they work on
// whichever set-up is loaded at that moment.
class FeedTest : public GamesTest {
 protected:
  feedDrag& food(const std::string& name) { return *object(name).getComponent<feedDrag>(); }
  std::string spriteOf(const std::string& name) { return object(name).getComponent<SpriteRenderer>()->sprite->id; }
  // The food a picture or a spoken name is about: "games_food_fish" and "games_say_fish" are fish.
  static std::string foodWord(const std::string& id) { return id.substr(id.rfind('_') + 1); }
  // Takes the last word of the newest matching trace line, so a line ending in "games_say_fish"
  // gives that id; with nothing said yet the result is empty.
  std::string lastSaid() {
    auto said = w.traced("^audio Feed Manager ");
    return said.empty() ? "" : said.back().substr(said.back().rfind(' ') + 1);
  }
};

struct RightFoodCase {
  const char* name;
  Vec3 offset;  // from targetPos
  bool eaten;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name rather than
  // the struct's bytes.
  friend void PrintTo(const RightFoodCase& c, std::ostream* os) { *os << c.name; }
};

class RightFoodTest : public FeedTest, public ::testing::WithParamInterface<RightFoodCase> {};

TEST_P(RightFoodTest, IsEatenOnlyWhenLetGoCloserThanThreeToTheMouth) {
  enter("feed", 1);
  // The reference is taken before the drop because object() throws for inactive things, and an
  // eaten food is switched off.
  feedDrag& right = food("Right");
  Vec3 rest = right.startPos, restScale = object("Right").localScale();
  dropAt(object("Right"), right.targetPos + GetParam().offset);

  EXPECT_EQ(w.tracedAny("^anim Animal eating$"), GetParam().eaten);
  EXPECT_FALSE(w.tracedAny("^audio Speech "));  // the right food never earns the try-again voice
  if (GetParam().eaten) {
    EXPECT_FALSE(right.gameObject().activeSelf());
    // The next animal is already chosen at the drop, while the old scene is still showing.
    EXPECT_EQ(homeManager::currentAnimal, 2);
    // The other food can still be picked up while the cat eats.
    tap("Wrong1");
    EXPECT_EQ(foodWord(lastSaid()), foodWord(spriteOf("Wrong1")));
    // 3.9 s and then another 0.2 s bracket the 4 s wait before the reload.
    w.seconds(3.9);
    EXPECT_EQ(w->findObject("Feed01/Animal") != nullptr, true) << "reloaded before 4 s";
    w.seconds(0.2);
    EXPECT_NE(w->findObject("Feed02"), nullptr);
    EXPECT_EQ(w->findObject("Feed01"), nullptr);
  } else {
    EXPECT_EQ(object("Right").localScale(), restScale);
    w.seconds(1.5);
    EXPECT_LT(distance(object("Right").position(), rest), 0.01f);
    EXPECT_EQ(homeManager::currentAnimal, 1);
    // One load in the trace means the refused drop did not restart the scene.
    EXPECT_EQ(count("^scene feed$"), 1u);
  }
}

// At300 is offset along z only, so depth counts towards the distance, and exactly 3 is already too
// far.
INSTANTIATE_TEST_SUITE_P(Feed, RightFoodTest,
                         ::testing::Values(RightFoodCase{"At299", {2.99f, 0, 0}, true}, RightFoodCase{"At300", {0, 0, 3.0f}, false},
                                           RightFoodCase{"OnTheMouth", {0, 0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrongFoodCase {
  const char* name;
  Vec3 offset;  // from where it rests
  bool tryAgain;
  friend void PrintTo(const WrongFoodCase& c, std::ostream* os) { *os << c.name; }
};

class WrongFoodTest : public FeedTest, public ::testing::WithParamInterface<WrongFoodCase> {};

TEST_P(WrongFoodTest, EarnsTheTryAgainVoiceOnlyWhenCarriedFartherThanThree) {
  enter("feed", 1);
  feedDrag& wrong = food("Wrong1");
  Vec3 rest = wrong.startPos, restScale = object("Wrong1").localScale();
  dropAt(object("Wrong1"), rest + GetParam().offset);

  EXPECT_EQ(w.tracedAny("^audio Speech again[0-9]$"), GetParam().tryAgain);
  EXPECT_FALSE(w.tracedAny("^anim Animal eating$"));
  EXPECT_TRUE(object("Wrong1").activeSelf());
  EXPECT_EQ(object("Wrong1").localScale(), restScale);
  w.seconds(1.5);
  EXPECT_LT(distance(object("Wrong1").position(), rest), 0.01f);
  EXPECT_EQ(homeManager::currentAnimal, 1);
}

// Near is about 1.41 from rest and stays silent; OnTheAnimal is about 8.54 away and earns the
// voice.
INSTANTIATE_TEST_SUITE_P(Feed, WrongFoodTest,
                         ::testing::Values(WrongFoodCase{"Exactly3", {0, 0, 3.0f}, false}, WrongFoodCase{"Past3", {0, 0, 3.01f}, true},
                                           WrongFoodCase{"Near", {-1.0f, 1.0f, 0}, false},
                                           // Dropped on the animal's mouth it is still refused.
                                           WrongFoodCase{"OnTheAnimal", {-8.0f, 3.0f, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedTest, EverySetUpOffersItsOwnFoodAmongOthersAndSaysWhatEachShows) {
  for (std::uint64_t seed : {1u, 7u}) {
    w->random().seed(seed);
    for (int animal = 1; animal <= 24; ++animal) {
      SCOPED_TRACE("animal " + std::to_string(animal) + " seed " + std::to_string(seed));
      enter("feed", animal);
      char name[8];
      std::snprintf(name, sizeof name, "Feed%02d", animal);
      ASSERT_NE(w->findObject(name), nullptr);
      std::string right = spriteOf("Right");
      tap("Right");
      EXPECT_EQ(foodWord(lastSaid()), foodWord(right));
      int wrongs = 0;
      for (const char* item : {"Wrong1", "Wrong2", "Wrong3"}) {
        // Some set-ups have only two wrong foods, and object() would throw on the absent one.
        if (!w->findObject(item)) continue;
        ++wrongs;
        EXPECT_NE(spriteOf(item), right);
        EXPECT_NE(food(item).rndIndex, food(item).index);
        tap(item);
        EXPECT_EQ(foodWord(lastSaid()), foodWord(spriteOf(item)));
      }
      // Keeps the loop from passing without having checked anything if no wrong food is found.
      EXPECT_TRUE(wrongs == 2 || wrongs == 3) << wrongs << " wrong foods";
    }
  }
}

TEST_F(FeedTest, ThePicturesOfTheWrongFoodAreDrawnFromTheWholeList) {
  // Over many rounds of one animal every other food shows up, and its own never does.
  std::set<std::string> seen;
  // Three draws a round give 240 in all, enough for each other food to be expected at least once.
  for (int round = 0; round < 80; ++round) {
    enter("feed", 9);
    for (const char* item : {"Wrong1", "Wrong2", "Wrong3"}) seen.insert(spriteOf(item));
  }
  EXPECT_EQ(seen.count("games_food_honey"), 0u);
  // The set drops repeats, so its size reaches the list's length less one only when each other
  // food has appeared.
  EXPECT_EQ(seen.size(), food("Right").foodSprotes.size() - 1);
}

}  // namespace
}  // namespace bg::test
