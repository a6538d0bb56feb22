#include "trainButton.hpp"

#include <charconv>

#include "home/homeManager.hpp"
#include "online/myAddManager.hpp"

namespace bg {

BG_REGISTER(trainButton)

namespace {

using Then = TrainAction::Then;
// Ids 1, 3 and 5 are games that need an animal: the panel's animal buttons load them.
constexpr TrainAction kActions[] = {
    {1, 0, true, Then::AnimalMenu, true},   {2, 1, false, Then::SalonPanel, true},
    {3, 2, true, Then::AnimalMenu, true},   {4, -1, true, Then::LoadGame, false},
    {5, 4, true, Then::AnimalMenu, true},   {6, 5, false, Then::LessonMenu, true},
    {9, 6, false, Then::LessonMenu, true},  {10, -1, true, Then::LoadGame, false},
    {62, 7, false, Then::LessonMenu, true}, {92, 8, false, Then::LessonMenu, true},
    {999, -1, true, Then::LoadGame, false},
};

void activate(const Ref<GameObject>& o) {
  if (o) o->setActive(true);
}

}  // namespace

const TrainAction* trainActionFor(int id) {
  for (const TrainAction& a : kActions)
    if (a.id == id) return &a;
  return nullptr;
}

void trainButton::start() {
  // Panel buttons carry their own animation; a car's animation is on the car, the parent.
  GameObject* animated = (id == 7 || id == 8) ? &gameObject() : gameObject().parent();
  anim = animated ? animated->getComponent<Animator>() : nullptr;
  GameObject* pop = engine().findObject("sfxPop");
  sfx = pop ? pop->getComponent<AudioSource>() : nullptr;
  instaButt = engine().findObject("ButtonInsta");
}

void trainButton::onEnable() {
  // The buttons pop in one after another, in a new order each time.
  invoke("Open", engine().random().rangef(0.1f, 0.7f));
}

void trainButton::onDisable() {
  // Back to the hidden pose, so that the next time the panel opens the button pops in again
  // instead of showing at once and popping a moment later.
  cancelInvoke("Open");
  if (gameObject().destroyed()) return;
  if (anim && anim->states.count("hidden")) anim->crossFade("hidden", 0);
}

void trainButton::Open() {
  if (anim) anim->crossFade("open", 0);
}

void trainButton::playSfx() {
  if (sfx) sfx->play();
}

void trainButton::click() {
  if (anim) anim->crossFade("click", 0);
}

void trainButton::showCornerButtons() {
  activate(settingBut);
  activate(instaButt);
}

void trainButton::pointerUpAsButton() {
  if (myAddManager* config = myAddManager::instance.get(); config && config->isCheckingLimit) return;
  homeManager* home = engine().find<homeManager>();

  if (id == 8) {
    playSfx();
    const std::string& text = gameObject().name;
    int animal = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), animal);
    if (ec != std::errc() || end != text.data() + text.size()) {
      logError("animal button \"" + text + "\" is not named by its animal number");
      return;
    }
    homeManager::currentAnimal = animal;
    if (home) home->LoadGameScene();
    homeManager::uiOpen = true;
    click();
    return;
  }
  if (id == 7) {
    playSfx();
    if (home) {
      home->currentGame = name;
      home->LoadGameScene();
    }
    homeManager::uiOpen = true;
    click();
    return;
  }

  // While a panel is open the cars wait; only the panel's own buttons above react.
  if (homeManager::uiOpen) return;

  if (id == 21 || id == 20) {
    playSfx();
    if (home) {
      if (id == 21) home->OpenTobiskInCafe();
      else home->OpenPelnorInCafe();
    }
    click();
    return;
  }

  if (settingBut) settingBut->setActive(false);
  if (instaButt) instaButt->setActive(false);
  const TrainAction* action = trainActionFor(id);
  if (!action) return;

  playSfx();
  if (action->title >= 0 && home) home->PlayNameAudio(action->title);
  if (action->setsGame && home) home->currentGame = name;
  switch (action->then) {
    case Then::AnimalMenu:
      activate(animalMenu);
      activate(closeButton);
      break;
    case Then::SalonPanel:
      activate(salonPanel);
      activate(closeButton);
      break;
    case Then::LessonMenu:
      activate(abecorMenu);
      break;
    case Then::LoadGame:
      if (home) home->LoadGameScene();
      break;
  }
  if (action->opensUi) homeManager::uiOpen = true;
  click();
}

}  // namespace bg
