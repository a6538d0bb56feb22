#include "speechManager.hpp"

namespace bg {

BG_REGISTER(speechManager)

void speechManager::start() { audio = gameObject().getComponent<AudioSource>(); }

void speechManager::PlayTashvigh() { playRandom(tashvighs); }
void speechManager::PlayDobareh() { playRandom(dobares); }

void speechManager::playRandom(const std::vector<std::shared_ptr<AudioClip>>& clips) {
  // Callers may run before this component's start in the same frame; take the source then.
  if (!audio) audio = gameObject().getComponent<AudioSource>();
  if (!audio || clips.empty()) return;
  audio->clip = clips[static_cast<size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
  audio->play();  // cuts off whatever was playing
}

}  // namespace bg
