// Wobbles: the sway and rise, a burst that leaves the wobble invisible and untouchable, the
// food on the eighth burst and nothing more after it; the spawner keeps wobbles coming until then.
#include <gtest/gtest.h>

#include <cmath>

#include "clinic/hippo.hpp"
#include "clinic_world.hpp"

namespace bg::test {
namespace {

// Wobble i stands at x = -8 + 2 * i, so W0 is at -8 and W8 at 8. With a radius of 0.5 neighbours
// are 1 unit apart at their rims, and a tap can hit only one. The text starts with a comma because
// it is appended to a list of objects.
std::string wobble(int i) {
  std::string x = std::to_string(-8 + 2 * i);
  // Still wobbles in a row (no zigzag), so each one is easy to find.
  return R"(,{"name": "W)" + std::to_string(i) + R"(", "position": [)" + x + R"(, 0, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "pic"}, {"type": "CircleCollider", "radius": 0.5},
    {"type": "hippoWobble", "burstPrefab": "burst"}]})";
}

std::string hippoScene() {
  std::string s = std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "Manager", "components": [{"type": "hippoManager", "foods": "Foods"}]},
    {"name": "Foods", "active": false},
    {"name": "Riser", "components": [{"type": "hippoZigzag"}]})";
  // Nine wobbles are one more than the food needs, which leaves one to burst after the healing.
  for (int i = 0; i < 9; ++i) s += wobble(i);
  return s + "]}";
}

class ClinicHippoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.assets.addTemplate("burst", nlohmann::json::parse(R"({"name": "burst"})"));
    w.assets.addTemplate("wobble", nlohmann::json::parse(R"({"name": "wobble", "components": [
      {"type": "CircleCollider", "radius": 0.5}, {"type": "hippoZigzag"}]})"));
    w.loadJson("hippo", hippoScene());
    w.step();
  }
  void burst(int i) { w.tap(w.screenOf(w.pos("W" + std::to_string(i)))); }
  // Compares whole names of root objects, so callers must include the "(Clone)" that a spawned
  // copy carries.
  int count(const std::string& name) {
    int n = 0;
    for (GameObject* r : w->roots()) n += r->name == name;
    return n;
  }
  ClinicWorld w;
};

TEST_F(ClinicHippoTest, AWobbleRisesSteadilyWhileSwingingBetweenMinusAndPlusItsAmplitude) {
  // The first frame already ran: created at (0, 1.1), then one step with t = 0.
  Vec3 p = w.pos("Riser");
  EXPECT_NEAR(p.x, 8, 1e-4);
  EXPECT_NEAR(p.y, 1.1f + w.dt, 1e-4);
  w.step(59);
  auto& zig = w.comp<hippoZigzag>("Riser");
  p = w.pos("Riser");
  // The position is set from t before t advances. After 60 frames t is 1, but x still comes from 1
  // - dt, about 4.43, while y has risen by all 60 frames.
  EXPECT_NEAR(zig.t, 1, 1e-3);
  EXPECT_NEAR(p.x, 8 * std::cos(1 - w.dt), 1e-3);
  EXPECT_NEAR(p.y, 1.1f + 1, 1e-3);
  EXPECT_EQ(p.z, 0);
}

TEST_F(ClinicHippoTest, ABurstWobbleVanishesLosesItsColliderAndLeavesABurstForOneSecond) {
  burst(0);
  GameObject& w0 = w.obj("W0");
  EXPECT_EQ(w0.getComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0}));
  EXPECT_EQ(w0.getComponent<CircleCollider>(), nullptr);
  EXPECT_EQ(count("burst(Clone)"), 1);
  EXPECT_EQ(w.comp<hippoWobble>("W0").burst->position(), w0.position());
  burst(0);  // nothing left to tap
  // The count starts at 8, so 7 proves that the second tap on the same spot was not counted.
  EXPECT_EQ(w.comp<hippoManager>("Manager").wobbles, 7);
  w.seconds(1.05);
  EXPECT_EQ(count("burst(Clone)"), 0);
  EXPECT_NE(w->findObject("W0"), nullptr);  // the wobble itself stays
}

TEST_F(ClinicHippoTest, TheFoodComesOnTheEighthBurstAndANinthOnlyCountsBelowZero) {
  for (int i = 0; i < 7; ++i) burst(i);
  EXPECT_FALSE(w.shown("Foods"));
  EXPECT_EQ(w.health(6), 0);
  burst(7);
  EXPECT_TRUE(w.shown("Foods"));
  EXPECT_EQ(w.health(6), 1);
  burst(8);
  EXPECT_EQ(w.comp<hippoManager>("Manager").wobbles, -1);
  EXPECT_TRUE(w.shown("Foods"));
}

TEST_F(ClinicHippoTest, AWobbleThatRoseOffTheScreenCanNoLongerBeTapped) {
  GameObject& riser = w.obj("Riser");
  // Without a swing the riser stays at x = 0, straight above the taps at pixel 960, so only its
  // height can keep it from being hit.
  riser.getComponent<hippoZigzag>()->amplitude = 0;
  riser.addComponent<CircleCollider>()->radius = 0.5f;
  riser.addComponent<hippoWobble>();
  w.seconds(5.5);  // from y = 1.1 to beyond 6.5
  // The view ends at 5.4 and the radius is 0.5, so beyond 5.9 no part of the collider is on the
  // screen. 5.5 seconds at 1 unit a second lead to about 6.6.
  ASSERT_GT(riser.position().y, 5.4f + 0.5f);
  for (float y : {1079.f, 1000.f}) w.tap({960, y});
  EXPECT_EQ(w.comp<hippoManager>("Manager").wobbles, 8);
}

TEST_F(ClinicHippoTest, TheSpawnerSendsUpFreshWobblesUntilTheHippoIsHealed) {
  GameObject* maker = w->createObject("Maker");
  auto* spawner = maker->addComponent<hippoWobbleSpawner>();
  std::string error;
  spawner->wobblePrefab = w.assets.templ("wobble", error);
  spawner->interval = 1;
  w.seconds(3.5);
  std::vector<hippoZigzag*> made;
  // The scene's own Riser has a hippoZigzag too, so the spawned ones are picked out by name.
  for (auto* z : w->findAll<hippoZigzag>())
    if (z->gameObject().name == "wobble(Clone)") made.push_back(z);
  ASSERT_EQ(made.size(), 3u);
  for (auto* z : made) {
    EXPECT_GE(z->speed, spawner->minSpeed);
    EXPECT_LE(z->speed, spawner->maxSpeed);
    EXPECT_GE(z->amplitude, spawner->minAmplitude);
    EXPECT_LE(z->amplitude, spawner->maxAmplitude);
    EXPECT_LT(z->gameObject().position().y, -4);  // still coming up from below the screen
  }
  // Setting the count to 0 ends the spawning without any taps. At one wobble a second, the next 3
  // seconds would otherwise add about three more.
  w.comp<hippoManager>("Manager").wobbles = 0;
  w.seconds(3);
  EXPECT_EQ(count("wobble(Clone)"), 3);
}

}  // namespace
}  // namespace bg::test
