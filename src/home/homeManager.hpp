#pragma once
// The home hub controller: start-up work of the home screen, the operations its panels and
// buttons call (lesson and game loads, titles, the open-panel flag), and the store links.
#include <memory>
#include <string>
#include <vector>

#include "online/myAddManager.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class homeManager : public Component {
  BG_COMPONENT(homeManager)
  static inline int currentAnimal = 0;
  static inline bool uiOpen = false;
  static inline bool initedGA = false;
  std::string currentGame;
  std::vector<std::shared_ptr<AudioClip>> titleAudios;
  Ref<GameObject> btnPelnor;
  Ref<GameObject> btnTobisk;
  Ref<GameObject> music;
  Ref<GameObject> bee;

  void start() override;
  void onDestroy() override { engine().removeSceneLoadFailed(loadFailedListener_); }
  // Coming back to the foreground (or leaving it) can leave the screen turned; landscape again.
  void focusChanged(bool hasFocus) override;

  void SetGoogleHome();
  void PlayNameAudio(int id);
  void OpenUI() { uiOpen = true; }
  void ClosedUI() { uiOpen = false; }
  void LoadLetterLevel(int id) { loadLesson("abecor1", id); }
  void LoadEnLetterLevel(int id) { loadLesson("abecorEn", id); }
  void LoadNumsLevel(int id) { loadLesson("nums", id); }
  void LoadEnNumsLevel(int id) { loadLesson("abecorEnNum", id); }
  void SetCurrentAnimal(int id) { currentAnimal = id; }
  void SetCurrntGame(const std::string& level) { currentGame = level; }
  void LoadGameScene();
  void ExitApp();

  void Rate();
  void RateGoogle();
  void RateMyket();
  void RateCafe();
  void More();
  void MoreGoogle();
  void MoreMyket();
  void MoreCafe();
  void Insta();
  void OpenPelnorInCafe();
  void OpenTobiskInCafe();

  // The build's store: the configuration object's when there is one, else the settings'.
  markets market() const;

  static void reflect(Reflect<homeManager>& r) {
    r.field("currentGame", &homeManager::currentGame)
        .field("titleAudios", &homeManager::titleAudios)
        .field("btnPelnor", &homeManager::btnPelnor)
        .field("btnTobisk", &homeManager::btnTobisk)
        .field("music", &homeManager::music)
        .field("bee", &homeManager::bee)
        .op("SetGoogleHome", &homeManager::SetGoogleHome)
        .op("PlayNameAudio", &homeManager::PlayNameAudio)
        .op("OpenUI", &homeManager::OpenUI)
        .op("ClosedUI", &homeManager::ClosedUI)
        .op("LoadLetterLevel", &homeManager::LoadLetterLevel)
        .op("LoadEnLetterLevel", &homeManager::LoadEnLetterLevel)
        .op("LoadNumsLevel", &homeManager::LoadNumsLevel)
        .op("LoadEnNumsLevel", &homeManager::LoadEnNumsLevel)
        .op("SetCurrentAnimal", &homeManager::SetCurrentAnimal)
        .op("SetCurrntGame", &homeManager::SetCurrntGame)
        .op("LoadGameScene", &homeManager::LoadGameScene)
        .op("ExitApp", &homeManager::ExitApp)
        .op("Rate", &homeManager::Rate)
        .op("RateGoogle", &homeManager::RateGoogle)
        .op("RateMyket", &homeManager::RateMyket)
        .op("RateCafe", &homeManager::RateCafe)
        .op("More", &homeManager::More)
        .op("MoreGoogle", &homeManager::MoreGoogle)
        .op("MoreMyket", &homeManager::MoreMyket)
        .op("MoreCafe", &homeManager::MoreCafe)
        .op("Insta", &homeManager::Insta)
        .op("OpenPelnorInCafe", &homeManager::OpenPelnorInCafe)
        .op("OpenTobiskInCafe", &homeManager::OpenTobiskInCafe);
  }

 private:
  void loadLesson(const std::string& scene, int id);
  // Hides the home UI and starts a loading-screen load; the home screen comes back if it fails.
  void loadFromHome(const std::string& scene);
  void loadFailed(const std::string& scene);
  void openLink(const std::string& url);
  void openInBazaar(const std::string& action, const std::string& data);
  Ref<GameObject> hiddenCanvas_;
  std::uint64_t loadFailedListener_ = 0;
};

}  // namespace bg
