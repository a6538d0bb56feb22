/*
 * Sets up the home screen and carries out its buttons: title audio, scene loads, rating, store
 * pages and promoted apps. Start resets shared state, counts the visit and listens for failed
 * loads. Lessons and games both go through loadFromHome, which hides the canvas, and loadFailed
 * undoes that. Store actions choose their route by market at the time of the press.
 */
#include "homeManager.hpp"

#include "core/LoadingComponent.hpp"
#include "home/storeLinks.hpp"
#include "home/trainButton.hpp"
#include "letters/abecorManager.hpp"
#include "minigames/spotManager.hpp"

namespace bg {

BG_REGISTER(homeManager)

void homeManager::start() {
  Device& device = engine().device();
  device.targetFrameRate = 60;
  device.neverSleep = true;
  device.orientation = Orientation::LandscapeLeft;

  uiOpen = false;
  spotManager::playedStarSpeech = false;

  if (!initedGA) {
    engine().analytics().initialize();
    initedGA = true;
  }

  PrefStore& prefs = engine().prefs();
  // Counts visits to this screen across runs, starting at 1 when the key is absent.
  prefs.setInt("promoIcon", prefs.hasKey("promoIcon") ? prefs.getInt("promoIcon") + 1 : 1);

  // A load that cannot happen (a scene not in this build yet) must leave a usable home screen.
  // The listener goes with this home scene (onDestroy); the guard covers calls raised meanwhile.
  Ref<homeManager> self(this);
  loadFailedListener_ = engine().addSceneLoadFailed([self](const std::string& scene) {
    if (homeManager* home = self.get()) home->loadFailed(scene);
  });

  // In the Google build the region check decides about music, bee and promoted apps.
  if (market() == markets::google) return;

  // The two promoted apps take turns by parity: visit 1 shows btnPelnor, visit 2 btnTobisk.
  const bool odd = prefs.getInt("promoIcon") % 2 != 0;
  if (btnPelnor) btnPelnor->setActive(odd);
  if (btnTobisk) btnTobisk->setActive(!odd);
  if (music) music->setActive(true);
  if (bee) bee->setActive(true);
}

// Runs on both gaining and losing focus, since the argument is ignored, and sets the orientation
// again each time.
void homeManager::focusChanged(bool) { engine().device().orientation = Orientation::LandscapeLeft; }

markets homeManager::market() const {
  // The live configuration object wins; the build setting is the fallback when there is none.
  if (myAddManager* config = myAddManager::instance.get()) return config->market;
  return marketFromSetting(engine().settings().get("market"));
}

void homeManager::SetGoogleHome() {
  if (btnPelnor) btnPelnor->setActive(false);
  if (btnTobisk) btnTobisk->setActive(false);
}

void homeManager::PlayNameAudio(int id) {
  auto* source = gameObject().getComponent<AudioSource>();
  if (!source) {
    logError("homeManager has no audio source for the titles");
    return;
  }
  // Covers a negative id, one past the end and an empty slot; the bounds are tested first so the
  // index is valid when it is used.
  if (id < 0 || id >= static_cast<int>(titleAudios.size()) || !titleAudios[id]) {
    logError("homeManager has no title " + std::to_string(id));
    return;
  }
  // One title at a time: a new one replaces the one still speaking.
  source->clip = titleAudios[id];
  source->play();
}

void homeManager::loadLesson(const std::string& scene, int id) {
  // Set before the load starts, so the chosen letter is already in place when the lesson scene
  // opens.
  abecorManager::currentLetter = id;
  loadFromHome(scene);
}

void homeManager::LoadGameScene() { loadFromHome(currentGame); }

void homeManager::loadFromHome(const std::string& scene) {
  // The home scene keeps running under the loading screen; its UI goes so nothing reacts.
  if (GameObject* canvas = engine().findObject("Canvas")) {
    canvas->setActive(false);
    // Remembered so that loadFailed can show this same canvas again.
    hiddenCanvas_ = canvas;
  }
  // A false result means no load was started, so no failure event will follow and the screen is
  // restored here. A load that fails later arrives through the listener registered in start.
  if (!startLoadingScreenLoad(engine(), scene)) loadFailed(scene);
}

void homeManager::loadFailed(const std::string&) {
  // Also works when nothing was hidden, because the reference is tested first; clearing it
  // afterwards keeps a later failure from showing a stale canvas.
  if (hiddenCanvas_) hiddenCanvas_->setActive(true);
  hiddenCanvas_ = nullptr;
  uiOpen = false;
  // The car that started the load put the settings and Instagram buttons away.
  for (trainButton* button : engine().findAll<trainButton>()) button->showCornerButtons();
}

void homeManager::ExitApp() { engine().device().quit(); }

void homeManager::openLink(const std::string& url) { engine().device().openLink(url); }

void homeManager::openInBazaar(const std::string& action, const std::string& data) {
  engine().device().startIntent(action, data, kBazaarPackage);
}

void homeManager::Rate() {
  // Markets other than Google and Myket, whatever their value, take the Bazaar route.
  switch (market()) {
    case markets::google: RateGoogle(); break;
    case markets::myket: RateMyket(); break;
    default: RateCafe(); break;
  }
}

void homeManager::RateGoogle() { openLink(StoreLinks::fromSettings(engine().settings()).googlePlayAppUrl); }

void homeManager::RateMyket() {
  // Stored before the link opens, so it records the press and not that a rating was given.
  // RateGoogle leaves this preference alone.
  engine().prefs().setInt("rate", 1);
  openLink(StoreLinks::fromSettings(engine().settings()).myketComment());
}

void homeManager::RateCafe() {
  engine().prefs().setInt("rate", 1);
  const StoreLinks links = StoreLinks::fromSettings(engine().settings());
  // Rating uses the edit action on this app's own details page; More and the promoted apps use the
  // view action.
  openInBazaar("ACTION_EDIT", links.bazaarDetails(links.packageId));
}

void homeManager::More() {
  switch (market()) {
    case markets::google: MoreGoogle(); break;
    case markets::myket: MoreMyket(); break;
    default: MoreCafe(); break;
  }
}

void homeManager::MoreGoogle() { openLink(StoreLinks::fromSettings(engine().settings()).googlePlayDeveloperUrl); }
void homeManager::MoreMyket() { openLink(StoreLinks::fromSettings(engine().settings()).myketDeveloper()); }
void homeManager::MoreCafe() { openInBazaar("ACTION_VIEW", StoreLinks::fromSettings(engine().settings()).bazaarCollection()); }

void homeManager::Insta() { openLink(StoreLinks::fromSettings(engine().settings()).instagram()); }

void homeManager::OpenPelnorInCafe() {
  const StoreLinks links = StoreLinks::fromSettings(engine().settings());
  // Myket gets a plain link and returns early, so the analytics event below belongs to the Bazaar
  // route.
  if (market() == markets::myket) {
    openLink(links.myketDownload(links.pelnorPackage));
    return;
  }
  openInBazaar("ACTION_VIEW", links.bazaarDetails(links.pelnorPackage));
  engine().analytics().designEvent("PromoClicked:Pelno");
}

void homeManager::OpenTobiskInCafe() {
  const StoreLinks links = StoreLinks::fromSettings(engine().settings());
  // Same split as in OpenPelnorInCafe, with the other package and event name.
  if (market() == markets::myket) {
    openLink(links.myketDownload(links.tobiskPackage));
    return;
  }
  openInBazaar("ACTION_VIEW", links.bazaarDetails(links.tobiskPackage));
  engine().analytics().designEvent("PromoClicked:Tobisk");
}

}  // namespace bg
