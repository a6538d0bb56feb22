#pragma once
// The loading screen: shown while a scene loads in the background; its bar fills with progress.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class LoadingComponent : public Component {
  BG_COMPONENT(LoadingComponent)
  Ref<GameObject> loadingCanvas;
  Ref<Image> bar;

  void LoadNextLevelWithName(const std::string& nextLevel);
  // The loading-screen load: the caller has shown `loadingCanvas` already.
  Task AsynchronousLoad(std::string scene);
  void startLoad(const std::string& scene) { startTask(AsynchronousLoad(scene)); }
  // The bar's fill for a load progress: loads stop at 0.9 until they replace the scene.
  static float barFill(float progress) { return clamp01(progress / 0.9f); }
  static void reflect(Reflect<LoadingComponent>& r) {
    r.field("loadingCanvas", &LoadingComponent::loadingCanvas).field("bar", &LoadingComponent::bar)
        .op("LoadNextLevelWithName", &LoadingComponent::LoadNextLevelWithName);
  }
};

// Shows the loading screen of the current scene and starts the load (buttonHome, home menu).
bool startLoadingScreenLoad(Engine& engine, const std::string& scene);

}  // namespace bg
