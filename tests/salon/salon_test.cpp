// The salon on its real scenes: item ids become the attachment and skin names each pet's
// skeleton knows, the hat button means a hat or a horn by pet, menus come and go, only item
// presses make the pet dance, and the back key goes home.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/animator.hpp"
#include "platform/scene_components.hpp"
#include "platform/skeleton.hpp"
#include "salon/salonManager.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

class SalonTest : public ::testing::Test {
 protected:
  void load(const std::string& scene) {
    w.load(scene);
    w.step();
    manager = w->find<salonManager>();
    ASSERT_NE(manager, nullptr);
  }
  Skeleton& skeleton() { return *manager->skeletonMecanim->skeleton(); }
  // A tap on a salon button, after waiting for its menu to slide in.
  void tap(const std::string& path) {
    w.seconds(0.6);
    GameObject* o = w->findObject(path);
    ASSERT_NE(o, nullptr) << path;
    w.tap(w.screenOf(o->position()));
  }
  std::string worn(const char* part) {
    auto* sr = w->findObject(std::string("PetSpot/Pet/") + part)->getComponent<SpriteRenderer>();
    return sr->sprite ? sr->sprite->id : "";
  }
  int count(const std::string& pattern) { return static_cast<int>(w.traced(pattern).size()); }
  World w{World::realAssets()};
  salonManager* manager = nullptr;
};

TEST_F(SalonTest, ItemIdsBecomeTheNamesEachSkeletalPetKnows) {
  struct Case {
    const char* scene;
    const char* op;        // the controller's operation, as a scene binds it
    const char* slot;      // "": the unicorn's hair, which is a skin
    const char* names[3];  // for ids 0, 8 and 9
  } cases[] = {
      {"salonDino", "ChangeCollar", "collars", {"collars/collars_01", "collars/collars_09", "collars/collars_10"}},
      {"salonDino", "ChangeHat", "hats", {"hats/hats_01", "hats/hats_09", "hats/hats_10"}},
      {"salonDino", "ChangeHir", "hairs", {"hairs/hairs_01", "hairs/hairs_09", "hairs/hairs_10"}},
      {"salonDino", "ChangeGlasses", "glasses", {"glasses/glasses_01", "glasses/glasses_09", "glasses/glasses_10"}},
      {"salonUnicorn", "ChangeCollar", "collars", {"collars/collars_01", "collars/collars_09", "collars/collars_10"}},
      {"salonUnicorn", "ChangeHat", "horns", {"horns/horns_01", "horns/horns_09", "horns/horns_10"}},
      {"salonUnicorn", "ChangeHir", "", {"hairstyle_01", "hairstyle_09", "hairstyle_010"}},
      {"salonUnicorn", "ChangeGlasses", "glasses", {"glasses/glasses_01", "glasses/glasses_09", "glasses/glasses_10"}},
  };
  for (const Case& c : cases) {
    load(c.scene);
    const int ids[] = {0, 8, 9};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(c.scene) + " " + (*c.slot ? c.slot : "hair skin") + " " + std::to_string(ids[k]));
      OpArg id;
      id.kind = OpArg::Kind::Int;
      id.i = ids[k];
      manager->typeInfo().op(c.op)->call(*manager, id);
      w.step();
      if (*c.slot) {
        EXPECT_EQ(skeleton().attachmentName(c.slot), c.names[k]);
      } else {
        EXPECT_EQ(skeleton().skinName(), c.names[k]);
      }
    }
  }
  // Every name is one the pets' skeleton files have.
  EXPECT_EQ(count("error"), 0);
}

TEST_F(SalonTest, TheUnicornsHairIsASkinThatLeavesWhatItWearsOn) {
  load("salonUnicorn");
  manager->ChangeHat(4);
  manager->ChangeGlasses(2);
  manager->ChangeHir(9);
  w.step();
  EXPECT_EQ(skeleton().skinName(), "hairstyle_010");
  EXPECT_EQ(skeleton().attachmentName("hair"), "hair");  // the same slot; its picture is the skin's
  EXPECT_EQ(manager->skeletonMecanim->slotObject("hair")->getComponent<SpriteRenderer>()->sprite->id, "salon_mane_10");
  EXPECT_EQ(skeleton().attachmentName("horns"), "horns/horns_05");
  EXPECT_EQ(skeleton().attachmentName("glasses"), "glasses/glasses_03");
}

TEST_F(SalonTest, TheDogWearsItsListsByIdAndItsHairFromTheDogsOwnList) {
  load("salonDog");
  manager->ChangeCollar(0);
  manager->ChangeHat(9);
  manager->ChangeHir(4);
  manager->ChangeGlasses(8);
  EXPECT_EQ(worn("Body/Collar"), "salon_collar_01");
  EXPECT_EQ(worn("Head/Hat"), "salon_hat_10");
  EXPECT_EQ(worn("Head/Hair"), "salon_hair_05");
  EXPECT_EQ(worn("Head/Glasses"), "salon_glasses_09");
  // An id the scene has no item for is logged and changes nothing.
  manager->ChangeHat(10);
  EXPECT_EQ(worn("Head/Hat"), "salon_hat_10");
  EXPECT_TRUE(w.tracedAny("^log error: salon: no hat item 10"));
  // Each kind has its own sound.
  EXPECT_TRUE(w.tracedAny("^audio SalonManager salon_collar$"));
  EXPECT_TRUE(w.tracedAny("^audio SalonManager salon_hair$"));
}

TEST_F(SalonTest, TheHatButtonGivesTheDinosaurAHatAndTheUnicornAHorn) {
  for (auto [scene, slot, other] : {std::tuple{"salonDino", "hats", "horns"}, std::tuple{"salonUnicorn", "horns", "hats"}}) {
    SCOPED_TRACE(scene);
    load(scene);
    tap("MenuButtons/Hats");
    tap("HatMenu/Item3");
    EXPECT_EQ(skeleton().attachmentName(slot), std::string(slot) + "/" + slot + "_04");
    EXPECT_EQ(skeleton().data().slotIndex(other), -1);
    EXPECT_TRUE(w.tracedAny("^audio SalonManager salon_hat$"));
  }
}

TEST_F(SalonTest, MenusComeOneAtATimeAndTheBathMenuIsThereAtTheStart) {
  load("salonDog");
  for (const char* m : {"CollarMenu", "HatMenu", "HairMenu", "GlassesMenu"}) EXPECT_TRUE(w.tracedAny(std::string("^anim ") + m + " bathGo$"));
  EXPECT_FALSE(w.tracedAny("^anim BathMenu"));
  EXPECT_EQ(w->findObject("BathMenu")->position(), (Vec3{0, 0, 0}));
  EXPECT_GT(w->findObject("HatMenu")->position().y, 11);

  w.lines.clear();
  tap("MenuButtons/Hats");
  std::vector<std::string> expected;
  for (const char* m : {"BathMenu", "CollarMenu", "HatMenu", "HairMenu", "GlassesMenu"}) expected.push_back(std::string("anim ") + m + " bathGo");
  expected.push_back("anim HatMenu bathCome");
  expected.push_back("audio SalonManager click");
  EXPECT_EQ(w.traced("^(anim .*Menu |audio SalonManager)"), expected);
  w.seconds(1);
  EXPECT_NEAR(w->findObject("HatMenu")->position().y, 0, 1e-4);
  EXPECT_GT(w->findObject("BathMenu")->position().y, 11);

  // The menu in view, chosen again, goes out and comes back in the same frame.
  w.lines.clear();
  tap("MenuButtons/Hats");
  auto lines = w.lines;
  std::erase_if(lines, [](const std::string& l) { return l.find("anim HatMenu") == std::string::npos; });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), lines[1].substr(0, lines[1].find(' ')));
}

TEST_F(SalonTest, MenuPressesNeverMakeThePetDanceAndItemPressesDoSoAboutHalfTheTime) {
  load("salonDog");
  w->random().seed(20240601);
  // Menu buttons know the pet too here, so only the rule keeps the pet still.
  auto* pet = w->findObject("PetSpot/Pet")->getComponent<Animator>();
  for (const char* m : {"MenuButtons/Collars", "MenuButtons/Bath"}) w->findObject(m)->getComponent<salonMenuButton>()->animalAnim = pet;
  for (int i = 0; i < 40; ++i) tap(i % 2 ? "MenuButtons/Collars" : "MenuButtons/Bath");
  EXPECT_EQ(count("^anim Pet happy"), 0);

  tap("MenuButtons/Glasses");
  w.seconds(0.6);
  const int presses = 240;
  Vec2 at = w.screenOf(w->findObject("GlassesMenu/Item5")->position());
  for (int i = 0; i < presses; ++i) w.tap(at);
  std::map<std::string, int> dances;
  for (auto& l : w.traced("^anim Pet happy")) ++dances[l];
  int total = 0;
  for (auto& [name, n] : dances) total += n;
  EXPECT_NEAR(total, presses / 2, presses / 8);
  EXPECT_EQ(dances.size(), 6u);  // happy01 to happy06, nothing else
  for (auto& [name, n] : dances) EXPECT_GT(n, 5) << name;
  EXPECT_EQ(count("^anim Pet happy0[1-6]$"), total);
}

TEST_F(SalonTest, TheBackKeyGoesStraightHome) {
  w.assets.addScene("home", nlohmann::json::parse(R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})"));
  load("salonDog");
  w.back();
  // A plain load: home replaces the salon at the end of that very frame, with no loading screen.
  EXPECT_EQ(w->sceneName(), "home");
}

}  // namespace
}  // namespace bg::test
