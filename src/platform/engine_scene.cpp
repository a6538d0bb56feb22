// Scene files: building objects from JSON, plain and asynchronous loads, templates.
#include <algorithm>
#include <chrono>
#include <future>

#include "engine.hpp"
#include "reflect.hpp"
#include "ui.hpp"

namespace bg {

// Turns scene JSON into live objects and swaps the running scene for them. Builder walks the JSON,
// while buildObjects and buildFromTemplate give it a LoadContext and run the deferred reference
// look-ups once the objects exist. loadSceneNow reads the document at once; loadSceneAsync reads
// it on a worker thread and updateAsyncLoads picks it up. Both paths meet in replaceScene, which
// builds the new roots beside the old ones and destroys the old only when the build has succeeded.
// Nothing is woken during a build: activateTree runs after references and layout are settled.
struct PreparedScene {
  std::string name;
  std::shared_ptr<SceneDoc> doc;
  std::future<std::pair<SceneFiles, std::string>> pending;
  std::string error;
  // Polls without blocking. The get() call empties the future, so the result is collected once and
  // later calls answer from doc or error. adopt runs here, on the caller's thread, not on the
  // worker.
  bool ready(Assets& assets) {
    if (doc || !error.empty()) return true;
    if (pending.valid() && pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      auto [files, e] = pending.get();
      assets.adopt(files);
      doc = files.scene;
      error = e;
      return true;
    }
    return false;
  }
};

namespace {

// build() rejects a key outside this list, so a misspelt "scael" fails the load instead of being
// silently ignored. A new object key must be added here as well as read.
const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children", "template", "values"};

bool knownObjectKey(const std::string& k) {
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

// Suffix for error places: {"name": "Door"} gives "(Door)", and a template id stands in when there
// is no name. It accepts non-objects because callers use it before build() has checked the kind.
std::string label(const Json& j) {
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return "(" + j["name"].get<std::string>() + ")";
  if (j.is_object() && j.contains("template") && j["template"].is_string()) return "(" + j["template"].get<std::string>() + ")";
  return "";
}

// Keeps references only, so the engine and context must outlive it. It fills ctx_.deferred but
// never runs it; that is left to whoever created the context.
class Builder {
 public:
  Builder(Engine& engine, LoadContext& ctx) : engine_(engine), ctx_(ctx) {}

  GameObject* build(const Json& j, GameObject* parent, const std::string& place) {
    ctx_.place = place;
    if (!j.is_object()) ctx_.fail("expected an object, got " + jsonKind(j));
    for (auto& [k, v] : j.items())
      if (!knownObjectKey(k)) ctx_.fail("unknown key \"" + k + "\"");
    GameObject* o = nullptr;
    if (j.contains("template")) {
      // The copy arrives complete, with its own references resolved; the header and values below
      // are then laid over it.
      o = buildTemplate(j, parent);
    } else {
      if (!j.contains("name") || !j["name"].is_string()) ctx_.fail("an object needs a \"name\"");
      o = engine_.createObject(j["name"].get<std::string>(), parent);
      readComponents(j, o, place);
      readChildren(j, o, place);
    }
    // Reading components and children moved the place, so it is put back before header errors can
    // be reported.
    ctx_.place = place;
    readHeader(j, o);
    if (j.contains("values")) applyValues(j["values"], o, place);
    return o;
  }

 private:
  void readHeader(const Json& j, GameObject* o) {
    if (j.contains("name")) {
      if (!j["name"].is_string()) ctx_.fail("\"name\" must be a string");
      o->name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) ctx_.fail("\"tag\" must be a string");
      o->tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) ctx_.fail("\"active\" must be true or false");
      o->setActive(j["active"].get<bool>());
    }
    Vec3 v;
    if (j.contains("position")) { readVec3(j["position"], v, ctx_); o->setLocalPosition(v); }
    if (j.contains("rotation")) { readVec3(j["rotation"], v, ctx_); o->setLocalEulerAngles(v); }
    if (j.contains("scale")) {
      // Starts from ones so that the position or rotation read into v above cannot leak into the
      // scale.
      v = {1, 1, 1};
      readVec3(j["scale"], v, ctx_);
      // A two-number scale keeps depth unscaled: [2, 3] becomes (2, 3, 1), whatever readVec3
      // leaves in z.
      if (j["scale"].size() == 2) v.z = 1;
      o->setLocalScale(v);
    }
  }

  void readComponents(const Json& j, GameObject* o, const std::string& place) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) ctx_.fail("\"components\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& cj = list[i];
      std::string cplace = place + "/components[" + std::to_string(i) + "]";
      ctx_.place = cplace;
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) ctx_.fail("a component needs a \"type\"");
      std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::get().find(type);
      if (!info) ctx_.fail("unknown component type \"" + type + "\"");
      // Attached before its fields are read, because a Ref field's codec keeps the field's address
      // until the deferred calls run; the component must already be in its final place.
      Component* c = o->attach(info->make());
      for (auto& [k, v] : cj.items()) {
        if (k == "type") continue;
        // Gives errors a full path, such as "objects[0](Door)/components[1](Image).color".
        ctx_.place = cplace + "(" + type + ")." + k;
        // Handled apart from the reflected fields because it goes through setEnabled.
        if (k == "enabled") {
          if (!v.is_boolean()) ctx_.fail("expected true or false");
          c->setEnabled(v.get<bool>());
          continue;
        }
        const FieldInfo* f = info->field(k);
        if (!f) ctx_.fail("unknown field \"" + k + "\" of " + type);
        f->set(*c, v, ctx_);
      }
    }
  }

  void readChildren(const Json& j, GameObject* o, const std::string& place) {
    if (!j.contains("children")) return;
    const Json& list = j["children"];
    if (!list.is_array()) ctx_.fail("\"children\" must be a list");
    // Recurses through build(), so children are complete before their parent's header is applied.
    // The place grows with the depth, as in "objects[0](Menu)/children[2](Play)".
    for (size_t i = 0; i < list.size(); ++i) build(list[i], o, place + "/children[" + std::to_string(i) + "]" + label(list[i]));
  }

  GameObject* buildTemplate(const Json& j, GameObject* parent) {
    if (!j["template"].is_string()) ctx_.fail("\"template\" must be a template id");
    std::string id = j["template"].get<std::string>();
    auto templ = ctx_.templ ? ctx_.templ(id) : nullptr;
    if (!templ) ctx_.fail("unknown template \"" + id + "\"");
    if (j.contains("components") || j.contains("children")) ctx_.fail("a template copy takes \"values\", not components or children");
    // The template gets a context of its own; this one is passed along only so that an error can
    // also name the place that asked for the copy.
    return buildFromTemplate(engine_, *templ, parent, ctx_);
  }

  // "values": {"Type.field": v, "child/path:Type.field": v} set fields of the copy.
  void applyValues(const Json& values, GameObject* o, const std::string& place) {
    if (!values.is_object()) ctx_.fail("\"values\" must be an object");
    for (auto& [key, v] : values.items()) {
      ctx_.place = place + ".values[" + key + "]";
      // "Panel/Icon:Image.color" splits into path "Panel/Icon", type "Image" and field "color".
      // Without a colon the path stays empty and the object itself is meant.
      std::string target = key, path;
      if (auto colon = key.find(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        target = key.substr(colon + 1);
      }
      auto dot = target.find('.');
      if (dot == std::string::npos) ctx_.fail("a value key is \"[child/path:]Type.field\"");
      std::string type = target.substr(0, dot), field = target.substr(dot + 1);
      GameObject* host = path.empty() ? o : o->findChild(path);
      if (!host) ctx_.fail("the copy has no child \"" + path + "\"");
      // Takes the first component whose type name matches exactly, so a second one of the same
      // type on that object cannot be reached by a value key.
      Component* comp = nullptr;
      for (auto& c : host->components())
        if (c->typeInfo().name == type) { comp = c.get(); break; }
      if (!comp) ctx_.fail("\"" + (path.empty() ? o->name : path) + "\" has no " + type);
      if (field == "enabled") {
        if (!v.is_boolean()) ctx_.fail("expected true or false");
        comp->setEnabled(v.get<bool>());
        continue;
      }
      const FieldInfo* f = comp->typeInfo().field(field);
      if (!f) ctx_.fail("unknown field \"" + field + "\" of " + type);
      // A reference set here is deferred in the outer context, so its path is resolved by the file
      // that makes the copy, not inside the template.
      f->set(*comp, v, ctx_);
    }
  }

  Engine& engine_;
  LoadContext& ctx_;
};

}  // namespace

// Leaves findObject unset, since only the caller knows where paths start. The look-ups hold a
// reference to the engine's assets, so the context must not outlive the engine.
LoadContext makeContext(Engine& engine, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  Assets& assets = engine.assets();
  ctx.sprite = [&assets](const std::string& id) { return assets.sprite(id); };
  ctx.clip = [&assets](const std::string& id) { return assets.clip(id); };
  ctx.templ = [&assets](const std::string& id) {
    std::string error;
    return assets.templ(id, error);
  };
  ctx.data = [&assets](const std::string& kind, const std::string& id) { return assets.data(kind, id); };
  return ctx;
}

GameObject* buildFromTemplate(Engine& engine, const SceneTemplate& templ, GameObject* parent, LoadContext& outer) {
  LoadContext ctx = makeContext(engine, templ.file);
  GameObject* root = nullptr;
  // Captures root by reference because it is still null here and is filled in by build() below.
  // The path "." names the template's root itself.
  ctx.findObject = [&root](const std::string& path) -> GameObject* {
    if (path == ".") return root;
    return root ? root->findChild(path) : nullptr;
  };
  try {
    Builder b(engine, ctx);
    root = b.build(templ.json, parent, "object" + label(templ.json));
    // Must follow the assignment to root, or every path would resolve to null. The size is read
    // again on each pass, so the loop also reaches entries added meanwhile.
    for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
  } catch (const LoadError& e) {
    // Name the scene place that made the copy as well as the template's own place.
    throw LoadError(e.file, e.place + " (copied at " + outer.file + ": " + outer.place + ")", e.reason);
  }
  return root;
}

// Builds the document's objects under parent, or as scene roots when parent is null. With a
// parent, reference paths start below it; without one, their first part names a root. Throws
// LoadError and leaves the cleaning up to the caller.
std::vector<GameObject*> Engine::buildObjects(const SceneDoc& doc, GameObject* parent) {
  LoadContext ctx = makeContext(*this, doc.file);
  ctx.findObject = [this, parent](const std::string& path) -> GameObject* {
    if (parent) return parent->findChild(path);
    auto slash = path.find('/');
    // "Menu/Play" looks for a root "Menu" and then its child "Play"; a path with no slash is the
    // root's name alone.
    std::string first = path.substr(0, slash);
    // The old scene's roots are still in this list during a load, so buildingRoots_ keeps a new
    // reference from binding to an old object of the same name. With duplicate names the first
    // root wins.
    for (GameObject* r : sceneRoots_)
      if (!r->destroyed() && r->name == first && buildingRoots_.count(r)) return slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
    return nullptr;
  };
  std::vector<GameObject*> made;
  const Json& j = doc.json;
  ctx.place = "file";
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) ctx.fail("a scene file holds {\"objects\": [...]}");
  Builder b(*this, ctx);
  const Json& list = j["objects"];
  for (size_t i = 0; i < list.size(); ++i) {
    GameObject* o = b.build(list[i], parent, "objects[" + std::to_string(i) + "]" + label(list[i]));
    made.push_back(o);
    if (!parent) buildingRoots_.insert(o);
  }
  // Runs after the last root is registered, so an object may refer to one that comes later in the
  // file.
  for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
  return made;
}

bool Engine::sceneExists(const std::string& name) const { return assets_.sceneExists(name); }

std::shared_ptr<PreparedScene> Engine::prepare(const std::string& name, std::string& error) {
  if (!assets_.sceneExists(name)) {
    error = "scene \"" + name + "\" does not exist";
    return nullptr;
  }
  auto p = std::make_shared<PreparedScene>();
  p->name = name;
  p->doc = assets_.readScene(name, error);
  if (!p->doc) return nullptr;
  return p;
}

// Only notes the name; nothing is built here. A second call before the switch overwrites the
// first.
void Engine::loadScene(const std::string& name) {
  if (!assets_.sceneExists(name)) {
    logError("scene \"" + name + "\" does not exist");
    return;
  }
  pendingPlainLoad_ = name;
}

// Never returns null: a missing scene gives a load that is already done and failed, and it is not
// queued.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = name;
  load->startTime_ = time_;
  if (!assets_.sceneExists(name)) {
    logError("scene \"" + name + "\" does not exist");
    load->failed_ = true;
    load->done_ = true;
    return load;
  }
  auto p = std::make_shared<PreparedScene>();
  p->name = name;
  const Assets* assets = &assets_;
  // The async policy matters: a deferred task would never report ready to the zero wait in
  // ready(). The worker reads through a const pointer and has its own copy of the name.
  p->pending = std::async(std::launch::async, [assets, name] {
    std::string error;
    SceneFiles files = assets->readSceneFiles(name, error);
    return std::make_pair(std::move(files), error);
  });
  load->prepared_ = p;
  asyncLoads_.push_back(load);
  return load;
}

void Engine::updateAsyncLoads() {
  double now = time_ + dt_;
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    AsyncLoad& l = **it;
    double elapsedSoFar = now - l.startTime_;
    // The small tolerance absorbs rounding in the summed frame times. valid() is checked first
    // because waiting on a future already collected is undefined.
    if (waitForLoads && elapsedSoFar + 1e-9 >= minLoadSeconds && l.prepared_->pending.valid())
      l.prepared_->pending.wait_for(std::chrono::seconds(5));  // fixed-step runs stay frame-exact
    bool ready = l.prepared_->ready(assets_);
    if (ready && !l.prepared_->error.empty()) {
      logError(l.prepared_->error);
      l.failed_ = l.done_ = true;
      it = asyncLoads_.erase(it);
      continue;
    }
    double elapsed = now - l.startTime_;
    // With a minimum of 2 seconds and 1 second elapsed this is 0.5, so progress shows 0.45. A
    // minimum of zero counts as already met.
    float byTime = minLoadSeconds > 0 ? static_cast<float>(std::min(1.0, elapsed / minLoadSeconds)) : 1.f;
    l.progress_ = 0.9f * byTime;
    // Holding an unfinished read at 0.89 keeps it below the 0.9 at which the scene is switched.
    if (!ready) l.progress_ = std::min(l.progress_, 0.89f);
    if (ready && l.progress_ >= 0.9f - 1e-6f) {
      // The local copy keeps the load alive after erase. It leaves the list before replaceScene,
      // because code woken there may call loadSceneAsync and invalidate the iterator.
      auto load = *it;
      asyncLoads_.erase(it);
      if (replaceScene(load->prepared_)) {
        load->progress_ = 1;
        load->done_ = true;
      } else {
        load->failed_ = load->done_ = true;
      }
      return;  // one replacement a frame
    }
    ++it;
  }
}

std::uint64_t Engine::addSceneLoadFailed(std::function<void(const std::string&)> listener) {
  sceneLoadFailed_[++nextSceneLoadFailedKey_] = std::move(listener);
  return nextSceneLoadFailedKey_;
}

void Engine::raiseSceneLoadFailed(const std::string& scene) {
  auto listeners = sceneLoadFailed_;  // a listener may add or remove listeners
  for (auto& [key, listener] : listeners) listener(scene);
}

// On failure the current scene stays as it was, and error is filled either by prepare or from
// lastLoadError.
bool Engine::loadSceneNow(const std::string& name, std::string& error) {
  auto p = prepare(name, error);
  if (!p) return false;
  if (!replaceScene(p)) {
    error = lastLoadError;
    return false;
  }
  return true;
}

bool Engine::replaceScene(std::shared_ptr<PreparedScene> prepared) {
  // Marks the border in sceneRoots_: with three old roots, indexes 0 to 2 are old and everything
  // from 3 on is new. This relies on new roots being appended.
  size_t firstNew = sceneRoots_.size();
  building_ = true;
  buildingRoots_.clear();
  std::vector<GameObject*> made;
  try {
    made = buildObjects(*prepared->doc, nullptr);
  } catch (const LoadError& e) {
    building_ = false;
    lastLoadError = e.what();
    logError(lastLoadError);
    // Copied out first, since discardBuilt removes roots from the list being read.
    std::vector<GameObject*> partial(sceneRoots_.begin() + static_cast<long>(firstNew), sceneRoots_.end());
    for (GameObject* o : partial) discardBuilt(o);
    return false;
  }
  building_ = false;
  buildingRoots_.clear();
  std::vector<GameObject*> old(sceneRoots_.begin(), sceneRoots_.begin() + static_cast<long>(firstNew));
  for (GameObject* o : old) destroy(o);
  for (GameObject* o : old) destroyNow(o);
  pendingDestroyObjects_.clear();
  // Drops a plain load requested before or during the teardown; one requested by the objects woken
  // below is kept.
  pendingPlainLoad_.clear();
  // Timed destroys stay only for objects whose handle still resolves after the teardown.
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), [](const Delayed& d) { return !HandleTable::resolve(d.object); }),
                         delayedDestroys_.end());
  sceneName_ = prepared->name;
  // Laid out before waking, so that hooks find their rectangles already sized.
  layoutUI();
  for (GameObject* o : made)
    if (HandleTable::resolve(o->handle()) == o) activateTree(o);
  // An object moved out to the roots while its parent woke (a panel that keeps itself across
  // loads, say) was not reached above; waking is idempotent, so every root is visited again.
  for (GameObject* o : roots()) activateTree(o);
  trace().emit("scene", sceneName_);
  // Iterates a copy, so a listener may change the list while it is being called.
  auto listeners = sceneLoaded;
  for (auto& fn : listeners) fn(sceneName_);
  return true;
}

void Engine::discardBuilt(GameObject* o) {
  // Objects of a failed build never ran a hook: drop them quietly.
  while (!o->children_.empty()) discardBuilt(o->children_.back());
  if (o->parent_) {
    removeChild(o->parent_->children_, o);
  } else {
    detachRoot(o);
  }
  objects_.erase(o);
  structureDirty_ = true;
}

// Builds the document for real beside the running scene and then discards the result, whether it
// succeeded or failed. No object is woken.
bool Engine::checkBuild(const SceneDoc& doc, bool isTemplate, std::string& error) {
  size_t firstNew = sceneRoots_.size();
  building_ = true;
  buildingRoots_.clear();
  bool ok = true;
  try {
    if (isTemplate) {
      SceneTemplate t;
      // Copies just the SceneDoc part; the template's other members keep their defaults.
      static_cast<SceneDoc&>(t) = doc;
      LoadContext outer = makeContext(*this, doc.file);
      outer.place = "check";
      buildFromTemplate(*this, t, nullptr, outer);
    } else {
      buildObjects(doc, nullptr);
    }
  } catch (const LoadError& e) {
    error = e.what();
    ok = false;
  }
  building_ = false;
  buildingRoots_.clear();
  std::vector<GameObject*> made(sceneRoots_.begin() + static_cast<long>(firstNew), sceneRoots_.end());
  for (GameObject* o : made) discardBuilt(o);
  return ok;
}

GameObject* Engine::instantiate(const SceneTemplate& templ) {
  return instantiate(templ, {}, {}, nullptr);
}

GameObject* Engine::instantiate(const SceneTemplate& templ, Vec3 position, Vec3 euler, GameObject* parent) {
  // This context serves error messages only, which then end in "(copied at (copy): " and the
  // template's name.
  LoadContext outer = makeContext(*this, "(copy)");
  outer.place = templ.name;
  building_ = true;
  GameObject* root = nullptr;
  try {
    root = buildFromTemplate(*this, templ, parent, outer);
  } catch (const LoadError& e) {
    building_ = false;
    logError(e.what());
    return nullptr;
  }
  building_ = false;
  // Renamed after the build, so references inside the template were resolved under the original
  // names: "Door" becomes "Door(Clone)".
  root->name += "(Clone)";
  // Replaces the position and rotation from the template's header; its scale is kept.
  root->setPosition(position);
  root->setEulerAngles(euler);
  layoutSubtree(root);
  structureDirty_ = true;
  // A copy that is inactive, or sits under an inactive parent, is not woken here.
  if (root->activeInHierarchy()) activateTree(root);
  return root;
}

}  // namespace bg
