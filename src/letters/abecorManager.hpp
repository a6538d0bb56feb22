#pragma once
// The lesson sequence of a letters or digits scene: show one item and speak its name, reward
// the finished item with stars, show its sample picture (letters only), then reload the scene
// with the next item; after the last item the lesson starts again from the first.
#include <memory>
#include <vector>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class abecorManager : public Component {
  BG_COMPONENT(abecorManager)
  // The item to show, counted from 1; set by the home screen's lesson menus and kept across reloads.
  static inline int currentLetter = 0;
  std::vector<Ref<GameObject>> letters;
  std::vector<std::shared_ptr<AudioClip>> speech;
  Ref<GameObject> stars;
  bool isNum = false;
  bool isEn = false;
  int currentSample = 0;
  Ref<GameObject> samples;
  Ref<GameObject> colorTab;
  Ref<GameObject> bg;
  Ref<GameObject> nextBtn;

  // Every letter lesson runs through 32 items, every digit lesson through 10.
  static constexpr int kLetterItems = 32;
  static constexpr int kDigitItems = 10;
  int itemCount() const { return isNum ? kDigitItems : kLetterItems; }

  void start() override;
  void update() override;
  void GoNext();
  void ShowSample();
  void ShowNextBtn();
  void Reload();
  void ChangeColor(Color newColor);

  static void reflect(Reflect<abecorManager>& r) {
    r.field("letters", &abecorManager::letters).field("speech", &abecorManager::speech).field("stars", &abecorManager::stars)
        .field("isNum", &abecorManager::isNum).field("isEn", &abecorManager::isEn)
        .field("currentSample", &abecorManager::currentSample).field("samples", &abecorManager::samples)
        .field("colorTab", &abecorManager::colorTab).field("bg", &abecorManager::bg).field("nextBtn", &abecorManager::nextBtn)
        .op("GoNext", &abecorManager::GoNext).op("ShowSample", &abecorManager::ShowSample)
        .op("ShowNextBtn", &abecorManager::ShowNextBtn).op("Reload", &abecorManager::Reload)
        .op("ChangeColor", &abecorManager::ChangeColor);
  }
};

}  // namespace bg
