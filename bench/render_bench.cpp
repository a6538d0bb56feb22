// A headless 1280x720 frame of 300 sprites: our renderer against the same SDL draw calls
// replayed bare. The drawer's calls are recorded once, then both are timed in the same run and
// the ratio printed, so the cost of building geometry, looking up uploads and keeping the
// caches shows apart from SDL's own pixel work.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "backend.hpp"
#include "sdl_draw.hpp"

namespace bg {
namespace {

constexpr int kWidth = 1280, kHeight = 720, kSprites = 300;

struct Scene {
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<Sprite> sprites;
  DrawList list;
};

// Eight 128x128 pictures with soft edges, and 300 sprites over the screen: sizes, turns, tints
// and alphas of a busy scene.
const Scene& scene() {
  static const Scene s = [] {
    Scene out;
    for (int t = 0; t < 8; ++t) {
      auto texture = std::make_shared<Texture>();
      texture->id = "t" + std::to_string(t);
      texture->width = texture->height = 128;
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
          const float d = std::hypot(x - 63.5f, y - 63.5f) / 64;
          texture->rgba.insert(texture->rgba.end(),
                               {(unsigned char)(40 * t), (unsigned char)(x * 2), (unsigned char)(y * 2),
                                (unsigned char)(d < 1 ? 255 * (1 - d * d) : 0)});
        }
      out.textures.push_back(texture);
    }
    out.sprites.reserve(kSprites);
    out.list.width = kWidth;
    out.list.height = kHeight;
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF; };
    for (int i = 0; i < kSprites; ++i) {
      out.sprites.push_back(Sprite{"s", out.textures[i % 8]});
      DrawItem item;
      item.sprite = &out.sprites.back();
      const float cx = next() % kWidth, cy = next() % kHeight, half = 20 + next() % 60;
      const float turn = (i % 3 == 0) ? (next() % 360) * 3.14159f / 180 : 0;
      const Vec2 ax{std::cos(turn) * half, std::sin(turn) * half}, ay{std::sin(turn) * half, -std::cos(turn) * half};
      const Vec2 c{cx, cy};
      item.corners[0] = c - ax - ay;
      item.corners[1] = c - ax + ay;
      item.corners[2] = c + ax + ay;
      item.corners[3] = c + ax - ay;
      item.color = {1, 1 - (i % 5) * 0.1f, 1, i % 4 == 0 ? 0.6f : 1};
      out.list.items.push_back(item);
    }
    return out;
  }();
  return s;
}

void BM_Renderer(benchmark::State& state) {
  auto renderer = makeSoftwareRenderer(kWidth, kHeight);
  renderer->draw(scene().list);  // uploads happen once, before timing
  for (auto _ : state) {
    renderer->draw(scene().list);
    renderer->present();
  }
}

void BM_BareSdl(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::vector<GeometryCall> calls;
  {
    SdlDraw recorder(renderer);
    recorder.recording = &calls;
    recorder.draw(scene().list);
  }
  // Uploaded in the renderer's own format, as the drawer does.
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  const Uint32 format = info.texture_formats[0];
  std::map<const Texture*, SDL_Texture*> uploads;
  for (const auto& t : scene().textures) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
    std::vector<unsigned char> converted(t->rgba.size());
    SDL_ConvertPixels(t->width, t->height, SDL_PIXELFORMAT_RGBA32, t->rgba.data(), t->width * 4, format,
                      converted.data(), t->width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), t->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    uploads[t.get()] = texture;
  }
  const SDL_Color clear{140, 204, 242, 255};
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const GeometryCall& call : calls)
      SDL_RenderGeometry(renderer, call.texture ? uploads[call.texture] : nullptr, call.vertices.data(),
                         static_cast<int>(call.vertices.size()), nullptr, 0);
    SDL_RenderPresent(renderer);
  }
  state.counters["calls"] = static_cast<double>(calls.size());
  for (auto& [t, texture] : uploads) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

BENCHMARK(BM_Renderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time per frame for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace bg

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bg::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_Renderer"), bare = reporter.times.find("BM_BareSdl");
  if (ours != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
    std::printf("renderer / bare SDL frame time: %.3f\n", ours->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
