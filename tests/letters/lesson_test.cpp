// The lesson sequence on the real lesson scenes: the item shown, stars, praise, sample, next
// button and reload, the wrap after the last item, limited mode, the back key and the colours.
#include "core/musicInstantiate.hpp"
#include "letters_world.hpp"
#include "online/myAddManager.hpp"
#include "platform/ui.hpp"

namespace bg::test {
namespace {

class LettersLesson : public ::testing::Test {
 protected:
  LettersWorld w{World::realAssets()};

  // currentLetter is static and has to be set before the load, because the lesson picks its item
  // from it as the scene starts. The step runs the first frame, after which the item is on show.
  void enter(const std::string& scene, int item) {
    abecorManager::currentLetter = item;
    w.load(scene);
    w.step();
  }
  abecorManager& manager() { return *w.engine().find<abecorManager>(); }
  // Counts the traced loads of one scene, including the one made by enter(), so a single reload
  // gives 2. The closing $ keeps "abecorEn" from also counting "abecorEnNum".
  int loads(const std::string& scene) { return static_cast<int>(w.traced("^scene " + scene + "$").size()); }
  // Turns limited mode on the way the region check leaves it.
  void limit() {
    // Has to run before enter(): the object is kept across loads so that instance still points at
    // a live component in the lesson scene. The two values are set after the step, so nothing the
    // component does in its first frame can overwrite them.
    GameObject* config = w->createObject("Config");
    auto* m = config->addComponent<myAddManager>();
    w->keepAcrossLoads(config);
    w.step();
    myAddManager::instance = m;
    m->isLimited = true;
  }
};

TEST_F(LettersLesson, EnteringWithNoItemShowsTheFirstAndSaysItsName) {
  enter("abecor1", 0);
  EXPECT_EQ(abecorManager::currentLetter, 1);
  EXPECT_TRUE(w.shown("Canvas/Letters/fa01"));
  EXPECT_FALSE(w.shown("Canvas/Letters/fa02"));
  EXPECT_TRUE(w.tracedAny("^audio Manager letters_fa01$"));
  EXPECT_TRUE(w.tracedAny("^anim HintHand fa01_1$"));
  EXPECT_TRUE(w.shown("Canvas/LeftPanel"));
  EXPECT_FALSE(w.shown("Canvas/Stars"));
}

// One lesson with its item count, the object name of its first item and the seconds from finishing
// to just past the reload. Letters take 2 s to the sample, 4 more to the next button and 10 more
// to the reload, so 16.1; digits take 3, so 3.1.
struct WrapCase {
  const char* scene;
  int last;
  const char* first;
  double reloadAfter;
};

TEST_F(LettersLesson, FinishingTheLastItemStartsTheLessonAgain) {
  const WrapCase cases[] = {
      {"abecor1", 32, "fa01", 16.1}, {"abecorEn", 32, "en01", 16.1}, {"nums", 10, "fanum01", 3.1}, {"abecorEnNum", 10, "ennum01", 3.1}};
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.scene);
    enter(c.scene, c.last);
    // Items count from 1 and the list from 0, so item 32 is letters[31].
    ASSERT_TRUE(manager().letters[static_cast<size_t>(c.last - 1)]->activeSelf());
    w.finishItem();
    // The next item is chosen at once, before the reload, while currentSample keeps the finished
    // item so that its sample can still be shown.
    EXPECT_EQ(abecorManager::currentLetter, 1);
    EXPECT_EQ(manager().currentSample, c.last);
    w.seconds(c.reloadAfter);
    EXPECT_EQ(loads(c.scene), 2);
    w.step();
    EXPECT_TRUE(w.shown(std::string("Canvas/Letters/") + c.first));
    // Empties the trace so the next lesson is judged on its own lines.
    w.lines.clear();
  }
}

TEST_F(LettersLesson, ADigitReloadsAfterThreeSecondsWithoutASample) {
  enter("nums", 4);
  w.finishItem();
  EXPECT_TRUE(w.tracedAny("^audio Speech praise[1-4]$"));
  EXPECT_TRUE(w.shown("Canvas/Stars"));
  // 2.9 s and then 0.2 s more bracket the 3 s delay: still one load at 2.9, two at 3.1.
  w.seconds(2.9);
  EXPECT_EQ(loads("nums"), 1);
  EXPECT_TRUE(w.shown("Canvas/Stars")) << "the stars stay until the reload";
  EXPECT_FALSE(w.shown("Canvas/NextBtn"));
  w.seconds(0.2);
  EXPECT_EQ(loads("nums"), 2);
  w.step();
  EXPECT_TRUE(w.shown("Canvas/Letters/fanum05"));
  EXPECT_FALSE(w.tracedAny("_word$"));
}

TEST_F(LettersLesson, ALetterShowsItsSampleThenTheNextButtonThenReloads) {
  enter("abecor1", 2);
  w.finishItem();
  EXPECT_TRUE(w.shown("Canvas/Stars"));
  // The waits add up and bracket each change: 1.9 and 2.1 s around the sample, 5.9 and 6.1 around
  // the next button, 15.9 and 16.2 around the reload.
  w.seconds(1.9);
  EXPECT_FALSE(w.shown("Canvas/Samples/fa02"));
  w.seconds(0.2);
  EXPECT_TRUE(w.shown("Canvas/Samples/fa02"));
  EXPECT_FALSE(w.shown("Canvas/Samples/fa01"));
  EXPECT_FALSE(w.shown("Canvas/Stars"));
  EXPECT_FALSE(w.shown("Canvas/ColorTab"));
  EXPECT_FALSE(w.shown("Canvas/Board"));
  EXPECT_TRUE(w.tracedAny("^audio fa02 letters_fa02_word$"));
  w.seconds(3.8);
  EXPECT_FALSE(w.shown("Canvas/NextBtn"));
  w.seconds(0.2);
  EXPECT_TRUE(w.shown("Canvas/NextBtn"));
  w.seconds(9.8);
  EXPECT_EQ(loads("abecor1"), 1);
  w.seconds(0.3);
  EXPECT_EQ(loads("abecor1"), 2);
  w.step();
  EXPECT_TRUE(w.shown("Canvas/Letters/fa03"));
}

TEST_F(LettersLesson, InLimitedModeThereIsNoSampleNoSidePanelAndNoBackKey) {
  // Limited mode has to be on before the scene loads, as the side panel is already checked after
  // the first frame.
  limit();
  enter("abecorEn", 5);
  EXPECT_FALSE(w.shown("Canvas/LeftPanel"));
  w.back();
  w.step();
  EXPECT_EQ(w.engine().sceneName(), "abecorEn");
  w.finishItem();
  // Without a sample a letter reloads after 3 s like a digit, not after 16.
  w.seconds(3.1);
  EXPECT_EQ(loads("abecorEn"), 2);
  EXPECT_FALSE(w.tracedAny("_word$"));
  EXPECT_EQ(abecorManager::currentLetter, 6);
}

TEST_F(LettersLesson, TheBackKeyEndsTheMusicAndGoesHome) {
  enter("abecor1", 3);
  ASSERT_TRUE(musicInstantiate::hasMusic);
  ASSERT_NE(w.engine().findObject("bgmusic(Clone)"), nullptr);
  w.back();
  w.step();
  EXPECT_EQ(w.engine().sceneName(), "home");
  // hasMusic is static and outlives the scene, so the flag has to be cleared as well as the music
  // object removed.
  EXPECT_FALSE(musicInstantiate::hasMusic);
  EXPECT_EQ(w.engine().findObject("bgmusic(Clone)"), nullptr);
}

TEST_F(LettersLesson, AColourRecoloursOnlyTheStrokesStillToTrace) {
  enter("abecor1", 2);  // four strokes
  auto parts = w.engine().find<abecorController>()->parts;
  ASSERT_EQ(parts.size(), 4u);
  std::vector<Image*> images;
  for (auto& p : parts) images.push_back(p->gameObject().getComponent<Image>());
  // The colour before any choice, which the two finished strokes must keep.
  const Color ink = images[0]->color;
  parts[0]->Done();
  w.step();
  parts[1]->Done();
  w.step();
  // The fifth paint drop of the chooser is blue.
  GameObject* blue = w.engine().findObject("Canvas/ColorTab/Color5");
  ASSERT_NE(blue, nullptr);
  w.tap({blue->position().x, blue->position().y});
  // The drop's colour as fractions of 255: 0x3a is 58, so red is about 0.227, and 0x86 is 134, so
  // green is about 0.525.
  const Color chosen{0x3a / 255.f, 0x86 / 255.f, 1, 1};
  for (int i : {0, 1}) EXPECT_EQ(images[static_cast<size_t>(i)]->color, ink) << "done stroke " << i;
  for (int i : {2, 3}) {
    EXPECT_NEAR(images[static_cast<size_t>(i)]->color.r, chosen.r, 1e-3) << "stroke " << i;
    EXPECT_NEAR(images[static_cast<size_t>(i)]->color.g, chosen.g, 1e-3) << "stroke " << i;
    EXPECT_NEAR(images[static_cast<size_t>(i)]->color.b, chosen.b, 1e-3) << "stroke " << i;
  }
}

TEST_F(LettersLesson, TwoQuickPraisesPlayOneAfterTheOtherOnOneSource) {
  enter("abecor1", 1);
  auto* speech = w.engine().find<speechManager>();
  ASSERT_NE(speech, nullptr);
  // No frame runs between the two calls, so the second praise arrives while the first has just
  // begun. Both must show in the trace, and the source must end up holding the later clip.
  speech->PlayTashvigh();
  speech->PlayTashvigh();
  auto played = w.traced("^audio Speech ");
  ASSERT_EQ(played.size(), 2u);
  auto* source = speech->gameObject().getComponent<AudioSource>();
  EXPECT_EQ("audio Speech " + source->clip->id, played.back()) << "the second clip replaced the first";
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace bg::test
