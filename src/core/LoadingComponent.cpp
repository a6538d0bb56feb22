/*
 * Shows the loading canvas and runs the scene load as a task that updates the bar once per frame.
 * Both entry points show the canvas first and then start the same task.
 */
#include "LoadingComponent.hpp"

namespace bg {

BG_REGISTER(LoadingComponent)

void LoadingComponent::LoadNextLevelWithName(const std::string& nextLevel) {
  if (loadingCanvas) loadingCanvas->setActive(true);
  startLoad(nextLevel);
}

// The scene name is taken by value because the coroutine outlives the call that started it.
Task LoadingComponent::AsynchronousLoad(std::string scene) {
  // Yields one frame so the canvas can appear before loading begins.
  co_await NextFrame{};
  auto load = engine().loadSceneAsync(scene);
  while (!load->isDone()) {
    // A progress of 0.45 fills half the bar.
    if (bar) bar->fillAmount = barFill(load->progress());
    co_await NextFrame{};
  }
  if (load->failed()) {
    // The scene is missing or broken (logged): take the loading screen away, the scene goes on.
    if (loadingCanvas) loadingCanvas->setActive(false);
    engine().raiseSceneLoadFailed(scene);
  }
}

bool startLoadingScreenLoad(Engine& engine, const std::string& scene) {
  auto* loading = engine.find<LoadingComponent>();
  if (!loading) {
    logError("no loading screen in scene \"" + engine.sceneName() + "\" to load \"" + scene + "\"");
    return false;
  }
  if (loading->loadingCanvas) loading->loadingCanvas->setActive(true);
  loading->startLoad(scene);
  return true;
}

}  // namespace bg
