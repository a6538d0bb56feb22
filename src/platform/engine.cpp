/*
 * Owns the scene's objects and drives their components through each frame. frame() runs starts,
 * physics, pointer calls, updates, timed calls and tasks, animation and late updates, then draws,
 * and leaves removal and scene changes to endOfFrame. Creating, activating or destroying something
 * sets structureDirty_, and the per-type component lists are rebuilt from the object tree when
 * next needed. Destroying has two stages: destroy() marks and disables at once, and the memory is
 * freed at the end of the frame, so hooks can destroy things while lists are being walked.
 */
#include "engine.hpp"

#include <algorithm>
#include <cmath>

#include "animator.hpp"
#include "reflect.hpp"
#include "scene_components.hpp"
#include "task_internal.hpp"
#include "ui.hpp"

namespace bg {
namespace {
Engine* g_current = nullptr;
// Scene time is a sum of frame times; due times within this margin count as reached.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// The engine constructed last becomes the one that current() returns.
Engine::Engine(Assets& assets, EngineServices services) : assets_(assets), services_(services) { g_current = this; }

Engine::~Engine() {
  // Task frames go first, while the objects they may refer to still exist.
  for (auto& t : tasks_) destroyTaskFrame(*t, *this);
  tasks_.clear();
  // Tear down without calling game hooks: the process (or the test) is ending.
  sceneRoots_.clear();
  keptRoots_.clear();
  // objects_ owns every object; the root lists hold plain pointers.
  objects_.clear();
  // A newer engine may have taken the place meanwhile and must stay current.
  if (g_current == this) g_current = nullptr;
}

// An engine must exist, as the pointer is not checked.
Engine& Engine::current() { return *g_current; }

// Ends the run with the game's hooks, unlike the destructor. All roots are first marked and
// disabled, and only then torn down, so each onDestroy runs when the whole scene is already
// inactive.
void Engine::endRun() {
  std::vector<GameObject*> all = roots();
  for (GameObject* o : all) destroy(o);
  for (GameObject* o : all)
    if (HandleTable::resolve(o->handle()) == o) destroyNow(o);
  // The objects queued by destroy() were torn down here directly, so their handles are dropped.
  pendingDestroyObjects_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  auto made = std::make_unique<GameObject>(*this, name);
  GameObject* o = made.get();
  objects_.emplace(o, std::move(made));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    sceneRoots_.push_back(o);
  }
  // The new object shows up in the component lists at the next rebuildLists. No hook runs here.
  structureDirty_ = true;
  return o;
}

void Engine::attachRoot(GameObject* o) {
  if (o->keepAcrossLoads_) keptRoots_.push_back(o);
  else sceneRoots_.push_back(o);
}

void Engine::detachRoot(GameObject* o) {
  // Both lists are searched, so the result does not depend on the object's keepAcrossLoads_ flag.
  // An object in neither is ignored.
  for (auto* list : {&sceneRoots_, &keptRoots_}) list->erase(std::remove(list->begin(), list->end(), o), list->end());
}

void Engine::keepAcrossLoads(GameObject* o) {
  if (!o || o->keepAcrossLoads_) return;
  if (o->parent_) o->setParent(nullptr);  // only whole roots survive a load
  detachRoot(o);
  o->keepAcrossLoads_ = true;
  keptRoots_.push_back(o);
  structureDirty_ = true;
  layoutDirty_ = true;
}

void Engine::destroy(GameObject* o, float delay) {
  if (!o || o->destroyed_) return;
  if (delay > 0) {
    // Only the handle is kept, so an object destroyed earlier by other means is simply not found
    // when the time comes. The object stays active until then.
    delayedDestroys_.push_back({o->handle(), time_ + delay});
    return;
  }
  // Read before the mark is set, because onDisable is owed only to an object that was active until
  // now.
  bool was = o->activeInHierarchy();
  o->destroyed_ = true;  // from now on it is neither live nor found
  if (was) objectDeactivated(o);
  pendingDestroyObjects_.push_back(o->handle());
  structureDirty_ = true;
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // onDisable and the end of its tasks come at once; onDestroy waits for destroyComponentNow at
  // the end of the frame.
  if (c->enabledSeen_) {
    c->enabledSeen_ = false;
    c->onDisable();
  }
  stopTasks(c);
  c->destroyed_ = true;
  pendingDestroyComponents_.push_back(c->handle());
  structureDirty_ = true;
}

void Engine::destroyComponentNow(Component* c) {
  // A component that never had awake gets no onDestroy either.
  if (c->awoken_) c->onDestroy();
  timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(), [&](const TimedCall& t) { return t.component == c->handle(); }),
                    timedCalls_.end());
  auto& comps = c->object_->components_;
  // This frees c, so nothing may use it afterwards. The lists need no new dirty mark: destroy()
  // set one, and a rebuild leaves destroyed components out.
  comps.erase(std::remove_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; }), comps.end());
}

void Engine::removeChild(std::vector<GameObject*>& children, GameObject* o) {
  // Children go from the last one first when a tree is torn down: that one is cheap.
  if (!children.empty() && children.back() == o) children.pop_back();
  else children.erase(std::remove(children.begin(), children.end(), o), children.end());
}

void Engine::destroyNow(GameObject* o) {
  // Children first, so a parent's onDestroy still sees a consistent object.
  while (!o->children_.empty()) {
    GameObject* child = o->children_.back();
    child->destroyed_ = true;
    destroyNow(child);
  }
  for (auto& c : o->components_) {
    if (c->enabledSeen_) {
      c->enabledSeen_ = false;
      c->onDisable();
    }
    stopTasks(c.get());
    if (c->awoken_) c->onDestroy();
    c->destroyed_ = true;
  }
  // Must come before the object is freed, because the test looks at the component's object. Calls
  // whose component no longer exists are dropped along the way.
  timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                   [&](const TimedCall& t) {
                                     auto* e = HandleTable::resolve(t.component);
                                     auto* comp = dynamic_cast<Component*>(e);
                                     return !comp || &comp->gameObject() == o;
                                   }),
                    timedCalls_.end());
  if (o->parent_) {
    removeChild(o->parent_->children_, o);
  } else {
    detachRoot(o);
  }
  // Frees the object together with its components; o is invalid from here on.
  objects_.erase(o);
  structureDirty_ = true;
}

// Returns a copy, so a caller may destroy roots while looping over the result.
std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> r = sceneRoots_;
  r.insert(r.end(), keptRoots_.begin(), keptRoots_.end());
  return r;
}

GameObject* Engine::findObject(const std::string& path) const {
  auto slash = path.find('/');
  // For "Menu/Play/Icon", first is "Menu" and findChild gets "Play/Icon". If that fails, the
  // search goes on with the next root of the same name.
  std::string first = path.substr(0, slash);
  for (GameObject* root : roots()) {
    if (!root->activeInHierarchy()) continue;
    if (slash == std::string::npos) {
      // A plain name: the first active object of that name anywhere, in hierarchy order.
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->name == path) return o;
        // Pushed in reverse so that the first child is popped first, which gives hierarchy order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
      }
    } else if (root->name == first) {
      GameObject* o = root->findChild(path.substr(slash + 1));
      if (o && o->activeInHierarchy()) return o;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- activation

void Engine::rebuildLists() const {
  if (!structureDirty_) return;
  // The rebuilt list may hold components that runStarts has not seen yet.
  startsPending_ = true;
  allComponents_.clear();
  // Each type's list is emptied in place, so the contents behind a reference returned by ofType
  // change here.
  for (auto& [type, list] : byType_) list.clear();
  colliders_.clear();
  bodies_.clear();
  animators_.clear();
  unstarted_.clear();
  // Scene roots first, then the kept ones.
  std::vector<GameObject*> work;
  for (auto* r : sceneRoots_) work.push_back(r);
  for (auto* r : keptRoots_) work.push_back(r);
  for (GameObject* root : work) {
    std::vector<GameObject*> st{root};
    while (!st.empty()) {
      GameObject* o = st.back();
      st.pop_back();
      // Skips the whole subtree, as its children are never pushed. Inactive objects are kept in
      // the lists, so users of the lists must test isLive() themselves.
      if (o->destroyed_) continue;
      for (auto& c : o->components_)
        if (!c->destroyed_) {
          Component* comp = c.get();
          allComponents_.push_back(comp);
          byType_[&comp->typeInfo()].push_back(comp);
          if (auto* col = dynamic_cast<Collider*>(comp)) colliders_.push_back(col);
          else if (auto* body = dynamic_cast<Rigidbody*>(comp)) bodies_.push_back(body);
          else if (auto* anim = dynamic_cast<Animator*>(comp)) animators_.push_back(anim);
          if (!comp->started_) unstarted_.push_back(comp);
        }
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) st.push_back(*it);
    }
  }
  structureDirty_ = false;
}

const std::vector<Component*>& Engine::ofType(const TypeInfo& type) const {
  rebuildLists();
  // Static, so that the returned reference stays valid for a type without components.
  static const std::vector<Component*> none;
  auto it = byType_.find(&type);
  return it == byType_.end() ? none : it->second;
}

void Engine::forEachLive(const std::function<bool(Component*)>& fn) const {
  rebuildLists();
  for (Component* c : allComponents_)
    if (c->isLive() && !fn(c)) return;
}

void Engine::activateTree(GameObject* root) {
  startsPending_ = true;
  // awake then onEnable, component by component, in hierarchy order.
  std::vector<GameObject*> st{root};
  while (!st.empty()) {
    GameObject* o = st.back();
    st.pop_back();
    if (!o->activeInHierarchy()) continue;
    // Counted by index, with the size read anew each time, because a hook may add components to
    // this object and so move the vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        // Set before the call, so that an activation triggered from inside awake() does not run it
        // twice.
        c->awoken_ = true;
        c->awake();
      }
      // Tested again after awake(), which may have disabled or destroyed the component or
      // deactivated its object.
      if (c->enabled_ && !c->enabledSeen_ && o->activeInHierarchy() && !c->destroyed_) {
        c->enabledSeen_ = true;
        c->onEnable();
      }
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) st.push_back(*it);
  }
  structureDirty_ = true;
}

void Engine::objectActivated(GameObject* o) {
  // While a scene is being built the hooks are held back.
  if (building_) return;
  activateTree(o);
}

void Engine::objectDeactivated(GameObject* o) {
  std::vector<GameObject*> st{o};
  while (!st.empty()) {
    GameObject* g = st.back();
    st.pop_back();
    for (auto& c : g->components_) {
      if (c->enabledSeen_) {
        c->enabledSeen_ = false;
        c->onDisable();
      }
      // Applies to disabled components too: their tasks stop with the object even though no
      // onDisable is due.
      stopTasks(c.get());
    }
    // A child that is switched off itself was already inactive, so its subtree has had its
    // onDisable calls.
    for (auto* ch : g->children_)
      if (ch->active_) st.push_back(ch);
  }
  structureDirty_ = true;
}

void Engine::componentEnabledChanged(Component* c) {
  startsPending_ = true;
  // On an inactive object only the flag changes; activateTree reads it when the object comes
  // alive.
  if (building_ || !c->object_->activeInHierarchy()) return;
  if (c->enabled_ && !c->enabledSeen_) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
    }
    c->enabledSeen_ = true;
    c->onEnable();
  } else if (!c->enabled_ && c->enabledSeen_) {
    c->enabledSeen_ = false;
    c->onDisable();
  }
}

void Engine::componentAdded(Component* c) {
  startsPending_ = true;
  structureDirty_ = true;
  if (building_ || !c->object_->activeInHierarchy()) return;
  // awake runs even for a disabled component, but onEnable only for an enabled one that awake did
  // not destroy.
  c->awoken_ = true;
  c->awake();
  if (c->enabled_ && !c->destroyed_) {
    c->enabledSeen_ = true;
    c->onEnable();
  }
}

// ---------------------------------------------------------------- frame

void Engine::setScreenSize(int w, int h) {
  if (w == screenW_ && h == screenH_) return;
  // The stored size is at least 1 x 1, even when 0 is passed in. The layout is redone at the start
  // of the next frame.
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
  layoutDirty_ = true;
}

void Engine::frame(const InputState& in, float dt) {
  trace().frame = frame_;
  inFrame_ = true;
  input_ = in;
  if (!simulateMouseWithTouches) {
    // Touch screens only: the desktop mouse is our one pointer, so the switch changes nothing here.
  }
  dt_ = dt;
  // Done before the pointer step, so that a press is matched against the current layout.
  if (layoutDirty_) layoutUI();
  if (!backgroundJobs_.empty()) landBackgroundWork();
  // Landed before the draw list is collected, so a picture finished by a worker can be shown in
  // this very frame.
  assets_.landDecodedPictures();
  if (in.focusChanged)
    forEachLive([&](Component* c) {
      c->focusChanged(in.hasFocus);
      return true;
    });
  runStarts();
  runPhysics();
  runPointer();
  rebuildLists();
  {
    // A copy, because update() may create or destroy objects and cause allComponents_ to be
    // rebuilt during the loop. A component created in this loop is not in the copy.
    std::vector<Component*> snapshot = allComponents_;
    for (Component* c : snapshot)
      if (HandleTable::resolve(c->handle()) && c->started_ && c->isLive()) c->update();
  }
  runTimedAndTasks();
  runAnimation();
  rebuildLists();
  {
    std::vector<Component*> snapshot = allComponents_;
    for (Component* c : snapshot)
      if (HandleTable::resolve(c->handle()) && c->started_ && c->isLive()) c->lateUpdate();
  }
  // Stays false without a renderer and on held frames, where present() is called but no new
  // picture is drawn.
  presented_ = false;
  if (renderer) {
    DrawList list;
    collectDrawList(list);
    // While a new scene's pictures are being decoded the last frame stays on screen, rather
    // than the scene showing up piece by piece; a few frames at the most. Presenting nothing
    // new still holds the frame rate.
    if (list.waitingForPictures && heldFrames_ < kMaxHeldFrames) {
      ++heldFrames_;
      renderer->present();
    } else {
      heldFrames_ = 0;
      renderer->draw(list);
      renderer->present();
      presented_ = true;
    }
  }
  endOfFrame();
  // Time moves on only after endOfFrame, which is why that method adds dt_ itself when it looks
  // for due destroys.
  time_ += dt;
  ++frame_;
  inFrame_ = false;
  // What is traced between frames is counted to the coming frame.
  trace().frame = frame_;
}

void Engine::runStarts() {
  rebuildLists();
  // Components that were not live stay in the list; only something coming alive can start
  // them, so a frame after none did skips the walk (a home screen has hundreds waiting).
  if (unstarted_.empty() || !startsPending_) return;
  // Cleared before the calls, so that a start() which brings something to life sets it again and
  // the next frame walks the list once more.
  startsPending_ = false;
  std::vector<Component*> snapshot = unstarted_;
  for (Component* c : snapshot) {
    if (!HandleTable::resolve(c->handle()) || c->started_ || !c->isLive()) continue;
    // Marked before the call, so each component starts once. One that another start() has just
    // deactivated fails the test above and keeps waiting.
    c->started_ = true;
    c->start();
  }
  std::erase_if(unstarted_, [](Component* c) { return !HandleTable::resolve(c->handle()) || c->started_; });
}

void Engine::runPhysics() {
  rebuildLists();
  for (Rigidbody* body : bodies_) {
    if (!body->isLive() || body->isKinematic || !body->useGravity) continue;
    // Velocity is changed first and the new value moves the object. From rest with gravityScale 1
    // and dt 0.02, velocity becomes -0.1962 and the object drops by about 0.0039.
    body->velocity.y -= 9.81f * body->gravityScale * dt_;
    body->gameObject().setPosition(body->gameObject().position() + body->velocity * dt_);
  }
  std::vector<Collider*> colliders;
  for (Collider* col : colliders_)
    if (col->isLive()) colliders.push_back(col);
  // With no live collider left, old overlaps still have to be forgotten, so both must be empty to
  // stop here.
  if (colliders.empty() && overlaps_.empty()) return;
  // Overlaps that ended (a collider gone, disabled or moved apart) are forgotten.
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const std::pair<Handle, Handle>& p) {
                                   auto* a = static_cast<Collider*>(HandleTable::resolve(p.first));
                                   auto* b = static_cast<Collider*>(HandleTable::resolve(p.second));
                                   return !a || !b || !a->isLive() || !b->isLive() || !a->overlaps(*b);
                                 }),
                  overlaps_.end());
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j) {
      Collider* a = colliders[i];
      Collider* b = colliders[j];
      // At least one of the two has to be a trigger; two solid colliders are never reported.
      if (!a->isTrigger && !b->isTrigger) continue;
      if (&a->gameObject() == &b->gameObject()) continue;
      auto key = std::make_pair(a->handle(), b->handle());
      // A remembered pair is not reported again, so triggerEnter comes once per contact and
      // returns only after the two have been apart.
      if (std::find(overlaps_.begin(), overlaps_.end(), key) != overlaps_.end()) continue;
      if (!a->overlaps(*b)) continue;
      overlaps_.push_back(key);
      entered.emplace_back(a, b);
    }
  auto notify = [](Collider* self, Collider* other) {
    if (!self || !other) return;
    std::vector<Component*> comps;
    for (auto& c : self->gameObject().components()) comps.push_back(c.get());
    for (Component* c : comps)
      if (HandleTable::resolve(c->handle()) && c->isLive()) c->triggerEnter(*other);
  };
  // Hooks run only after all pairs are found, so moving or disabling something in triggerEnter
  // cannot disturb the search. Both sides are told, each with the other collider.
  for (auto& [a, b] : entered) {
    notify(a.get(), b.get());
    notify(b.get(), a.get());
  }
}

void Engine::forgetOverlaps(Collider* c) {
  // A pair that still overlaps afterwards counts as new and is reported again by the next
  // runPhysics.
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const std::pair<Handle, Handle>& p) { return p.first == c->handle() || p.second == c->handle(); }),
                  overlaps_.end());
}

void Engine::sendPointer(GameObject* target, void (Component::*call)()) {
  if (!target) return;
  // Copied first, because a hook may add components to the target and move its list.
  std::vector<Component*> comps;
  for (auto& c : target->components()) comps.push_back(c.get());
  for (Component* c : comps)
    if (HandleTable::resolve(c->handle()) && c->isLive()) (c->*call)();
}

void Engine::runPointer() {
  bool isUi = false;
  if (input_.pressed) {
    GameObject* t = pickPointerTarget(isUi);
    // Kept as a handle because the target may be destroyed between press and release; resolving it
    // then gives null, which sendPointer ignores.
    pressTarget_ = t ? t->handle() : Handle{};
    pressOnUi_ = isUi;
    hoverUi_ = isUi && t ? t->handle() : Handle{};
    sendPointer(t, &Component::pointerDown);
  } else if (input_.held && pressTarget_) {
    sendPointer(static_cast<GameObject*>(HandleTable::resolve(pressTarget_)), &Component::pointerDrag);
  }
  if (input_.held && !input_.released && hoverUi_) {
    GameObject* under = pickPointerTarget(isUi);
    if (!isUi) under = nullptr;
    // pointerExit is sent once for each UI object left. hoverUi_ then follows the pointer to the
    // next UI object, or becomes empty, which ends tracking until the next press.
    if (!under || under->handle() != hoverUi_) {
      sendPointer(static_cast<GameObject*>(HandleTable::resolve(hoverUi_)), &Component::pointerExit);
      hoverUi_ = under ? under->handle() : Handle{};
    }
  }
  if (input_.released) {
    auto* pressed = static_cast<GameObject*>(HandleTable::resolve(pressTarget_));
    // Looked up before pointerUp is sent, so that a hook which moves or hides something cannot
    // change whether this counts as a click.
    GameObject* under = pickPointerTarget(isUi);
    // Goes to the object that was pressed, wherever the pointer is now; pointerUpAsButton also
    // needs the release to be over that same object.
    sendPointer(pressed, &Component::pointerUp);
    if (pressed && under == pressed) sendPointer(pressed, &Component::pointerUpAsButton);
    pressTarget_ = {};
    hoverUi_ = {};
  }
}

void Engine::invoke(Component* c, const std::string& op, float seconds) {
  // The name is checked now, so a misspelled operation is logged where it is requested instead of
  // failing silently later.
  if (!c->typeInfo().op(op)) {
    logError(std::string(c->typeInfo().name) + " has no operation \"" + op + "\" to call later");
    return;
  }
  // Made inside a frame, the call runs at the earliest in the next one; made between frames, in the coming one.
  std::uint64_t first = inFrame_ ? frame_ + 1 : frame_;
  // A negative delay counts as 0. The sequence number keeps calls with equal due times in the
  // order they were made.
  timedCalls_.push_back({c->handle(), op, time_ + std::max(0.f, seconds), first, timedSeq_++});
}

void Engine::cancelInvoke(Component* c, const std::string& op) {
  // An empty op removes every waiting call of the component.
  timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                   [&](const TimedCall& t) { return t.component == c->handle() && (op.empty() || t.op == op); }),
                    timedCalls_.end());
}

void Engine::runTimedAndTasks() {
  if (services_.web) services_.web->poll();  // finished requests wake their tasks below
  // Timed calls due now, in due order; a call made in this frame waits for the next one.
  std::vector<TimedCall> due;
  for (auto it = timedCalls_.begin(); it != timedCalls_.end();) {
    if (it->firstFrame <= frame_ && it->due <= time_ + kTimeEpsilon) {
      due.push_back(*it);
      // Taken out before anything is called, so an operation that invokes itself again adds a
      // fresh entry that is left for a later frame.
      it = timedCalls_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
  for (auto& t : due) {
    auto* c = dynamic_cast<Component*>(HandleTable::resolve(t.component));
    // An earlier call in this loop may have destroyed the component.
    if (!c || c->destroyed_) continue;
    if (const OpInfo* op = c->typeInfo().op(t.op)) op->call(*c, OpArg{});
  }
  // Tasks whose wait is over.
  size_t count = tasks_.size();
  for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
    RunningTask& t = *tasks_[i];
    if (t.dead || !taskReady(t, *this)) continue;
    resumeTask(t);
  }
  // A dead task that is still running keeps its entry until a later pass.
  std::erase_if(tasks_, [](auto& t) { return t->dead && !t->running; });
}

void Engine::runAnimation() {
  rebuildLists();
  if (animators_.empty()) return;
  // Copied because step() may lead to a rebuild of animators_.
  std::vector<Animator*> animators = animators_;
  for (Animator* a : animators)
    if (HandleTable::resolve(a->handle()) && a->isLive()) a->step(dt_);
}

void Engine::endOfFrame() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    // time_ has not moved on yet, so the end of this frame is time_ + dt_: at 5.0 with dt 0.02,
    // everything due by 5.02 goes now.
    if (it->due <= time_ + dt_ + kTimeEpsilon) {
      if (auto* o = static_cast<GameObject*>(HandleTable::resolve(it->object))) destroy(o);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // Moved out first, so that what onDisable or onDestroy destroys collects in a fresh list for the
  // next frame. Objects go before single components; a component freed with its object no longer
  // resolves below.
  auto objs = std::move(pendingDestroyObjects_);
  pendingDestroyObjects_.clear();
  for (Handle h : objs)
    if (auto* o = static_cast<GameObject*>(HandleTable::resolve(h))) destroyNow(o);
  auto comps = std::move(pendingDestroyComponents_);
  pendingDestroyComponents_.clear();
  for (Handle h : comps)
    if (auto* c = static_cast<Component*>(HandleTable::resolve(h))) destroyComponentNow(c);

  if (!pendingPlainLoad_.empty()) {
    std::string name = std::move(pendingPlainLoad_);
    // An empty name means that no load is waiting, and a moved-from string need not be empty.
    // Clearing before replaceScene also keeps a load requested during it.
    pendingPlainLoad_.clear();
    std::string error;
    if (auto prepared = prepare(name, error)) replaceScene(prepared);
    else logError(error);
    // A plain load takes the whole turn, even when it fails; async loads go on in the next frame.
    return;
  }
  updateAsyncLoads();
}

}  // namespace bg
