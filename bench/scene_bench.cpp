// Frames of the game's own scenes, from its real files:
//   BM_SceneFrame/<scene>   a headless frame of each scene at rest (its logic, no drawing), as
//                           ./x play runs it at 1920x1080;
//   BM_WindowFrame/<scene>  a window frame of the logo and the home scene at 1280x720 without a
//                           GPU: the logic, the draw list and SDL's software renderer painting
//                           what changed, as the window does (only sending it to the screen is
//                           left out). "painted_px" is the mean area painted a frame.
// Each scene first runs two seconds, so its openings (starts, first animations) are behind it;
// the label names the scene the frames ended in (a scene may open another on its own).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gameApp.hpp"
#include "platform/sdl_draw.hpp"

namespace bg {
namespace {

namespace fs = std::filesystem;

constexpr float kFrameSeconds = 1.f / 60;
constexpr int kSettleFrames = 120;

class TempDir {
 public:
  TempDir() {
    std::string name = (fs::temp_directory_path() / "baghche-bench-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Paints into a surface of its own the way the window's software renderer paints its surface.
class ChangesOnly final : public Renderer {
 public:
  ChangesOnly(int width, int height)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        draw_(std::make_unique<SdlDraw>(renderer_)) {
    draw_->turnFilter = SdlDraw::TurnFilter::NearestWhileMoving;
  }
  ~ChangesOnly() override {
    draw_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void draw(const DrawList& list) override {
    for (const PixelRect& r : draw_->draw(list, SdlDraw::Redraw::Changes)) painted += double(r.area());
  }
  void present() override { SDL_RenderFlush(renderer_); }
  bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba) override {
    return draw_->readPixels(width, height, rgba);
  }
  bool supportsPass(const std::string& name) const override { return SdlDraw::supportsPass(name); }
  bool supportsSingleChannelTargets() const override { return true; }

  double painted = 0;

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlDraw> draw_;
};

// The game as ./x play sets it up: offline, a fresh data folder, the built assets.
struct Game {
  TempDir data;
  GameApp app;
  std::string error;

  Game(int width, int height, const std::string& scene) {
    AppOptions o;
    o.assetsDir = BAGHCHE_ASSETS_DIR;
    o.dataDir = data.path();
    o.offline = true;
    o.screenWidth = width;
    o.screenHeight = height;
    if (app.init(o, error)) app.engine().loadSceneNow(scene, error);
  }
  void frames(int count) {
    InputState in;
    for (int i = 0; i < count; ++i) app.engine().frame(in, kFrameSeconds);
  }
};

void sceneFrame(benchmark::State& state, const std::string& scene) {
  Game game(1920, 1080, scene);
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  game.frames(kSettleFrames);
  InputState in;
  for (auto _ : state) game.app.engine().frame(in, kFrameSeconds);
  state.SetLabel(game.app.engine().sceneName());
}

void windowFrame(benchmark::State& state, const std::string& scene) {
  Game game(1280, 720, scene);
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  ChangesOnly painter(1280, 720);
  game.app.engine().renderer = &painter;
  game.frames(kSettleFrames);
  painter.painted = 0;
  InputState in;
  for (auto _ : state) game.app.engine().frame(in, kFrameSeconds);
  game.app.engine().renderer = nullptr;
  state.counters["painted_px"] = painter.painted / double(state.iterations());
  state.SetLabel(game.app.engine().sceneName());
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(BAGHCHE_ASSETS_DIR) / "scenes", ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

const bool registered = [] {
  for (const std::string& scene : sceneNames())
    benchmark::RegisterBenchmark(("BM_SceneFrame/" + scene).c_str(),
                                 [scene](benchmark::State& state) { sceneFrame(state, scene); })
        ->Unit(benchmark::kMicrosecond);
  // The logo opens the home scene after five seconds: 150 frames stay within it.
  for (const char* scene : {"logo", "home"})
    benchmark::RegisterBenchmark((std::string("BM_WindowFrame/") + scene).c_str(),
                                 [scene](benchmark::State& state) { windowFrame(state, scene); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(150);
  return true;
}();

}  // namespace
}  // namespace bg
