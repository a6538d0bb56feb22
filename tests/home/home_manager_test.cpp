// The home hub's rules on a small home-like scene: start-up, the tap rules by id, the panels,
// the loads and what happens when a scene is not there, the store links per market.
#include "home/storeLinks.hpp"
#include "home_fixture.hpp"
#include "letters/abecorManager.hpp"
#include "minigames/spotManager.hpp"

namespace bg::test {
namespace {

// The device and the two static flags are first set to the opposite of what is expected, so the
// checks pass only if start-up itself changes them.
TEST_F(HomeTest, StartUpSetsTheScreenAndCountsTheStart) {
  w.device.orientation = Orientation::Portrait;
  w.device.targetFrameRate = 30;
  homeManager::uiOpen = true;
  spotManager::playedStarSpeech = true;
  loadHome({});
  EXPECT_EQ(w.device.targetFrameRate, 60);
  EXPECT_TRUE(w.device.neverSleep);
  EXPECT_EQ(w.device.orientation, Orientation::LandscapeLeft);
  EXPECT_FALSE(homeManager::uiOpen);
  EXPECT_FALSE(spotManager::playedStarSpeech);
  EXPECT_EQ(w.prefs.getInt("promoIcon"), 1);
  // The first start of a fresh install is odd: the first promoted app shows, with music and bee.
  EXPECT_TRUE(shown("Canvas/Pelnor"));
  EXPECT_FALSE(shown("Canvas/Tobisk"));
  EXPECT_TRUE(shown("Music"));
  EXPECT_TRUE(shown("Bee"));
  EXPECT_TRUE(w.tracedAny("^audio Music home_music$"));
}

// initedGA is static and outlasts the scene, so three home starts give one initialisation, while
// the promoIcon counter still rises at each start and ends at 3.
TEST_F(HomeTest, AnalyticsIsInitialisedOnTheFirstHomeStartOfARunOnly) {
  loadHome({});
  loadHome({});
  loadHome({});
  EXPECT_TRUE(homeManager::initedGA);
  EXPECT_EQ(w.analytics.initializeCount(), 1);
  EXPECT_EQ(w.prefs.getInt("promoIcon"), 3);
}

// Gaining and losing focus are both tried. Portrait is set again in each pass, as otherwise the
// second would start from the landscape the first one left.
TEST_F(HomeTest, AnyFocusChangeTurnsTheScreenBackToLandscape) {
  loadHome({});
  for (bool focus : {true, false}) {
    w.device.orientation = Orientation::Portrait;
    w.in.focusChanged = true;
    w.in.hasFocus = focus;
    w.step();
    EXPECT_EQ(w.device.orientation, Orientation::LandscapeLeft) << "focus " << focus;
  }
}

// In the Google build the region check decides; the start-up leaves what the scene set, however
// it learns the market.
TEST_F(HomeTest, TheGoogleBuildLeavesPromotedAppsMusicAndBeeAsTheSceneSetThem) {
  // The second pass makes the two sources disagree: the setting says bazaar and the configuration
  // object says google. The Google behaviour expected there shows that the object wins over the
  // setting.
  for (bool fromConfiguration : {false, true}) {
    SCOPED_TRACE(fromConfiguration ? "market of the configuration object" : "market setting");
    // A configuration object is kept across loads, so one left behind would go on deciding the
    // market. It is destroyed through the static pointer before that is cleared, since the pointer
    // is the handle used to reach it.
    if (myAddManager::instance) w->destroy(&myAddManager::instance->gameObject());
    myAddManager::instance = nullptr;
    if (fromConfiguration) {
      w.settings.set("market", "bazaar");
      configuration(markets::google, false);
    } else {
      w.settings.set("market", "google");
    }
    // Both promoted apps start shown, while the fixture's music and bee start hidden. Unchanged
    // therefore means two shown and two hidden, which start-up in another market would not leave.
    loadHome({}, /*pelnorShown=*/true, /*tobiskShown=*/true);
    EXPECT_TRUE(shown("Canvas/Pelnor"));
    EXPECT_TRUE(shown("Canvas/Tobisk"));
    EXPECT_FALSE(shown("Music"));
    EXPECT_FALSE(shown("Bee"));
    EXPECT_TRUE(homeManager::initedGA);

    // The promoted apps go away only with this call, not during start-up.
    home().SetGoogleHome();
    EXPECT_FALSE(shown("Canvas/Pelnor"));
    EXPECT_FALSE(shown("Canvas/Tobisk"));
  }
}

TEST_F(HomeTest, TapsWaitUntilTheRegionCheckIsOver) {
  // The object survives loadHome, so this reference stays valid and the flag can be switched below
  // without loading the scene again.
  myAddManager& config = configuration(markets::google, true);
  loadHome({{1, "feed"}});
  // Loading the scene may trace sounds of its own, so the test compares the number of audio lines
  // before and after the tap instead of expecting none.
  const size_t audioBefore = w.traced("^audio ").size();
  tapCar(0);
  EXPECT_FALSE(shown("Panel"));
  EXPECT_FALSE(homeManager::uiOpen);
  EXPECT_EQ(w.traced("^audio ").size(), audioBefore);
  EXPECT_FALSE(w.tracedAny("^anim Car1 click$"));

  config.isCheckingLimit = false;
  tapCar(0);
  EXPECT_TRUE(shown("Panel"));
  EXPECT_TRUE(w.tracedAny("^anim Car1 click$"));
}

// The choice takes two taps: the car stores its scene in currentGame and opens the panel, then the
// animal sets currentAnimal and loads the stored scene. While the panel is open the second car
// must not react, or "jigsaw" would replace "feed" and the animal would start the wrong game.
TEST_F(HomeTest, TheOpenAnimalPanelHoldsTheCarsAndAnimalSevenLoadsTheGameOfItsCar) {
  loadHome({{1, "feed"}, {3, "jigsaw"}});
  tapCar(0);
  ASSERT_TRUE(shown("Panel"));
  ASSERT_TRUE(shown("Canvas/Close"));
  EXPECT_TRUE(homeManager::uiOpen);
  EXPECT_EQ(home().currentGame, "feed");

  tapCar(1);
  EXPECT_FALSE(w.tracedAny("^anim Car3 click$"));
  EXPECT_EQ(home().currentGame, "feed");

  // uiOpen stays true while the load runs, and currentAnimal is static so that the number 7 is
  // still there once the game's scene has replaced the home scene.
  tapAnimalSeven();
  EXPECT_EQ(homeManager::currentAnimal, 7);
  EXPECT_TRUE(homeManager::uiOpen);
  EXPECT_TRUE(w.tracedAny("^anim 7 click$"));
  EXPECT_FALSE(shown("Canvas"));
  EXPECT_TRUE(shown("LoadingScreen"));
  EXPECT_TRUE(reaches("feed"));
  EXPECT_EQ(homeManager::currentAnimal, 7);
}

// The animal number is taken from the object's name: "7" gives 7, whereas "Seven" gives an error
// line, leaves currentAnimal at 0 and keeps the canvas shown.
TEST_F(HomeTest, AnAnimalButtonNotNamedByANumberLoadsNothing) {
  loadHome({{1, "feed"}});
  tapCar(0);
  tapWorld(3, 3);  // the animal named "Seven"
  EXPECT_TRUE(w.tracedAny("^log error: animal button \"Seven\" is not named by its animal number$"));
  EXPECT_EQ(homeManager::currentAnimal, 0);
  EXPECT_TRUE(shown("Canvas"));
  // Ten more frames give a wrongly started load time to show itself as a change of scene.
  w.step(10);
  EXPECT_EQ(w->sceneName(), "testHome");
}

// What one tap on a car must lead to. In the table below, the rows that load at once neither play
// a title nor open a panel.
struct CarCase {
  int id;
  int title;                // -1: no title
  const char* opens;        // path of the object the tap shows, "" for none
  bool setsGame;
  bool opensUi;
  bool loads;
};

// The id table of the menu, a car at a time.
TEST_F(HomeTest, EachCarIdDoesWhatTheMenuTableSays) {
  // Id 5, for example, plays title4, opens the animal panel and stores the car's scene without
  // loading it, while id 4 stores the scene and loads it at once. The title index does not follow
  // the id, and title3 appears in no row.
  const CarCase cases[] = {
      {1, 0, "Panel", true, true, false},         {2, 1, "Salon", false, true, false},
      {3, 2, "Panel", true, true, false},         {4, -1, "", true, false, true},
      {5, 4, "Panel", true, true, false},         {6, 5, "Canvas/Lessons", false, true, false},
      {9, 6, "Canvas/Lessons", false, true, false}, {10, -1, "", true, false, true},
      {62, 7, "Canvas/Lessons", false, true, false}, {92, 8, "Canvas/Lessons", false, true, false},
      {999, -1, "", true, false, true},
  };
  for (const CarCase& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    loadHome({{c.id, "clinic"}});
    // Drops the trace of start-up and of earlier rows, so that a title or click found below comes
    // from this tap.
    w.lines.clear();
    tapCar(0);
    const std::string car = "Car" + std::to_string(c.id);
    EXPECT_TRUE(w.tracedAny("^audio sfxPop pop$"));
    // Without a number at its end the pattern matches any title, so rows with -1 also prove that
    // none is played; the next check then pins the exact one.
    EXPECT_EQ(w.tracedAny("^audio Home Manager title"), c.title >= 0);
    if (c.title >= 0) {
      EXPECT_TRUE(w.tracedAny("^audio Home Manager title" + std::to_string(c.title) + "$"));
    }
    EXPECT_EQ(home().currentGame, c.setsGame ? "clinic" : "");
    // All three panels are compared in each row, so opening a second one by mistake fails as well.
    // An empty path matches none of them.
    for (const char* panel : {"Panel", "Salon", "Canvas/Lessons"}) EXPECT_EQ(shown(panel), std::string(panel) == c.opens) << panel;
    // The close button comes with the animal and salon panels but not with the lesson menu.
    EXPECT_EQ(shown("Canvas/Close"), std::string(c.opens) == "Panel" || std::string(c.opens) == "Salon");
    EXPECT_EQ(homeManager::uiOpen, c.opensUi);
    EXPECT_TRUE(w.tracedAny("^anim " + car + " click$"));
    // activeSelf is read because a loading row hides the whole canvas, which would make shown()
    // false even if the button had not been put away.
    EXPECT_FALSE(object("Canvas/SettingsButton")->activeSelf());
    EXPECT_FALSE(object("Canvas/ButtonInsta")->activeSelf());
    // For rows that must not load, this waits the full ten frames and expects the scene to stay as
    // it is.
    EXPECT_EQ(reaches("clinic", 10), c.loads);
  }
}

// Id 42 is not in the menu table: the tap gives no sound, click animation or load, and uiOpen
// stays false, so the other cars are not held.
TEST_F(HomeTest, AnUnknownIdOnlyPutsTheCornerButtonsAway) {
  loadHome({{42, "clinic"}});
  w.lines.clear();
  tapCar(0);
  EXPECT_FALSE(w.tracedAny("^audio "));
  EXPECT_FALSE(w.tracedAny("^anim Car42 click$"));
  EXPECT_FALSE(homeManager::uiOpen);
  EXPECT_FALSE(shown("Canvas/SettingsButton"));
  EXPECT_FALSE(reaches("clinic", 10));
}

// The tap hides the canvas and shows the loading screen before the missing scene is noticed. The
// failure must undo all of it, including the corner buttons and uiOpen, or the player would be
// stuck on the loading screen.
TEST_F(HomeTest, ALoadOfAMissingSceneGivesTheHomeScreenBack) {
  loadHome({{10, "drawingNotBuiltYet"}, {1, "feed"}});
  tapCar(0);
  EXPECT_FALSE(shown("Canvas"));
  EXPECT_TRUE(shown("LoadingScreen"));
  w.step(3);
  EXPECT_TRUE(w.tracedAny("^log error: scene \"drawingNotBuiltYet\" does not exist$"));
  EXPECT_EQ(w->sceneName(), "testHome");
  EXPECT_TRUE(shown("Canvas"));
  EXPECT_FALSE(shown("LoadingScreen"));
  EXPECT_TRUE(shown("Canvas/SettingsButton"));
  EXPECT_TRUE(shown("Canvas/ButtonInsta"));
  EXPECT_FALSE(homeManager::uiOpen);
  // And the menu works again.
  tapCar(1);
  EXPECT_TRUE(shown("Panel"));
  // Each home scene takes its listener away when it goes: coming home again keeps just one.
  EXPECT_EQ(w->sceneLoadFailedListeners(), 1u);
  // Loading the home scene again replaces its manager; a listener not removed with the old one
  // would make the count 2.
  w.load("testHome");
  w.step();
  EXPECT_EQ(w->sceneLoadFailedListeners(), 1u);
}

// Each entry pairs a load method with the scene it must reach, and loadHome brings the home scene
// back before the next one.
TEST_F(HomeTest, LessonItemsSetTheLetterAndLoadTheirLessonThroughTheLoadingScreen) {
  const std::pair<void (homeManager::*)(int), const char*> loads[] = {
      {&homeManager::LoadLetterLevel, "abecor1"},
      {&homeManager::LoadEnLetterLevel, "abecorEn"},
      {&homeManager::LoadNumsLevel, "nums"},
      {&homeManager::LoadEnNumsLevel, "abecorEnNum"},
  };
  // The item goes 3, 8, 13, 18 over the four loads, so a letter left in the static currentLetter
  // by the previous round cannot pass.
  int item = 3;
  for (auto [load, scene] : loads) {
    SCOPED_TRACE(scene);
    loadHome({});
    (home().*load)(item);
    EXPECT_EQ(abecorManager::currentLetter, item);
    EXPECT_FALSE(shown("Canvas"));
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_TRUE(reaches(scene));
    item += 5;
  }
}

// Id 2 opens the salon without storing a game, so "salonDog" in currentGame must come from the
// dog's own button. Unlike the animals, it brings its scene with it and needs none from a car.
TEST_F(HomeTest, GameButtonsInsidePanelsLoadTheirOwnScene) {
  loadHome({{2, ""}});
  tapCar(0);
  ASSERT_TRUE(shown("Salon"));
  ASSERT_TRUE(homeManager::uiOpen);
  w.step();
  // Inside the open panel the game button works although the cars wait.
  tapWorld(-3, 3);
  EXPECT_TRUE(w.tracedAny("^anim Dog click$"));
  EXPECT_EQ(home().currentGame, "salonDog");
  EXPECT_TRUE(homeManager::uiOpen);
  EXPECT_TRUE(reaches("salonDog"));
}

// The two waits bracket the delay: nothing has popped in after 0.08 s, and the animation must have
// started by 0.78 s in total.
TEST_F(HomeTest, ButtonsPopInAFractionOfASecondAfterTheyAreShown) {
  loadHome({{1, "feed"}});
  w.lines.clear();
  w.seconds(0.08);
  EXPECT_FALSE(w.tracedAny("^anim Car1 open$"));
  w.seconds(0.7);
  EXPECT_TRUE(w.tracedAny("^anim Car1 open$"));

  // Each time the panel opens its buttons start hidden and pop in again.
  tapCar(0);
  w.seconds(0.8);
  EXPECT_TRUE(w.tracedAny("^anim 7 open$"));
  // An open panel holds the cars, so it has to be closed in the manager's state as well as hidden,
  // otherwise the second tap on the car would do nothing.
  home().ClosedUI();
  object("Panel")->setActive(false);
  EXPECT_EQ(object("Panel/7")->getComponent<Animator>()->currentState(), "hidden");
  // The first opening already traced "7 open", which would satisfy the checks on the second one.
  w.lines.clear();
  tapCar(0);
  EXPECT_FALSE(w.tracedAny("^anim 7 open$"));
  w.seconds(0.8);
  EXPECT_TRUE(w.tracedAny("^anim 7 open$"));
}

// The test device only records the request, so the test carries on and can inspect it.
TEST_F(HomeTest, TheExitControlQuitsTheApp) {
  loadHome({});
  home().ExitApp();
  EXPECT_TRUE(w.device.quitRequested());
  EXPECT_TRUE(w.tracedAny("^quit"));
}

// ---------------------------------------------------------------- store and social links

class HomeLinksTest : public HomeTest {
 protected:
  // Index of the first raw trace line that matches, or -1. It serves to compare the order of two
  // events. Raw lines carry text before the event word, so patterns here begin with a space where
  // those given to traced begin with ^.
  int lineOf(const std::string& pattern) const {
    std::regex re(pattern);
    for (size_t i = 0; i < w.lines.size(); ++i)
      if (std::regex_search(w.lines[i], re)) return static_cast<int>(i);
    return -1;
  }
  // The author id "maker & co" holds characters that must be escaped in a link; it is expected as
  // maker%20%26%20co.
  HomeLinksTest() {
    const std::pair<const char*, const char*> links[] = {
        {"packageId", "ir.test.app"},
        {"googlePlayAppUrl", "https://play.google.com/store/apps/details?id=ir.test.app"},
        {"googlePlayDeveloperUrl", "https://play.google.com/store/apps/dev?id=42"},
        {"myketUrl", "myket://"},
        {"myketDeveloperPackage", "ir.test.dev"},
        {"bazaarUrl", "bazaar://"},
        {"bazaarAuthorId", "maker & co"},
        {"pelnorPackage", "ir.test.pelnor"},
        {"tobiskPackage", "ir.test.tobisk"},
        {"instagramUser", "test.kids"},
    };
    for (auto [k, v] : links) w.settings.set(k, v);
    // Puts preference writes into the same trace as opened links, so that their order can be
    // compared.
    w.prefs.onWrite = [](const std::string& k, const std::string& v) { trace().emit("pref", k + " " + v); };
  }
};

// One menu operation under one market setting, with the single link it must open and its side
// effects.
struct LinkCase {
  const char* market;
  void (homeManager::*op)();
  const char* opName;
  const char* expected;  // the trace line of what opens
  bool storesRate;
  const char* event;     // design event sent, "" for none
};

TEST_F(HomeLinksTest, EveryLinkOpensWhatItsMarketSays) {
  const char* bazaarApp = "intent ACTION_EDIT bazaar://details?id=ir.test.app com.farsitel.bazaar";
  const char* bazaarMaker = "intent ACTION_VIEW bazaar://collection?slug=by_author&aid=maker%20%26%20co com.farsitel.bazaar";
  const char* pelnorBazaar = "intent ACTION_VIEW bazaar://details?id=ir.test.pelnor com.farsitel.bazaar";
  const char* tobiskBazaar = "intent ACTION_VIEW bazaar://details?id=ir.test.tobisk com.farsitel.bazaar";
  const LinkCase cases[] = {
      {"bazaar", &homeManager::Rate, "Rate", bazaarApp, true, ""},
      {"myket", &homeManager::Rate, "Rate", "open myket://comment?id=ir.test.app", true, ""},
      {"google", &homeManager::Rate, "Rate", "open https://play.google.com/store/apps/details?id=ir.test.app", false, ""},
      {"myket", &homeManager::RateGoogle, "RateGoogle", "open https://play.google.com/store/apps/details?id=ir.test.app", false, ""},
      {"google", &homeManager::RateMyket, "RateMyket", "open myket://comment?id=ir.test.app", true, ""},
      {"google", &homeManager::RateCafe, "RateCafe", bazaarApp, true, ""},
      {"bazaar", &homeManager::More, "More", bazaarMaker, false, ""},
      {"myket", &homeManager::More, "More", "open myket://developer/ir.test.dev", false, ""},
      {"google", &homeManager::More, "More", "open https://play.google.com/store/apps/dev?id=42", false, ""},
      {"bazaar", &homeManager::MoreGoogle, "MoreGoogle", "open https://play.google.com/store/apps/dev?id=42", false, ""},
      {"google", &homeManager::MoreMyket, "MoreMyket", "open myket://developer/ir.test.dev", false, ""},
      {"myket", &homeManager::MoreCafe, "MoreCafe", bazaarMaker, false, ""},
      {"bazaar", &homeManager::OpenPelnorInCafe, "OpenPelnorInCafe", pelnorBazaar, false, "PromoClicked:Pelno"},
      {"google", &homeManager::OpenPelnorInCafe, "OpenPelnorInCafe", pelnorBazaar, false, "PromoClicked:Pelno"},
      {"myket", &homeManager::OpenPelnorInCafe, "OpenPelnorInCafe", "open myket://download/ir.test.pelnor", false, ""},
      {"bazaar", &homeManager::OpenTobiskInCafe, "OpenTobiskInCafe", tobiskBazaar, false, "PromoClicked:Tobisk"},
      {"myket", &homeManager::OpenTobiskInCafe, "OpenTobiskInCafe", "open myket://download/ir.test.tobisk", false, ""},
      {"bazaar", &homeManager::Insta, "Insta", "open instagram://user?username=test.kids", false, ""},
      {"myket", &homeManager::Insta, "Insta", "open instagram://user?username=test.kids", false, ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " " + c.opName);
    w.settings.set("market", c.market);
    loadHome({});
    // An earlier row may have left 1 here, which would hide a wrong result in rows that must not
    // store it. The trace is cleared afterwards, so this write is not taken for the operation's
    // own.
    w.prefs.setInt("rate", 0);
    w.lines.clear();
    (home().*c.op)();
    // The rate line written above by the test itself is gone with the clear; any other is the op's.
    std::vector<std::string> opened = w.traced("^(open|intent) ");
    // ASSERT, not EXPECT, because the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], c.expected);
    EXPECT_EQ(w.prefs.getInt("rate"), c.storesRate ? 1 : 0);
    // "rate" is stored before the store opens.
    if (c.storesRate) {
      // A missing line has index -1, which is less than any real index, so the order check alone
      // would pass without a write.
      EXPECT_GE(lineOf(" pref rate 1$"), 0);
      EXPECT_LT(lineOf(" pref rate 1$"), lineOf(" (open|intent) "));
    }
    std::vector<std::string> events = w.traced("^event ");
    EXPECT_EQ(events.size(), std::string(c.event).empty() ? 0u : 1u);
    if (!events.empty()) {
      EXPECT_EQ(events[0], std::string("event ") + c.event);
    }
  }
}

// The fixture allows https, http, bazaar, myket and instagram. A file link is in none of these, so
// it is logged with the reason and no open line follows.
TEST_F(HomeLinksTest, ALinkWithASchemeTheSettingsDoNotAllowOpensNothing) {
  w.settings.set("market", "google");
  w.settings.set("googlePlayAppUrl", "file:///etc/passwd");
  loadHome({});
  home().Rate();
  EXPECT_FALSE(w.tracedAny("^open "));
  EXPECT_TRUE(w.tracedAny("^log link not opened, scheme not allowed: file:///etc/passwd$"));
}

// The same spot is tapped twice. With no panel open it sends the intent, the event and the click;
// with the animal panel open it must do nothing, as the promoted app waits just like the cars.
TEST_F(HomeLinksTest, PromotedAppButtonsOpenTheirAppUnlessAPanelIsOpen) {
  loadHome({{1, "feed"}});
  tapWorld(6, 3);
  EXPECT_TRUE(w.tracedAny("^intent ACTION_VIEW bazaar://details\\?id=ir.test.pelnor com.farsitel.bazaar$"));
  EXPECT_TRUE(w.tracedAny("^event PromoClicked:Pelno$"));
  EXPECT_TRUE(w.tracedAny("^anim Promo click$"));
  // The promoted apps leave the corner buttons where they are.
  EXPECT_TRUE(shown("Canvas/SettingsButton"));

  tapCar(0);
  // The intent and event of the first tap would otherwise still match the final check.
  w.lines.clear();
  tapWorld(6, 3);
  EXPECT_FALSE(w.tracedAny("^(intent|open|event) "));
}

TEST(StoreLinks, QueryValuesAreEscapedAndLinksJoinedWithOneSlash) {
  EXPECT_EQ(queryEscape("ir.app-name_1~"), "ir.app-name_1~");
  EXPECT_EQ(queryEscape("a&b=c d#"), "a%26b%3Dc%20d%23");
  EXPECT_EQ(queryEscape("باغ"), "%D8%A8%D8%A7%D8%BA");
  EXPECT_EQ(joinLink("myket://", "comment?id=x"), "myket://comment?id=x");
  EXPECT_EQ(joinLink("https://myket.ir", "developer/x"), "https://myket.ir/developer/x");
}

}  // namespace
}  // namespace bg::test
