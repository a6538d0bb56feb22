// What the three games share: the walk through the 24 animals, limited mode, the shared music
// and the way home.
#include <functional>

#include "core/musicInstantiate.hpp"
#include "games_world.hpp"
#include "minigames/feedManager.hpp"
#include "minigames/jigsawManager.hpp"
#include "minigames/spotManager.hpp"

namespace bg::test {
namespace {

// Winning a round by pointer: the right food to the mouth, every piece to its place, every
// difference tapped.
void feedTheAnimal(GamesTest& g) {
  GameObject& right = g.object("Right");
  g.dropAt(right, right.getComponent<feedDrag>()->targetPos);
}
void solveThePuzzle(GamesTest& g) {
  for (int i = 1; i <= 6; ++i) {
    GameObject& p = g.object("Piece" + std::to_string(i));
    g.dropAt(p, p.getComponent<drag>()->targetPos);
  }
}
void findTheDifferences(GamesTest& g) {
  for (int i = 1; i <= 6; ++i) g.tap("A" + std::to_string(i));
}

struct Game {
  const char* scene;
  const char* entry;  // the set-up of animal n is entry + two digits
  float reloadSeconds;
  std::function<void(GamesTest&)> win;
  friend void PrintTo(const Game& g, std::ostream* os) { *os << g.scene; }
};

class RoundsTest : public GamesTest, public ::testing::WithParamInterface<Game> {
 protected:
  std::string entry(int animal) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", GetParam().entry, animal);
    return name;
  }
  bool shown(int animal) { return w->findObject(entry(animal)) != nullptr; }
  int shownCount() {
    int n = 0;
    for (int a = 1; a <= 24; ++a) n += shown(a);
    return n;
  }
  void win() { GetParam().win(*this); }
};

TEST_P(RoundsTest, AWinMovesToTheNextAnimalAndTheLastWrapsToTheFirst) {
  for (auto [from, to] : {std::pair{7, 8}, std::pair{24, 1}}) {
    enter(GetParam().scene, from);
    ASSERT_TRUE(shown(from));
    EXPECT_EQ(shownCount(), 1);
    win();
    EXPECT_EQ(homeManager::currentAnimal, to);
    w.seconds(GetParam().reloadSeconds + 0.1);
    EXPECT_TRUE(shown(to));
    EXPECT_EQ(shownCount(), 1);
  }
}

TEST_P(RoundsTest, NoAnimalChosenYetStartsWithTheFirst) {
  for (int chosen : {0, -3, 25}) {
    enter(GetParam().scene, chosen);
    EXPECT_TRUE(shown(1)) << chosen;
    EXPECT_EQ(homeManager::currentAnimal, 1);
  }
}

TEST_P(RoundsTest, LimitedModeShowsNothingAndNeverMovesOn) {
  limit();
  enter(GetParam().scene, 3);
  EXPECT_EQ(shownCount(), 0);
  EXPECT_FALSE(musicInstantiate::hasMusic);
  EXPECT_EQ(w->findObject("bgmusic(Clone)"), nullptr);
  // Nothing can be won, and the managers' own step on does nothing either.
  if (auto* m = w->find<feedManager>()) m->GoNext();
  if (auto* m = w->find<jigsawManager>()) m->GoNext();
  if (auto* m = w->find<spotManager>()) m->GoNext();
  w.seconds(5);
  EXPECT_EQ(homeManager::currentAnimal, 3);
  EXPECT_EQ(count("^scene "), 1u);
  w.back();
  w.step();
  EXPECT_EQ(w->sceneName(), "homeL");
}

TEST_P(RoundsTest, OneTuneAcrossTheRoundsUntilTheBackKeyEndsIt) {
  enter(GetParam().scene, 1);
  win();
  w.seconds(GetParam().reloadSeconds + 0.1);
  win();
  w.seconds(GetParam().reloadSeconds + 0.1);
  EXPECT_EQ(count("^audio bgmusic\\(Clone\\) [a-z_]+_music$"), 1u);
  EXPECT_TRUE(musicInstantiate::hasMusic);

  w.back();
  w.step();
  EXPECT_EQ(w->sceneName(), "home");
  EXPECT_FALSE(musicInstantiate::hasMusic);
  EXPECT_EQ(w->findObject("bgmusic(Clone)"), nullptr);

  // Back in the game the tune starts again from the top.
  enter(GetParam().scene, 1);
  EXPECT_EQ(count("^audio bgmusic\\(Clone\\) [a-z_]+_music$"), 2u);
}

TEST_P(RoundsTest, TheHomeButtonLeavesLikeTheBackKey) {
  enter(GetParam().scene, 1);
  press("Canvas/Home");
  w.step();
  EXPECT_EQ(w->sceneName(), "home");
  EXPECT_FALSE(musicInstantiate::hasMusic);
}

INSTANTIATE_TEST_SUITE_P(Games, RoundsTest,
                         ::testing::Values(Game{"feed", "Feed", 4, feedTheAnimal},
                                           Game{"jigsaw", "Puzzle", 4, solveThePuzzle},
                                           Game{"spot", "Pair", 3, findTheDifferences}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace bg::test
