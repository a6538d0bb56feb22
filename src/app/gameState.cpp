/*
 * Gathers the static fields of the game's managers in one place, to print them as text or to put
 * them back to their start values. dumpState sends the pairs from gameStateValues to the trace,
 * followed by the stored preferences. The fields are listed by hand, so a new one has to be added
 * to both the listing and the reset.
 */
#include "gameState.hpp"

#include "clinic/drManager.hpp"
#include "core/musicInstantiate.hpp"
#include "home/homeManager.hpp"
#include "letters/abecorManager.hpp"
#include "minigames/jigsawManager.hpp"
#include "minigames/spotManager.hpp"
#include "online/ads.hpp"
#include "online/myAddManager.hpp"
#include "platform/ad_sdk.hpp"
#include "platform/engine.hpp"
#include "salon/salonManager.hpp"

namespace bg {

namespace {
std::string b(bool v) { return v ? "1" : "0"; }
// Tells only whether the reference holds something, so the text does not depend on which object it
// is.
template <class T>
std::string set(const Ref<T>& r) {
  return r ? "1" : "0";
}
}  // namespace

std::vector<std::pair<std::string, std::string>> gameStateValues() {
  std::string health;
  // The comma goes before each entry but the first, so values 0, 2 and 1 become "0,2,1".
  for (size_t i = 0; i < drManager::drAnimalHelth.size(); ++i) health += (i ? "," : "") + std::to_string(drManager::drAnimalHelth[i]);
  std::vector<std::pair<std::string, std::string>> v = {
      {"homeManager.currentAnimal", std::to_string(homeManager::currentAnimal)},
      {"homeManager.uiOpen", b(homeManager::uiOpen)},
      {"homeManager.initedGA", b(homeManager::initedGA)},
      {"spotManager.playedStarSpeech", b(spotManager::playedStarSpeech)},
      {"abecorManager.currentLetter", std::to_string(abecorManager::currentLetter)},
      {"musicInstantiate.hasMusic", b(musicInstantiate::hasMusic)},
      {"drManager.drAnimalHelth", health},
      {"drManager.hasMusic", b(drManager::hasMusic)},
      {"jigsawManager.doneCount", std::to_string(jigsawManager::doneCount)},
      {"salonManager.isWashing", b(salonManager::isWashing)},
      {"salonManager.isSoaping", b(salonManager::isSoaping)},
      {"salonManager.isDrying", b(salonManager::isDrying)},
      {"salonManager.isWinding", b(salonManager::isWinding)},
      {"adManager.adinited", b(adManager::adinited)},
      {"myAddManager.instance", set(myAddManager::instance)},
      {"myAddManager.inited", b(myAddManager::inited)},
      {"MyAds.instance", set(MyAds::instance)},
      {"MyAdivery.instance", set(MyAdivery::instance)},
      {"myTapsell.instance", set(myTapsell::instance)},
      {"myTapsell.tapsellInited", b(myTapsell::tapsellInited)},
  };
  // These three live in the instance, not the class. Without an instance the same names are still
  // listed with stand-by values, so the number and order of entries do not change.
  if (myAddManager* m = myAddManager::instance.get()) {
    v.push_back({"myAddManager.market", FieldCodec<markets>::text(m->market)});
    v.push_back({"myAddManager.isLimited", b(m->isLimited)});
    v.push_back({"myAddManager.isCheckingLimit", b(m->isCheckingLimit)});
  } else {
    v.push_back({"myAddManager.market", "none"});
    v.push_back({"myAddManager.isLimited", "0"});
    v.push_back({"myAddManager.isCheckingLimit", "0"});
  }
  return v;
}

// GameApp::init calls this before it builds the engine, so a second run in one process does not
// start with the first one's values.
void resetGameState() {
  homeManager::currentAnimal = 0;
  homeManager::uiOpen = false;
  homeManager::initedGA = false;
  spotManager::playedStarSpeech = false;
  abecorManager::currentLetter = 0;
  musicInstantiate::hasMusic = false;
  drManager::drAnimalHelth.fill(0);
  drManager::hasMusic = false;
  jigsawManager::doneCount = 0;
  salonManager::isWashing = salonManager::isSoaping = salonManager::isDrying = salonManager::isWinding = false;
  adManager::adinited = false;
  // Clearing the reference keeps a new run from finding the manager of the run before.
  myAddManager::instance = nullptr;
  myAddManager::inited = false;
  MyAds::instance = nullptr;
  MyAdivery::instance = nullptr;
  myTapsell::instance = nullptr;
  myTapsell::tapsellInited = false;
  myTapsell::available = false;
  resetAdSdk();
}

// Does not set the trace's frame number; the play script's dump command sets it just before
// calling.
void dumpState(Engine& engine) {
  for (auto& [name, value] : gameStateValues()) trace().emit("state", name + " " + value);
  for (auto& [key, value] : engine.prefs().all()) trace().emit("state", "pref." + key + " " + value);
}

}  // namespace bg
