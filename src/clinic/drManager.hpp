#pragma once
// The clinic's waiting room: the patients' moods, the clinic music and the back key. The class
// also owns the health table the treatment scenes write when an animal is healed.
#include <array>
#include <memory>
#include <vector>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class drManager : public Component {
  BG_COMPONENT(drManager)
  // The health table: 0 sick, 1 healed, by animal index; lives for the run, never stored.
  static inline std::array<int, 13> drAnimalHelth{};
  // The waiting room's animals by animal index; an entry may be empty.
  std::vector<Ref<Animator>> animalAnims;
  std::shared_ptr<SceneTemplate> musicPrefab;
  Ref<GameObject> music;
  static inline bool hasMusic = false;
  Ref<AudioSource> title;

  void start() override;
  void update() override;
  void DestryMusic();
  static void reflect(Reflect<drManager>& r) {
    r.field("animalAnims", &drManager::animalAnims).field("musicPrefab", &drManager::musicPrefab)
        .field("music", &drManager::music).field("title", &drManager::title).op("DestryMusic", &drManager::DestryMusic);
  }
};

}  // namespace bg
