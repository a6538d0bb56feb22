#pragma once
// The spot game: two pictures of an animal's little world that differ in six places. Each find
// is marked in both pictures and lights the next of six stars; the sixth star brings praise and,
// 3 s later, the next animal's pictures. A spoken prompt greets the child on entry from home.
#include <memory>
#include <vector>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class spotManager : public Component {
  BG_COMPONENT(spotManager)
  // One pair of pictures per animal, all inactive as laid out; entry currentAnimal - 1 is shown.
  std::vector<Ref<GameObject>> animals;
  // The six stars, lit in order; unlit ones keep their colour from the scene.
  std::vector<Ref<SpriteRenderer>> stars;
  int currentStar = 0;
  // The prompt has been spoken since the home screen last started (it clears this).
  static inline bool playedStarSpeech = false;
  std::vector<std::shared_ptr<AudioClip>> spotAudios;

  static constexpr int kStars = 6;

  void start() override;
  void update() override;
  void GetStar();
  void GoNext();
  void Reload();
  void GoHome();
  static void reflect(Reflect<spotManager>& r) {
    r.field("animals", &spotManager::animals).field("stars", &spotManager::stars).field("currentStar", &spotManager::currentStar)
        .field("spotAudios", &spotManager::spotAudios)
        .op("GetStar", &spotManager::GetStar).op("GoNext", &spotManager::GoNext).op("Reload", &spotManager::Reload)
        .op("GoHome", &spotManager::GoHome);
  }
};

// One difference. The area sits on it in the second picture; its first child marks the same
// place in the first picture.
class spotArea : public Component {
  BG_COMPONENT(spotArea)
  std::shared_ptr<SceneTemplate> foundPrefab;
  std::shared_ptr<SceneTemplate> effectPrefab;
  bool done = false;

  // A press that went down on the area counts when it is let go, wherever that is.
  void pointerUp() override;
  static void reflect(Reflect<spotArea>& r) {
    r.field("foundPrefab", &spotArea::foundPrefab).field("effectPrefab", &spotArea::effectPrefab).field("done", &spotArea::done);
  }
};

// On an area's twin place: a child sees a difference in either picture, so a press there counts
// as a press on the area.
class spotTwin : public Component {
  BG_COMPONENT(spotTwin)
  void pointerUp() override;
  static void reflect(Reflect<spotTwin>&) {}
};

}  // namespace bg
