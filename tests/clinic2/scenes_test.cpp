// The six treatment scenes as shipped: each loads, carries the pieces its treatment counts on,
// and its home control goes back to the waiting room through the loading screen.
#include <gtest/gtest.h>

#include "clinic/HorseSyringe.hpp"
#include "clinic/Penguin.hpp"
#include "clinic/Rabbit.hpp"
#include "clinic/monkManager.hpp"
#include "clinic/nailManager.hpp"
#include "clinic/tigerToothpick.hpp"
#include "clinic2_world.hpp"
#include "platform/ui.hpp"

namespace bg::test {
namespace {

// Loads the real scene files instead of hand-written JSON and checks that their contents fit what
// the treatment code counts on: how many pieces there are, and which components, tags and
// animation states they carry. Tests call open first, then either collect components with all or
// look objects up by name. Apart from the home control and the placed syringe, nothing is played
// here, so a failure points to the scene data or its loading.
class Clinic2Scenes : public ::testing::Test {
 protected:
  void open(const std::string& scene) {
    w.load(scene);
    w.step();
  }
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    // Searches below each root in turn and appends to the same vector, so a piece is found
    // wherever it sits in the scene.
    for (GameObject* r : w->roots()) r->getComponentsInChildren(out, true);
    return out;
  }
  static bool hasState(GameObject& o, const std::string& s) {
    auto* a = o.getComponent<Animator>();
    // An object without an Animator counts as not having the state, so callers need no check of
    // their own.
    return a && a->states.count(s);
  }
  Clinic2World w{World::realAssets()};
};

class Clinic2HomeControl : public Clinic2Scenes, public ::testing::WithParamInterface<const char*> {};

TEST_P(Clinic2HomeControl, GoesBackToTheWaitingRoomThroughTheLoadingScreen) {
  open(GetParam());
  w.step(10);
  auto* home = w.obj("Hud/Home").getComponent<RectTransform>();
  ASSERT_NE(home, nullptr);
  Vec3 c[4];
  home->worldCorners(c);
  // c[0] and c[2] are opposite corners, so their average is the middle of the button whatever its
  // size or place in the shipped layout.
  w.tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  EXPECT_TRUE(w.shown("Hud/Loading"));
  // Loading takes a number of steps that is not fixed, so the loop stops as soon as the scene has
  // changed. The limit of 300 turns a change that never comes into a failed comparison instead of
  // an endless loop.
  for (int i = 0; i < 300 && w->sceneName() != "clinic"; ++i) w.step();
  EXPECT_EQ(w->sceneName(), "clinic");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Clinic2HomeControl, ::testing::Values("drMonkey", "drBear", "drPenguin", "drHorse", "drRabbit", "drTiger"));

TEST_F(Clinic2Scenes, TheMonkeyHasSixGermPlacesEachAGerm) {
  open("drMonkey");
  auto droppers = all<monkDropper>();
  ASSERT_EQ(droppers.size(), 1u);
  ASSERT_EQ(droppers[0]->germPoses.size(), 6u);
  for (auto& g : droppers[0]->germPoses) {
    ASSERT_TRUE(g);
    EXPECT_NE(g->getComponent<monkGerm>(), nullptr) << g->name;
    EXPECT_TRUE(hasState(*g, "blast")) << g->name;
  }
  // Six germs with gems at 4 mean that two may be left when the monkey is healed.
  EXPECT_EQ(all<monkManager>()[0]->gems, 4);
}

TEST_F(Clinic2Scenes, TheBearHasEightNailPieces) {
  open("drBear");
  EXPECT_EQ(all<nailPiece>().size(), 8u);
  // The bear's animator has to be off when the scene opens.
  EXPECT_FALSE(all<nailManager>()[0]->bearAnim->enabled());
}

TEST_F(Clinic2Scenes, ThePenguinHasFourDirtPatchesAndThreeWoundsWithTheirBlobs) {
  open("drPenguin");
  EXPECT_EQ(all<PenguinDirtCollider>().size(), 4u);
  auto* tube = all<PenguinPaste>()[0];
  ASSERT_EQ(tube->wounds.size(), 3u);
  for (auto& o : tube->wounds) EXPECT_NE(o->getComponent<PenguinWound>(), nullptr);
  // One blob for each of the three wounds is the least that will do; more are allowed. Without the
  // "Tool" tag a blob would not heal anything.
  ASSERT_GE(tube->creams.size(), 3u);
  for (auto& o : tube->creams) {
    EXPECT_EQ(o->tag, "Tool");
    EXPECT_TRUE(hasState(*o, "drag") && hasState(*o, "def"));
  }
  // The horse's scene uses the same component with isHorse set, so the flag must be off here.
  EXPECT_FALSE(all<PenguinChasb>()[0]->isHorse);
}

TEST_F(Clinic2Scenes, TheRabbitHasTwelvePimplesAndEnoughBlobsForAWholeTreatment) {
  open("drRabbit");
  EXPECT_EQ(all<RabbitJoosh>().size(), 12u);
  auto* tube = all<PenguinPaste>()[0];
  // Held all the time a blob lasts 14 s, and 48 touches take a child far longer than one blob.
  EXPECT_GE(tube->creams.size(), 4u);
  for (auto& o : tube->creams) {
    auto* cream = o->getComponent<PenguinCream>();
    ASSERT_NE(cream, nullptr);
    EXPECT_TRUE(cream->isRabbit);
    EXPECT_TRUE(cream->rabbitAnim);
  }
  GameObject& rabbit = w.obj("Rabbit");
  for (const char* s : {"rub_on", "rub_off", "end"}) EXPECT_TRUE(hasState(rabbit, s)) << s;
}

TEST_F(Clinic2Scenes, TheTigerHasSixGermsAnd27FoamBubbles) {
  open("drTiger");
  auto& germs = w.obj("Germs").children();
  ASSERT_EQ(germs.size(), 6u);
  for (GameObject* g : germs) {
    // The kind of collider matters as well as its presence: germs carry circles and foam bubbles
    // boxes.
    EXPECT_NE(g->getComponent<CircleCollider>(), nullptr);
    EXPECT_TRUE(hasState(*g, "blast"));
  }
  auto& bubbles = all<tigerBrushCollider>()[0]->bubbles->children();
  ASSERT_EQ(bubbles.size(), 27u);
  for (GameObject* b : bubbles) {
    EXPECT_NE(b->getComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(hasState(*b, "come") && hasState(*b, "go"));
  }
}

TEST_F(Clinic2Scenes, ThePlacedSyringeIsFullWithItsPlungerAtTheTopOfTheColumn) {
  open("drHorse");
  auto* barrel = all<PenguinChasb>()[0];
  ASSERT_TRUE(barrel->isHorse);
  // Putting the barrel exactly on its target makes the distance 0, so pointerUp takes it as placed
  // without any dragging.
  barrel->gameObject().setPosition(barrel->target->position());
  barrel->pointerUp();
  auto* plunger = all<HorseSyringe>()[0];
  EXPECT_FALSE(plunger->done);
  EXPECT_NEAR(plunger->position().y, HorseSyringe::fullY, 1e-4);
  EXPECT_NEAR(plunger->syringeLiquid->localScale().y, HorseSyringe::columnFull, 1e-4);
}

}  // namespace
}  // namespace bg::test
