#pragma once
// The fixture world of the unit tests: an engine with in-memory stores, a web client whose
// requests the test answers, silent sound, and helpers to step frames, drive the pointer and
// read the trace. Build a scene in code (engine().createObject) or from JSON (addScene + load).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/gameState.hpp"
#include "platform/analytics.hpp"
#include "platform/assets.hpp"
#include "platform/backend.hpp"
#include "platform/device.hpp"
#include "platform/engine.hpp"
#include "platform/event_queue.hpp"
#include "platform/prefs.hpp"
#include "platform/settings.hpp"
#include "platform/web.hpp"

namespace bg::test {

// The camera of the small test scenes: at z = -10 it shows 100 pixels per world unit.
inline const char* kCamera = R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";

// Requests wait until the test answers them; answers are delivered on the next poll.
class FakeWeb : public WebClient {
 public:
  struct Pending {
    std::uint64_t id;
    std::string url;
    WebKind kind;
    Callback done;
  };
  std::uint64_t start(const std::string& url, WebKind kind, Callback done) override {
    pending.push_back({++next_, url, kind, std::move(done)});
    started.push_back(url);
    return next_;
  }
  void cancel(std::uint64_t id) override {
    std::erase_if(pending, [&](const Pending& p) { return p.id == id; });
    std::erase_if(ready_, [&](const auto& r) { return r.first.id == id; });
    ++cancelled;
  }
  void poll() override {
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& [p, r] : ready) p.done(r);
  }
  int inFlight() const override { return static_cast<int>(pending.size() + ready_.size()); }

  // Answers the oldest pending request whose URL contains `part`; false if there is none.
  bool answer(const std::string& part, const WebResult& r) {
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.url.find(part) != std::string::npos; });
    if (it == pending.end()) return false;
    ready_.emplace_back(*it, r);
    pending.erase(it);
    return true;
  }
  bool ok(const std::string& part, const std::string& body) { return answer(part, {true, 200, "", body}); }
  bool fail(const std::string& part, const std::string& error = "Couldn't connect to server") {
    return answer(part, {false, 0, error, ""});
  }
  bool has(const std::string& part) const {
    return std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.url.find(part) != std::string::npos; });
  }

  std::deque<Pending> pending;
  std::vector<std::string> started;
  int cancelled = 0;

 private:
  std::uint64_t next_ = 0;
  std::vector<std::pair<Pending, WebResult>> ready_;
};

class World {
 public:
  // `assetsDir` empty: only what the test registers. Pass realAssets() for the game's own files.
  explicit World(const std::filesystem::path& assetsDir = {}, const std::filesystem::path& prefsFile = {})
      : prefs(prefsFile), events(""), analytics(&events), assets(assetsDir) {
    resetGameState();
    audio = makeSilentAudioBackend();
    codec = makeSdlImageCodec();
    assets.setCodec(codec.get());
    EngineServices s{&prefs, &settings, &web, audio.get(), &analytics, &device};
    engine_ = std::make_unique<Engine>(assets, s);
    engine_->minLoadSeconds = 0;
    engine_->waitForLoads = true;
    trace().frame = 0;
    trace().sink = [this](const std::string& line) { lines.push_back(line); };
  }
  ~World() {
    trace().sink = nullptr;
    engine_.reset();
    resetGameState();
  }
  static std::filesystem::path realAssets() { return BAGHCHE_ASSETS_DIR; }

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }

  // Loads a scene at once; fails the test on a load error.
  void load(const std::string& name) {
    std::string error;
    ASSERT_TRUE(engine_->loadSceneNow(name, error)) << error;
  }
  void loadJson(const std::string& name, const std::string& json) {
    assets.addScene(name, nlohmann::json::parse(json));
    load(name);
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine_->frame(in, dt);
      in.pressed = in.released = in.back = in.focusChanged = false;
    }
  }
  void seconds(double s) { step(static_cast<int>(s / dt + 0.5)); }

  // Pointer in screen pixels (origin bottom-left); each call runs one frame.
  void press(Vec2 p) { in.pointer = p; in.held = in.pressed = true; step(); }
  void moveTo(Vec2 p, int frames = 1) {
    Vec2 from = in.pointer;
    for (int k = 1; k <= frames; ++k) { in.pointer = from + (p - from) * (static_cast<float>(k) / frames); step(); }
  }
  void release() { in.held = false; in.released = true; step(); }
  void tap(Vec2 p) { press(p); release(); }
  void back() { in.back = true; step(); }
  // Screen point of a world point under the main camera.
  Vec2 screenOf(Vec3 world) { Vec3 s = engine_->worldToScreen(world); return {s.x, s.y}; }

  // The same pointer driven in world units.
  void pressAt(Vec3 world) { press(screenOf(world)); }
  void moveToWorld(Vec3 world, int frames = 1) { moveTo(screenOf(world), frames); }
  void releaseAt(Vec3 world) {
    in.pointer = screenOf(world);
    release();
  }
  void dragWorld(Vec3 from, Vec3 to, int frames = 10) {
    pressAt(from);
    moveToWorld(to, frames);
    releaseAt(to);
  }

  // An object at a path from a root, active or not (null when there is none).
  GameObject* any(const std::string& path) {
    auto slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* r : engine_->roots())
      if (r->name == root) return slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
    return nullptr;
  }

  // The object at a path (only an active one, or active or not); a missing one fails the test
  // and gives a stand-in so the test can go on.
  GameObject& object(const std::string& path, bool activeOnly) {
    if (GameObject* o = activeOnly ? engine_->findObject(path) : any(path)) return *o;
    ADD_FAILURE() << "no " << (activeOnly ? "active " : "") << "object " << path;
    return *engine_->createObject("missing " + path);
  }
  template <class T>
  T& component(const std::string& path, bool activeOnly) {
    T* c = object(path, activeOnly).template getComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }

  // Trace lines whose text (after "F<n> ") matches the regex.
  std::vector<std::string> traced(const std::string& pattern) const {
    std::regex re(pattern);
    std::vector<std::string> out;
    for (auto& l : lines) {
      auto space = l.find(' ');
      std::string text = space == std::string::npos ? l : l.substr(space + 1);
      if (std::regex_search(text, re)) out.push_back(text);
    }
    return out;
  }
  bool tracedAny(const std::string& pattern) const { return !traced(pattern).empty(); }

  PrefStore prefs;
  Settings settings;
  FakeWeb web;
  EventQueue events;
  Analytics analytics;
  Device device;
  Assets assets;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<ImageCodec> codec;
  InputState in;
  float dt = 1.f / 60;
  std::vector<std::string> lines;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace bg::test
