#include "gameApp.hpp"

#include <unistd.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "gameState.hpp"

namespace bg {
namespace fs = std::filesystem;

// Beside the program in a build folder; under share/ when installed.
fs::path defaultAssetsDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::path("assets");
  fs::path beside = exe.parent_path() / "assets";
  fs::path installed = exe.parent_path().parent_path() / BAGHCHE_ASSETS_INSTALL_DIR;
  return fs::exists(beside, ec) || !fs::exists(installed, ec) ? beside : installed;
}

fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "baghche";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "baghche";
  return fs::path(".baghche");
}

bool GameApp::init(const AppOptions& o, std::string& error) {
#if defined(__GLIBC__)
  // glibc raises its mmap threshold each time a large block is freed, after which the painting
  // kits' page layers (megabytes each) come from the heap and stay resident after the scene is
  // left. A fixed threshold gives every block of a megabyte or more back when it is freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  resetGameState();
  fs::path assetsDir = o.assetsDir.empty() ? defaultAssetsDir() : o.assetsDir;
  settings_.set("market", BAGHCHE_MARKET);
  if (!settings_.loadFile(assetsDir / "settings.toml", error)) return false;
  dataDir_ = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) {
    error = "data folder " + dataDir_.string() + " cannot be made: " + ec.message();
    return false;
  }
  if (!settings_.loadFile(dataDir_ / "settings.toml", error)) return false;
  for (auto& kv : o.sets)
    if (!settings_.applyOverride(kv)) {
      error = "--set takes KEY=VALUE, not \"" + kv + "\"";
      return false;
    }

  settings_.set("dataDir", dataDir_.string());  // where the painting kits keep finished pictures
  prefs_ = std::make_unique<PrefStore>(dataDir_ / "prefs.sqlite");
  prefs_->onWrite = [](const std::string& k, const std::string& v) { trace().emit("pref", k + " " + v); };
  events_ = std::make_unique<EventQueue>(dataDir_ / "events.sqlite");
  analytics_ = std::make_unique<Analytics>(events_.get());

  device_.allowedSchemes = settings_.getList("allowedLinkSchemes");
  if (device_.allowedSchemes.empty()) device_.allowedSchemes = {"https", "http"};
  device_.timezoneOverride = settings_.get("timezoneName");
  device_.openLinksForReal = o.window;

  WebLimits limits;
  limits.connectTimeout = settings_.getNumber("webConnectTimeout", 10);
  limits.totalTimeout = settings_.getNumber("webTotalTimeout", 20);
  limits.maxTextBytes = settings_.getInt("webMaxTextBytes", 1 << 20);
  limits.maxImageBytes = settings_.getInt("webMaxImageBytes", 4 << 20);
  web_ = o.offline ? makeOfflineWebClient() : makeCurlWebClient(limits);
  // With a collector set, a background sender delivers the queued design events.
  if (std::string url = settings_.get("analyticsUrl"); !url.empty() && !o.offline) {
    uploader_ = std::make_unique<AnalyticsUploader>();
    UploaderOptions uo;
    uo.connectTimeoutSeconds = limits.connectTimeout;
    uo.totalTimeoutSeconds = limits.totalTimeout;
    uploader_->start(url, dataDir_ / "events.sqlite", uo);
    analytics_->queued = [u = uploader_.get()] { u->wake(); };
  }

  if (o.window) audio_ = makeSdlAudioBackend();
  if (!audio_) audio_ = makeSilentAudioBackend();
  codec_ = makeSdlImageCodec();
  assets_ = std::make_unique<Assets>(assetsDir);
  assets_->setCodec(codec_.get());

  EngineServices services{prefs_.get(), &settings_, web_.get(), audio_.get(), analytics_.get(), &device_};
  engine_ = std::make_unique<Engine>(*assets_, services);
  engine_->random().seed(o.seed);
  engine_->setScreenSize(o.screenWidth, o.screenHeight);
  engine_->minLoadSeconds = static_cast<float>(settings_.getNumber("loadMinSeconds", 0.4));
  engine_->waitForLoads = !o.window;
  engine_->workInBackground = o.window;
  // Two workers: the machines the game runs on have two cores at the least.
  if (o.window) assets_->decodeInBackground(2);
#if defined(__GLIBC__)
  // A scene change frees most of what the old scene held, scattered through the heap; handing
  // the free pages back keeps the game's footprint that of the scene it shows, not the sum of
  // the largest ones it has shown.
  engine_->sceneLoaded.push_back([](const std::string&) { malloc_trim(0); });
#endif
  return true;
}

bool GameApp::start(std::string& error, const std::string& firstScene) { return engine_->loadSceneNow(firstScene, error); }

}  // namespace bg
