#pragma once
// The shared background music of the lesson and mini-game scenes: made once, kept across
// loads, ended by the back key.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class musicInstantiate : public Component {
  BG_COMPONENT(musicInstantiate)
  std::shared_ptr<SceneTemplate> musicPref;
  static inline bool hasMusic = false;

  void start() override;
  void DestroyMusic();
  static void reflect(Reflect<musicInstantiate>& r) {
    r.field("musicPref", &musicInstantiate::musicPref).op("DestroyMusic", &musicInstantiate::DestroyMusic);
  }
};

// The back-key rule of the lesson and mini-game scenes: end the shared music, then a plain load.
void leaveWithBackKey(Engine& engine, const std::string& scene);

}  // namespace bg
