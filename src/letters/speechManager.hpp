/*
 * Both play methods hand their own clip list to playRandom, which puts one random clip on the
 * single AudioSource, so a new prompt replaces the one still playing.
 */
#pragma once
// The shared voice-prompt player: a random praise or a random try-again clip.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class speechManager : public Component {
  BG_COMPONENT(speechManager)
  std::vector<std::shared_ptr<AudioClip>> tashvighs;
  std::vector<std::shared_ptr<AudioClip>> dobares;
  // Filled by start, or by playRandom if a prompt is asked for first.
  Ref<AudioSource> audio;

  void start() override;
  void PlayTashvigh();
  void PlayDobareh();
  static void reflect(Reflect<speechManager>& r) {
    r.field("tashvighs", &speechManager::tashvighs).field("dobares", &speechManager::dobares)
        .op("PlayTashvigh", &speechManager::PlayTashvigh).op("PlayDobareh", &speechManager::PlayDobareh);
  }

 private:
  void playRandom(const std::vector<std::shared_ptr<AudioClip>>& clips);
};

}  // namespace bg
