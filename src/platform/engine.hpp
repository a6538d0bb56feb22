#pragma once
// The engine: owns the scene's objects and runs the frame.
//
// One frame, in this order:
//   read input -> start() of components live for the first time -> physics step and
//   triggerEnter -> pointer calls (down, drag, up, up-as-button, exit) -> update() -> due timed
//   calls and resumed tasks -> animation -> lateUpdate() -> render -> end of frame: objects
//   destroyed during the frame go, then a requested load replaces the scene.
// awake() runs once when an object is first active after load or copy; onEnable() after it and
// at every activation. Loading a scene runs every awake/onEnable of the new scene before any start.
#include <functional>
#include <future>
#include <map>
#include <set>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "analytics.hpp"
#include "assets.hpp"
#include "backend.hpp"
#include "device.hpp"
#include "draw_list.hpp"
#include "input.hpp"
#include "object.hpp"
#include "prefs.hpp"
#include "random.hpp"
#include "reflect.hpp"
#include "settings.hpp"
#include "task.hpp"
#include "trace.hpp"
#include "web.hpp"

namespace bg {

class Camera;
class Collider;
class Rigidbody;
class Animator;
class AudioSource;
struct RunningTask;
struct SceneDoc;

// An asynchronous scene load: progress 0..0.9 while preparing, 1 once the scene is replaced.
class AsyncLoad {
 public:
  std::string scene;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  double startTime_ = 0;
  std::shared_ptr<struct PreparedScene> prepared_;
};

struct EngineServices {
  PrefStore* prefs = nullptr;
  Settings* settings = nullptr;
  WebClient* web = nullptr;
  AudioBackend* audio = nullptr;
  Analytics* analytics = nullptr;
  Device* device = nullptr;
};

class LoadContext;
GameObject* buildFromTemplate(Engine& engine, const SceneTemplate& templ, GameObject* parent, class LoadContext& outer);

class Engine {
 public:
  Engine(Assets& assets, EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // The engine of this process (the game runs one; tests make one per fixture).
  static Engine& current();

  Assets& assets() { return assets_; }
  PrefStore& prefs() { return *services_.prefs; }
  Settings& settings() { return *services_.settings; }
  WebClient& web() { return *services_.web; }
  AudioBackend& audio() { return *services_.audio; }
  Analytics& analytics() { return *services_.analytics; }
  Device& device() { return *services_.device; }
  Random& random() { return random_; }

  // Runs one frame with the given input and frame time.
  void frame(const InputState& in, float dt);
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  std::uint64_t frameCount() const { return frame_; }

  // Screen, in pixels.
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int w, int h);
  bool fullScreen = false;
  int displayWidth = 1920, displayHeight = 1080;
  // A full-screen resolution asked for by the game; the window applies and clears it.
  struct ResolutionRequest {
    int width = 0, height = 0;
    bool fullScreen = false;
    bool pending = false;
  } resolutionRequest;
  // The device can run camera image effects (the glitter); a scene's effect turns itself off if not.
  bool imageEffectsSupported = true;
  // Touches generate mouse events unless a scene switches it off (it stays off).
  bool simulateMouseWithTouches = true;

  // Input of the current frame.
  const InputState& input() const { return input_; }
  Vec2 pointer() const { return input_.pointer; }
  bool pointerHeld() const { return input_.held; }
  bool pointerPressed() const { return input_.pressed; }
  bool pointerReleased() const { return input_.released; }
  bool backKey() const { return input_.back; }

  // Objects.
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  // Copy of a template, named "<template root name>(Clone)".
  GameObject* instantiate(const SceneTemplate& templ, Vec3 position, Vec3 eulerAngles, GameObject* parent = nullptr);
  GameObject* instantiate(const SceneTemplate& templ);
  void destroy(GameObject* object, float delay = 0);
  void destroy(Component* component);
  void keepAcrossLoads(GameObject* object);

  // The first live component of type T in hierarchy order (scene, then kept objects).
  template <class T>
  T* find() const {
    if constexpr (requires { T::staticTypeName(); }) {
      // A component class of its own: look in its list instead of testing every component.
      for (Component* c : ofType(typeInfoOf<T>()))
        if (c->isLive()) return static_cast<T*>(c);
      return nullptr;
    }
    T* found = nullptr;
    forEachLive([&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) { found = t; return false; }
      return true;
    });
    return found;
  }
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    if constexpr (requires { T::staticTypeName(); }) {
      for (Component* c : ofType(typeInfoOf<T>()))
        if (c->isLive()) out.push_back(static_cast<T*>(c));
      return out;
    }
    forEachLive([&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  // Active objects only; "a/b" paths from a root.
  GameObject* findObject(const std::string& nameOrPath) const;
  // Roots in hierarchy order: the scene's, then the kept ones.
  std::vector<GameObject*> roots() const;

  // Scenes.
  const std::string& sceneName() const { return sceneName_; }
  bool sceneExists(const std::string& name) const;
  // Plain load: replaces the scene at the end of this frame. An unknown scene is logged and
  // the current scene stays.
  void loadScene(const std::string& name);
  std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
  // Loads at once (the first scene, tests). Returns false with the error on a bad scene.
  bool loadSceneNow(const std::string& name, std::string& error);
  // Raised after each replacement, the first scene included.
  std::vector<std::function<void(const std::string&)>> sceneLoaded;
  // Raised when an asynchronous load cannot replace the scene (missing or broken file). A
  // listener is kept under the key it was added with, so the component that added it can take
  // it away again when it goes.
  std::uint64_t addSceneLoadFailed(std::function<void(const std::string&)> listener);
  void removeSceneLoadFailed(std::uint64_t key) { sceneLoadFailed_.erase(key); }
  void raiseSceneLoadFailed(const std::string& scene);
  size_t sceneLoadFailedListeners() const { return sceneLoadFailed_.size(); }
  // Seconds an asynchronous load takes at the least, so its bar is seen.
  float minLoadSeconds = 0.4f;
  // Headless fixed-step runs: once the bar's time is up, wait for the background read so the
  // replacement lands on the same frame every run. The window never waits.
  bool waitForLoads = false;
  // The last load error (for ./x play's exit status).
  std::string lastLoadError;

  // Work too long for one frame (preparing a painting page, cutting a puzzle). With
  // `workInBackground` (the window) `work` runs on a worker thread and must touch nothing the
  // frame thread uses; what it returns runs on the frame thread at the start of a later frame,
  // and not at all if `owner` is destroyed by then. Without it (headless fixed-step runs, tests)
  // both run at once, in the call, so those runs stay frame-exact.
  void runInBackground(const Component& owner, std::function<std::function<void()>()> work);
  bool workInBackground = false;
  int backgroundJobs() const { return static_cast<int>(backgroundJobs_.size()); }
  // Waits until every job's work is done (tests; the results still land in the next frame).
  void waitForBackgroundWork();

  // Cameras and coordinates.
  Camera* mainCamera() const;
  Vec3 screenToWorld(float x, float y, float depth) const;
  Vec3 worldToScreen(Vec3 world) const;

  // Rendering.
  void collectDrawList(DrawList& out);
  // Hands a finished list to the renderer each frame (the window); null: only on demand.
  Renderer* renderer = nullptr;
  // Whether the last frame was drawn (it is held while its pictures are decoded).
  bool framePresented() const { return presented_; }
  static constexpr int kMaxHeldFrames = 20;

  // Timed calls and tasks (used through Component).
  void invoke(Component* c, const std::string& op, float seconds);
  void cancelInvoke(Component* c, const std::string& op);
  void startTask(Component* c, Task task);
  void stopTasks(Component* c);
  TaskWait& currentWait();
  int tasksRunning() const;

  // The end of a run (the window closed, the game quit): every object ends with its hooks, so a
  // kit can save its picture.
  void endRun();
  // Internal: structure changed (lists of live components are rebuilt before the next use).
  void markStructureChanged() { structureDirty_ = true; }
  void markLayoutDirty() { layoutDirty_ = true; }
  void objectActivated(GameObject* o);
  void objectDeactivated(GameObject* o);
  void componentEnabledChanged(Component* c);
  void componentAdded(Component* c);
  void attachRoot(GameObject* o);
  void forgetOverlaps(Collider* c);
  bool building() const { return building_; }
  void detachRoot(GameObject* o);

  // Builds a scene file (or a template) without starting anything and throws the result away.
  bool checkBuild(const SceneDoc& doc, bool isTemplate, std::string& error);
  // Builds objects from a scene file's object list under `parent` (null: scene roots).
  std::vector<GameObject*> buildObjects(const SceneDoc& doc, GameObject* parent);

 private:
  void forEachLive(const std::function<bool(Component*)>& fn) const;
  // Components whose dynamic type is exactly this class, in hierarchy order.
  const std::vector<Component*>& ofType(const TypeInfo& type) const;
  void rebuildLists() const;
  void runStarts();
  void runPhysics();
  void runPointer();
  void runTimedAndTasks();
  void runAnimation();
  void endOfFrame();
  bool replaceScene(std::shared_ptr<PreparedScene> prepared);
  void discardBuilt(GameObject* o);
  void layoutSubtree(GameObject* root);
  void activateTree(GameObject* root);
  void destroyNow(GameObject* object);
  static void removeChild(std::vector<GameObject*>& children, GameObject* o);
  void destroyComponentNow(Component* c);
  void layoutUI();
  GameObject* pickPointerTarget(bool& isUi);
  void sendPointer(GameObject* target, void (Component::*call)());
  void resumeTask(RunningTask& t);
  std::shared_ptr<PreparedScene> prepare(const std::string& name, std::string& error);
  void updateAsyncLoads();
  friend struct TaskAccess;

  Assets& assets_;
  EngineServices services_;
  Random random_;
  InputState input_;
  double time_ = 0;
  float dt_ = 0;
  std::uint64_t frame_ = 0;
  int screenW_ = 1920, screenH_ = 1080;
  bool layoutDirty_ = true;
  bool building_ = false;
  bool inFrame_ = false;
  std::set<GameObject*> buildingRoots_;

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;  // owner of every object
  std::vector<GameObject*> sceneRoots_, keptRoots_;
  std::string sceneName_;

  mutable bool structureDirty_ = true;
  mutable std::vector<Component*> allComponents_;  // hierarchy order
  mutable std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
  mutable std::vector<Collider*> colliders_;
  mutable std::vector<Rigidbody*> bodies_;
  mutable std::vector<Animator*> animators_;
  mutable std::vector<Component*> unstarted_;
  mutable bool startsPending_ = true;  // something may have come alive since the last starts

  struct Delayed {
    Handle object;
    double due;
  };
  std::vector<Delayed> delayedDestroys_;
  std::vector<Handle> pendingDestroyObjects_;
  std::vector<Handle> pendingDestroyComponents_;
  std::string pendingPlainLoad_;
  std::map<std::uint64_t, std::function<void(const std::string&)>> sceneLoadFailed_;
  std::uint64_t nextSceneLoadFailedKey_ = 0;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
  struct BackgroundJob {
    Handle owner;
    std::future<std::function<void()>> result;
  };
  std::vector<BackgroundJob> backgroundJobs_;
  bool presented_ = false;
  int heldFrames_ = 0;
  void landBackgroundWork();

  struct TimedCall {
    Handle component;
    std::string op;
    double due;
    std::uint64_t firstFrame;
    std::uint64_t seq;
  };
  std::vector<TimedCall> timedCalls_;
  std::uint64_t timedSeq_ = 0;
  std::vector<std::unique_ptr<RunningTask>> tasks_;
  RunningTask* currentTask_ = nullptr;

  // Pointer routing state.
  Handle pressTarget_;
  bool pressOnUi_ = false;
  Handle hoverUi_;
  std::vector<std::pair<Handle, Handle>> overlaps_;  // collider pairs overlapping
};

}  // namespace bg
