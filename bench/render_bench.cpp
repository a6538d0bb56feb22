// A headless 1280x720 frame of 300 sprites: our renderer against the SDL calls a plain drawer
// would make for the same items (scaled copies, turned copies, triangles), replayed bare. The
// calls are recorded once, then both are timed frame by frame in the same run; the "ratio"
// counter is our frame time over the bare one: above 1 the drawer's own work (geometry, cache
// look-ups) costs, below 1 its pictures stretched once to their drawn size save SDL's filtering.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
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
      texture->id = "picture";
      texture->id += std::to_string(t);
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

// The bare side: a software renderer of its own, the same pictures uploaded the same way, and
// the recorded calls.
class BareReplay {
 public:
  BareReplay() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    {
      SdlDraw recorder(renderer_);
      recorder.recording = &calls_;
      recorder.draw(scene().list);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    const Uint32 format = info.texture_formats[0];
    for (const auto& t : scene().textures) {
      SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
      std::vector<unsigned char> converted(t->rgba.size());
      SDL_ConvertPixels(t->width, t->height, SDL_PIXELFORMAT_RGBA32, t->rgba.data(), t->width * 4, format,
                        converted.data(), t->width * 4);
      SDL_UpdateTexture(texture, nullptr, converted.data(), t->width * 4);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      uploads_[t.get()] = texture;
    }
  }
  ~BareReplay() {
    for (auto& [t, texture] : uploads_) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  void frame() {
    SDL_SetRenderDrawColor(renderer_, 140, 204, 242, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawCall& call : calls_) {
      SDL_Texture* texture = call.texture ? uploads_[call.texture] : nullptr;
      if (call.vertices.empty()) {
        SDL_SetTextureColorMod(texture, call.color.r, call.color.g, call.color.b);
        SDL_SetTextureAlphaMod(texture, call.color.a);
        SDL_RenderCopyExF(renderer_, texture, &call.source, &call.target, call.angle, nullptr, call.flip);
      } else {
        SDL_RenderGeometry(renderer_, texture, call.vertices.data(), static_cast<int>(call.vertices.size()),
                           nullptr, 0);
      }
    }
    SDL_RenderPresent(renderer_);
  }
  size_t calls() const { return calls_.size(); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<DrawCall> calls_;
  std::map<const Texture*, SDL_Texture*> uploads_;
};

void BM_RendererFrame(benchmark::State& state) {
  auto renderer = makeSoftwareRenderer(kWidth, kHeight);
  renderer->draw(scene().list);  // uploads happen once, before timing
  for (auto _ : state) {
    renderer->draw(scene().list);
    renderer->present();
  }
}

void BM_BareSdlFrame(benchmark::State& state) {
  BareReplay bare;
  for (auto _ : state) bare.frame();
  state.counters["calls"] = static_cast<double>(bare.calls());
}

// Both in turn within each iteration, so both see the same machine load.
void BM_RendererOverBareSdl(benchmark::State& state) {
  auto renderer = makeSoftwareRenderer(kWidth, kHeight);
  renderer->draw(scene().list);
  BareReplay bare;
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    const auto start = Clock::now();
    renderer->draw(scene().list);
    renderer->present();
    const auto middle = Clock::now();
    bare.frame();
    const auto end = Clock::now();
    ours += middle - start;
    theirs += end - middle;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["renderer_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
}

BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererOverBareSdl)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
