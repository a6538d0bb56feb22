// The skeleton runtime: slots drawn back to front through child renderers, attachments chosen by
// name and looked up through the skin, skins changed by re-initialising, and names it does not
// know logged without changing anything.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/scene_components.hpp"
#include "platform/skeleton.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// A pet with a body, a head that carries a hat, and fur that the "spotted" skin draws otherwise.
const char* kPet = R"({
  "bones": [{"name": "body"},
            {"name": "head", "parent": "body", "position": [0, 2], "rotation": 10, "scale": 0.5}],
  "slots": [{"name": "fur", "bone": "body", "attachment": "fur"},
            {"name": "face", "bone": "head", "attachment": "face"},
            {"name": "hats", "bone": "head"}],
  "skins": {
    "default": {"fur": {"fur": {"sprite": "fur_plain"}},
                "face": {"face": {"sprite": "face"}},
                "hats": {"hats/hats_01": {"sprite": "hat1", "position": [0, 0.5], "rotation": -20, "scale": [2, 3]},
                         "hats/hats_10": {"sprite": "hat10"}}},
    "spotted": {"fur": {"fur": {"sprite": "fur_spotted"}},
                "hats": {"hats/crown": {"sprite": "crown"}}}}
})";

const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Pet", "position": [1, 0, 0], "components": [
    {"type": "SkeletonComponent", "skeletonData": "pet", "initialSkinName": "default", "sortingOrder": 10}]}
]})";

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"fur_plain", "fur_spotted", "face", "hat1", "hat10", "crown"})
      w.assets.addSprite(id, Assets::solidSprite(id, 20, 20));
    w.assets.addData("skeletons", "pet", nlohmann::json::parse(kPet));
  }
  void load() {
    w.loadJson("salon", kScene);
    w.step();
    pet = w->find<SkeletonComponent>();
    ASSERT_NE(pet, nullptr);
  }
  std::string shown(const std::string& slot) {
    auto* sr = pet->slotObject(slot)->getComponent<SpriteRenderer>();
    return sr->sprite ? sr->sprite->id : "";
  }
  // Sprite ids of the frame's picture, back to front.
  std::vector<std::string> drawn() {
    DrawList list;
    w->collectDrawList(list);
    std::vector<std::string> ids;
    for (auto& item : list.items)
      if (item.sprite) ids.push_back(item.sprite->id);
    return ids;
  }
  World w;
  SkeletonComponent* pet = nullptr;
};

TEST_F(SkeletonTest, SlotsAreDrawnBackToFrontOnTheirBonesWithTheirSetupAttachments) {
  load();
  // Bones nest like the data, so an animator reaches the head as "body/head".
  GameObject* head = w->findObject("Pet/body/head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->localPosition(), (Vec3{0, 2, 0}));
  EXPECT_FLOAT_EQ(head->localEulerAngles().z, 10);
  EXPECT_EQ(head->localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(pet->slotObject("face")->parent(), head);
  EXPECT_EQ(pet->slotObject("face")->getComponent<SpriteRenderer>()->sortingOrder, 11);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_plain", "face"}));

  // Moving a bone carries its slots along.
  w->findObject("Pet/body")->setLocalPosition({0, 1, 0});
  EXPECT_NEAR(pet->slotObject("face")->position().y, 3, 1e-5);
  EXPECT_NEAR(pet->slotObject("face")->position().x, 1, 1e-5);
}

TEST_F(SkeletonTest, AnAttachmentSetByNameIsDrawnInItsSlotWithItsPlacement) {
  load();
  ASSERT_TRUE(pet->skeleton()->setAttachment("hats", "hats/hats_01"));
  w.step();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_plain", "face", "hat1"}));
  GameObject* hat = pet->slotObject("hats");
  EXPECT_EQ(hat->localPosition(), (Vec3{0, 0.5f, 0}));
  EXPECT_FLOAT_EQ(hat->localEulerAngles().z, -20);
  EXPECT_EQ(hat->localScale(), (Vec3{2, 3, 1}));
  EXPECT_EQ(pet->skeleton()->attachmentName("hats"), "hats/hats_01");

  // The next one replaces it; an empty name takes it off.
  pet->skeleton()->setAttachment("hats", "hats/hats_10");
  w.step();
  EXPECT_EQ(shown("hats"), "hat10");
  pet->skeleton()->setAttachment("hats", "");
  w.step();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_plain", "face"}));
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedAndChangeNothing) {
  load();
  pet->skeleton()->setAttachment("hats", "hats/hats_01");
  w.step();
  struct Case {
    const char* slot;
    const char* attachment;
    const char* log;
  } cases[] = {
      {"tail", "hats/hats_01", "no slot \"tail\""},
      {"hats", "hats/hats_02", "slot \"hats\" has no attachment \"hats/hats_02\" in skin \"default\""},
      // Another skin's attachment is not the current skin's.
      {"hats", "hats/crown", "slot \"hats\" has no attachment \"hats/crown\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    w.lines.clear();
    EXPECT_FALSE(pet->skeleton()->setAttachment(c.slot, c.attachment));
    w.step();
    EXPECT_TRUE(w.tracedAny("^log error: skeleton pet: " + std::string(c.log)));
    EXPECT_EQ(pet->skeleton()->attachmentName("hats"), "hats/hats_01");
    EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_plain", "face", "hat1"}));
  }

  pet->initialSkinName = "striped";
  pet->initialize(true);
  w.step();
  EXPECT_TRUE(w.tracedAny("^log error: skeleton pet: no skin \"striped\""));
  EXPECT_EQ(pet->skeleton()->skinName(), "default");
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_plain", "face", "hat1"}));
}

TEST_F(SkeletonTest, ReinitialisingInANewSkinRedrawsTheSkinButKeepsWhatWasPutOn) {
  load();
  Skeleton* before = pet->skeleton();
  before->setAttachment("hats", "hats/hats_10");
  w->findObject("Pet/body/head")->setLocalEulerAngles({0, 0, 45});  // as an animation left it

  // Without overwriting, an existing skeleton stays as it is.
  pet->initialSkinName = "spotted";
  pet->initialize(false);
  w.step();
  EXPECT_EQ(pet->skeleton(), before);
  EXPECT_EQ(shown("fur"), "fur_plain");

  pet->initialize(true);
  w.step();
  EXPECT_EQ(pet->skeleton()->skinName(), "spotted");
  // The skin's own picture for "fur"; "face" falls back to the default skin.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"fur_spotted", "face", "hat10"}));
  EXPECT_FLOAT_EQ(w->findObject("Pet/body/head")->localEulerAngles().z, 10);
  // The new skin's own attachments can now be put on.
  EXPECT_TRUE(pet->skeleton()->setAttachment("hats", "hats/crown"));
  w.step();
  EXPECT_EQ(shown("hats"), "crown");
}

// One world at a time: each broken file gets a fresh one.
TEST(SkeletonFileTest, AMistakeInTheDataFileStopsTheLoadNamingFileAndReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"bones": [], "slots": [], "skins": {"default": {}}})", "a skeleton needs a list of \"bones\""},
      {R"({"bones": [{"name": "a"}], "slots": [], "skins": {}})", "a \"default\" skin"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}], "slots": [], "skins": {"default": {}}})",
       "parent \"b\" is not a bone listed before \"a\""},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}], "skins": {"default": {}}})", "names no bone \"z\""},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}], "skins": {"default": {}}})",
       "starts with \"x\", which no skin has"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"t": {}}}})", "no slot \"t\""},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"x": {"sprite": "nope"}}}}})",
       "unknown sprite \"nope\""},
      {R"({"bones": [{"name": "a", "colour": 1}], "slots": [], "skins": {"default": {}}})", "unknown key \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    World bad;
    bad.assets.addData("skeletons", "pet", nlohmann::json::parse(c.json));
    bad.assets.addScene("salon", nlohmann::json::parse(kScene));
    std::string error;
    EXPECT_FALSE(bad->loadSceneNow("salon", error));
    EXPECT_NE(error.find("skeletons/pet.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // The scene's own mistakes: a skeleton that does not exist, a skin it does not have.
  for (auto [field, value, reason] : {std::tuple{"skeletonData", "cat", "unknown skeleton \"cat\""},
                                      std::tuple{"initialSkinName", "striped", "has no skin \"striped\""}}) {
    World bad;
    bad.assets.addData("skeletons", "pet", nlohmann::json::parse(kPet));
    for (const char* id : {"fur_plain", "fur_spotted", "face", "hat1", "hat10", "crown"})
      bad.assets.addSprite(id, Assets::solidSprite(id, 20, 20));
    auto scene = nlohmann::json::parse(kScene);
    scene["objects"][1]["components"][0][field] = value;
    bad.assets.addScene("salon", scene);
    std::string error;
    EXPECT_FALSE(bad->loadSceneNow("salon", error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg::test
