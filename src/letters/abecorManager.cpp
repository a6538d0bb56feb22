/*
 * Runs one lesson item per scene load as a chain of delayed calls. start shows the item numbered
 * by the static currentLetter, GoNext advances that number, and Reload loads the same scene again
 * so that the next start picks it up. Letters outside limited mode pass through ShowSample and
 * ShowNextBtn first; digits go straight to the reload.
 */
#include "abecorManager.hpp"

#include "abecorFill.hpp"
#include "core/buttonHome.hpp"
#include "core/musicInstantiate.hpp"
#include "platform/ui.hpp"

namespace bg {

BG_REGISTER(abecorManager)

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void abecorManager::start() {
  // The number is 0 until something sets it; raised to 1, it gives index 0 instead of wrapping
  // round in the unsigned cast.
  if (currentLetter < 1) currentLetter = 1;
  size_t index = static_cast<size_t>(currentLetter - 1);
  if (index >= letters.size() || !letters[index]) {
    // A menu offered an item this lesson does not have: start the lesson from its first item.
    logError(engine().sceneName() + " has no item " + std::to_string(currentLetter) + "; showing item 1");
    currentLetter = 1;
    index = 0;
  }
  if (index < letters.size()) setActive(letters[index], true);
  if (auto* voice = gameObject().getComponent<AudioSource>(); voice && index < speech.size()) {
    voice->clip = speech[index];
    voice->play();
  }
  if (limitedMode())
    if (GameObject* panel = engine().findObject("LeftPanel")) panel->setActive(false);
}

void abecorManager::update() {
  if (engine().backKey() && !limitedMode()) leaveWithBackKey(engine(), "home");
}

void abecorManager::GoNext() {
  setActive(stars, true);
  // ShowSample runs 2 s later and needs the finished item, so it is saved before the step: after
  // letter 32, currentSample stays 32 while currentLetter wraps to 1.
  currentSample = currentLetter;
  ++currentLetter;
  if (currentLetter > itemCount()) currentLetter = 1;
  if (limitedMode() || isNum) invoke("Reload", 3);
  else invoke("ShowSample", 2);
}

void abecorManager::ShowSample() {
  setActive(stars, false);
  setActive(colorTab, false);
  setActive(bg, false);
  if (samples) {
    auto& children = samples->children();
    size_t index = static_cast<size_t>(currentSample - 1);
    if (currentSample >= 1 && index < children.size()) children[index]->setActive(true);
  }
  invoke("ShowNextBtn", 4);
}

void abecorManager::ShowNextBtn() {
  setActive(nextBtn, true);
  // Left to the timers alone, the reload comes 2 + 4 + 10 = 16 s after GoNext.
  invoke("Reload", 10);
}

void abecorManager::Reload() { engine().loadScene(engine().sceneName()); }

void abecorManager::ChangeColor(Color newColor) {
  // Done strokes no longer carry an abecorFill, so only the strokes still to trace change.
  for (abecorFill* stroke : engine().findAll<abecorFill>())
    if (auto* image = stroke->gameObject().getComponent<Image>()) image->color = newColor;
}

}  // namespace bg
