#pragma once
// Everything one run of the game needs: settings, data folder, stores, device services, web,
// sound, assets and the engine, wired together.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.hpp"
#include "platform/analytics_uploader.hpp"
#include "platform/backend.hpp"
#include "platform/device.hpp"
#include "platform/engine.hpp"
#include "platform/event_queue.hpp"
#include "platform/prefs.hpp"
#include "platform/settings.hpp"
#include "platform/web.hpp"

namespace bg {

struct AppOptions {
  std::filesystem::path assetsDir;  // empty: next to the program
  std::filesystem::path dataDir;    // empty: $XDG_DATA_HOME/baghche or ~/.local/share/baghche
  std::vector<std::string> sets;    // KEY=VALUE
  std::uint64_t seed = 1;
  bool offline = false;
  bool window = false;
  int screenWidth = 1920, screenHeight = 1080;
};

class GameApp {
 public:
  // Returns false with a one-line error (bad settings file, unusable data folder).
  bool init(const AppOptions& options, std::string& error);
  Engine& engine() { return *engine_; }
  Settings& settings() { return settings_; }
  ImageCodec& codec() { return *codec_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Loads the first scene ("logo"); false with the error when it cannot load.
  bool start(std::string& error, const std::string& firstScene = "logo");

 private:
  Settings settings_;
  std::filesystem::path dataDir_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<EventQueue> events_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<AnalyticsUploader> uploader_;
  Device device_;
  std::unique_ptr<WebClient> web_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<ImageCodec> codec_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Engine> engine_;
};

std::filesystem::path defaultAssetsDir();
std::filesystem::path defaultDataDir();

}  // namespace bg
