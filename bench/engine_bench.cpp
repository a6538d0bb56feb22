// Engine costs: a frame of a 1,000-object scene, loading a 1,000-object scene file, and
// find<T>() over 1,000 objects.
#include <benchmark/benchmark.h>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {
namespace {

// The empty update gives the frame benchmark 1,000 components to call that do no work of their
// own, so the time measured is the engine's.
class Idle : public Component {
  BG_COMPONENT(Idle)
  void update() override {}
  static void reflect(Reflect<Idle>&) {}
};
class Needle : public Component {
  BG_COMPONENT(Needle)
  static void reflect(Reflect<Needle>&) {}
};
BG_REGISTER(Idle)
BG_REGISTER(Needle)

nlohmann::json thousandObjects() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}});
  // Rows of 40, 0.4 apart: integer division picks the row, so item 45 lands in column 5 of row 1,
  // at (2.0, 0.4).
  for (int i = 0; i < 1000; ++i)
    objects.push_back({{"name", "Item" + std::to_string(i)}, {"position", {i % 40 * 0.4, i / 40 * 0.4, 0}}, {"components", {{{"type", "Idle"}}}}});
  return {{"objects", objects}};
}

struct Bench {
  PrefStore prefs{""};
  Settings settings;
  std::unique_ptr<WebClient> web = makeOfflineWebClient();
  std::unique_ptr<AudioBackend> audio = makeSilentAudioBackend();
  Analytics analytics;
  Device device;
  Assets assets;
  // Declared last because it takes the members above by reference and pointer: they are built
  // before it and destroyed after it.
  Engine engine{assets, {&prefs, &settings, web.get(), audio.get(), &analytics, &device}};
  Bench() { assets.addScene("big", thousandObjects()); }
};

void BM_FrameOf1000Objects(benchmark::State& state) {
  Bench b;
  std::string error;
  b.engine.loadSceneNow("big", error);
  InputState in;
  // One untimed frame keeps first-frame work out of the measured loop.
  b.engine.frame(in, 1.f / 60);
  for (auto _ : state) b.engine.frame(in, 1.f / 60);
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

void BM_Load1000ObjectSceneFile(benchmark::State& state) {
  // From the file's text, as a plain load does it: parse, build, wake.
  Bench b;
  // Turned into text once, outside the loop, so writing the JSON is not timed.
  std::string text = thousandObjects().dump();
  for (auto _ : state) {
    b.assets.addScene("big", nlohmann::json::parse(text));
    std::string error;
    b.engine.loadSceneNow("big", error);
  }
}
BENCHMARK(BM_Load1000ObjectSceneFile)->Unit(benchmark::kMillisecond);

void BM_FindOver1000Objects(benchmark::State& state) {
  Bench b;
  std::string error;
  b.engine.loadSceneNow("big", error);
  b.engine.createObject("Last")->addComponent<Needle>();  // the one searched for comes last
  InputState in;
  b.engine.frame(in, 1.f / 60);
  // DoNotOptimize counts the result as used; without it the compiler could drop a search whose
  // answer nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(b.engine.find<Needle>());
}
BENCHMARK(BM_FindOver1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
