/*
 * Turns a skeleton's JSON into checked, index-linked data, keeps which attachment name each slot
 * shows, and mirrors that onto child game objects. Reading resolves names to indices once, so the
 * later steps index bones and slots directly and rely on the order in the file. The skeleton state
 * stores only names and counts its changes; names become sprites through the skin at drawing time.
 * The component builds its objects once, poses the bones on each initialization, and redraws the
 * slots in lateUpdate when the change count differs from the one last drawn.
 */
#include "skeleton.hpp"

#include "engine.hpp"
#include "scene_components.hpp"

namespace bg {

BG_REGISTER(SkeletonComponent)

// ---------------------------------------------------------------- data file

namespace {

// Rejects unlisted keys, so a misspelt "postion" stops the load instead of silently leaving the
// default. The object check comes first because the key walk, and the callers' lookups by key
// afterwards, need an object.
void onlyKeys(const Json& j, std::initializer_list<const char*> keys, const char* what, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail(std::string("a ") + what + " is an object, got " + jsonKind(j));
  for (auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (!known) ctx.fail("unknown key \"" + k + "\" in a " + what);
  }
}

// The checks count on ctx.fail not returning: the last line reads the string without testing it
// again.
std::string requiredName(const Json& j, const char* what, LoadContext& ctx) {
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    ctx.fail(std::string("a ") + what + " needs a \"name\"");
  return j["name"].get<std::string>();
}

// Position [x, y] or [x, y, z]; rotation in degrees about z; scale s or [sx, sy].
void readPlacement(const Json& j, Vec3& position, float& rotation, Vec3& scale, LoadContext& ctx) {
  // Each key extends this base rather than the previous key's place, so an error in scale reads
  // "bones[1].scale". A key that is absent leaves the caller's default untouched.
  std::string base = ctx.place;
  if (j.contains("position")) {
    ctx.place = base + ".position";
    readVec3(j["position"], position, ctx);
  }
  if (j.contains("rotation")) {
    ctx.place = base + ".rotation";
    FieldCodec<float>::read(j["rotation"], rotation, ctx);
  }
  if (j.contains("scale")) {
    ctx.place = base + ".scale";
    const Json& s = j["scale"];
    if (s.is_number()) {
      float v = s.get<float>();
      // One number scales x and y only: 2 becomes {2, 2, 1}.
      scale = {v, v, 1};
    } else {
      scale = {1, 1, 1};
      readVec3(s, scale, ctx);
      // A pair such as [2, 3] has no z of its own, so z is set to 1 whatever readVec3 left there.
      if (s.is_array() && s.size() == 2) scale.z = 1;
    }
  }
  ctx.place = base;
}

}  // namespace

int SkeletonData::slotIndex(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

// Tries the given skin, then "default", and moves on when the first lacks either the slot's entry
// or the name. The result points into the skins map, so it is valid only while this data lives and
// that entry stays.
const SkeletonData::Attachment* SkeletonData::findAttachment(const std::string& skin, int slot, const std::string& name) const {
  if (slot < 0 || slot >= static_cast<int>(slots.size()) || name.empty()) return nullptr;
  for (const std::string& s : {skin, std::string("default")}) {
    auto it = skins.find(s);
    if (it == skins.end()) continue;
    auto& byName = it->second[slot];
    if (auto a = byName.find(name); a != byName.end()) return &a->second;
  }
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::read(const Json& j, const std::string& id, LoadContext& ctx) {
  auto data = std::make_shared<SkeletonData>();
  data->id = id;
  ctx.place = "file";
  onlyKeys(j, {"bones", "slots", "skins"}, "skeleton file", ctx);
  if (!j.contains("bones") || !j["bones"].is_array() || j["bones"].empty()) ctx.fail("a skeleton needs a list of \"bones\"");
  if (!j.contains("slots") || !j["slots"].is_array()) ctx.fail("a skeleton needs a list of \"slots\"");
  if (!j.contains("skins") || !j["skins"].is_object() || !j["skins"].contains("default"))
    ctx.fail("a skeleton needs \"skins\" with a \"default\" skin");

  // Searches only the bones stored so far. While bones are being read, this makes a parent listed
  // later, or a bone naming itself, come back as -1.
  auto boneIndex = [&](const std::string& name) {
    for (size_t i = 0; i < data->bones.size(); ++i)
      if (data->bones[i].name == name) return static_cast<int>(i);
    return -1;
  };

  for (size_t i = 0; i < j["bones"].size(); ++i) {
    const Json& bj = j["bones"][i];
    ctx.place = "bones[" + std::to_string(i) + "]";
    onlyKeys(bj, {"name", "parent", "position", "rotation", "scale"}, "bone", ctx);
    Bone b;
    b.name = requiredName(bj, "bone", ctx);
    if (boneIndex(b.name) >= 0) ctx.fail("two bones are named \"" + b.name + "\"");
    if (bj.contains("parent")) {
      std::string parent;
      FieldCodec<std::string>::read(bj["parent"], parent, ctx);
      // An empty parent counts as none, leaving -1, which marks a bone placed directly under the
      // component's object.
      if (!parent.empty()) {
        // The parent's index is therefore smaller than the bone's own, which rules out cycles and
        // lets buildObjects create the objects in one pass.
        b.parent = boneIndex(parent);
        if (b.parent < 0) ctx.fail("parent \"" + parent + "\" is not a bone listed before \"" + b.name + "\"");
      }
    }
    readPlacement(bj, b.position, b.rotation, b.scale, ctx);
    data->bones.push_back(b);
  }

  for (size_t i = 0; i < j["slots"].size(); ++i) {
    const Json& sj = j["slots"][i];
    ctx.place = "slots[" + std::to_string(i) + "]";
    onlyKeys(sj, {"name", "bone", "attachment"}, "slot", ctx);
    Slot s;
    s.name = requiredName(sj, "slot", ctx);
    if (data->slotIndex(s.name) >= 0) ctx.fail("two slots are named \"" + s.name + "\"");
    if (!sj.contains("bone") || !sj["bone"].is_string()) ctx.fail("slot \"" + s.name + "\" needs a \"bone\"");
    s.bone = boneIndex(sj["bone"].get<std::string>());
    if (s.bone < 0) ctx.fail("slot \"" + s.name + "\" names no bone \"" + sj["bone"].get<std::string>() + "\"");
    if (sj.contains("attachment")) FieldCodec<std::string>::read(sj["attachment"], s.attachment, ctx);
    data->slots.push_back(s);
  }

  for (auto& [skinName, skj] : j["skins"].items()) {
    ctx.place = "skins." + skinName;
    if (!skj.is_object()) ctx.fail("a skin is an object of slot name -> attachments");
    // Sized for all slots, including those this skin doesn't mention, so findAttachment can index
    // any skin with any valid slot number.
    Skin skin(data->slots.size());
    for (auto& [slotName, attachments] : skj.items()) {
      ctx.place = "skins." + skinName + "." + slotName;
      int slot = data->slotIndex(slotName);
      if (slot < 0) ctx.fail("no slot \"" + slotName + "\"");
      if (!attachments.is_object()) ctx.fail("a skin's slot is an object of attachment name -> attachment");
      for (auto& [attName, aj] : attachments.items()) {
        ctx.place = "skins." + skinName + "." + slotName + "[" + attName + "]";
        if (attName.empty()) ctx.fail("an attachment needs a name");
        onlyKeys(aj, {"sprite", "position", "rotation", "scale"}, "attachment", ctx);
        Attachment a;
        if (!aj.contains("sprite")) ctx.fail("an attachment needs a \"sprite\"");
        FieldCodec<std::shared_ptr<Sprite>>::read(aj["sprite"], a.sprite, ctx);
        if (!a.sprite) ctx.fail("an attachment needs a \"sprite\"");
        readPlacement(aj, a.position, a.rotation, a.scale, ctx);
        skin[slot][attName] = a;
      }
    }
    data->skins[skinName] = std::move(skin);
  }

  // A setup attachment that no skin has would silently show nothing.
  for (size_t i = 0; i < data->slots.size(); ++i) {
    const Slot& s = data->slots[i];
    if (s.attachment.empty()) continue;
    bool found = false;
    // One skin having the name is enough. Under a skin that lacks it, when "default" lacks it too,
    // the slot still resolves to null and draws empty.
    for (auto& [name, skin] : data->skins) found = found || skin[i].count(s.attachment);
    ctx.place = "slots[" + std::to_string(i) + "]";
    if (!found) ctx.fail("slot \"" + s.name + "\" starts with \"" + s.attachment + "\", which no skin has");
  }
  return data;
}

// ---------------------------------------------------------------- skeleton state

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data, std::string skin)
    : data_(std::move(data)), skin_(std::move(skin)) {
  // shown_ and chosen_ run parallel to the data's slots. Setup attachments are not marked as
  // chosen, so a rebuild takes them from the data again instead of carrying them over.
  for (auto& s : data_->slots) shown_.push_back(s.attachment);
  chosen_.assign(shown_.size(), false);
}

bool Skeleton::setAttachment(const std::string& slot, const std::string& name) {
  int i = data_->slotIndex(slot);
  if (i < 0) {
    logError("skeleton " + data_->id + ": no slot \"" + slot + "\"");
    return false;
  }
  // An empty name skips the lookup, since findAttachment returns null for it and emptying a slot
  // would be refused.
  if (!name.empty() && !data_->findAttachment(skin_, i, name)) {
    logError("skeleton " + data_->id + ": slot \"" + slot + "\" has no attachment \"" + name + "\" in skin \"" + skin_ + "\"");
    return false;
  }
  shown_[i] = name;
  // Emptying a slot is a choice as well: chosen() then reports it with "", and the slot stays
  // empty after a change of skin.
  chosen_[i] = true;
  ++changes_;
  return true;
}

std::string Skeleton::attachmentName(const std::string& slot) const {
  int i = data_->slotIndex(slot);
  return i < 0 ? std::string() : shown_[i];
}

// Resolved on each call, not cached. An empty slot gives null because findAttachment turns away
// empty names.
const SkeletonData::Attachment* Skeleton::attachment(int index) const {
  if (index < 0 || index >= static_cast<int>(shown_.size())) return nullptr;
  return data_->findAttachment(skin_, index, shown_[index]);
}

std::vector<std::pair<int, std::string>> Skeleton::chosen() const {
  std::vector<std::pair<int, std::string>> out;
  for (size_t i = 0; i < shown_.size(); ++i)
    if (chosen_[i]) out.emplace_back(static_cast<int>(i), shown_[i]);
  return out;
}

// ---------------------------------------------------------------- component

void SkeletonComponent::reflect(Reflect<SkeletonComponent>& r) {
  r.custom("skeletonData",
           [](SkeletonComponent& c, const Json& j, LoadContext& ctx) {
             if (!j.is_string()) ctx.fail("expected a skeleton id (skeletons/<id>.json)");
             std::string id = j.get<std::string>();
             auto file = ctx.data ? ctx.data("skeletons", id) : nullptr;
             if (!file) ctx.fail("unknown skeleton \"" + id + "\"");
             // Errors inside the skeleton's data should name its own file and place, so both are
             // swapped for the read and put back for the scene's remaining fields.
             std::string savedFile = ctx.file, savedPlace = ctx.place;
             ctx.file = "skeletons/" + id + ".json";
             c.skeletonData = SkeletonData::read(*file, id, ctx);
             ctx.file = savedFile;
             ctx.place = savedPlace;
             // Checked once every field is read, whichever order the scene gives them in.
             ctx.defer([&c, &ctx, savedPlace] {
               // Runs after this reader has returned, so the component and the context, both
               // captured by reference, must still exist then. The place is captured by value
               // because ctx.place may have moved on.
               if (c.skeletonData->hasSkin(c.initialSkinName)) return;
               ctx.place = savedPlace;
               ctx.fail("skeleton \"" + c.skeletonData->id + "\" has no skin \"" + c.initialSkinName + "\"");
             });
           })
      .field("initialSkinName", &SkeletonComponent::initialSkinName)
      .field("sortingOrder", &SkeletonComponent::sortingOrder);
}

// Can build the skeleton before awake has run. The result is also null when the first build fails
// on an unknown skin.
Skeleton* SkeletonComponent::skeleton() {
  if (!skeleton_) initialize(false);
  return skeleton_.get();
}

void SkeletonComponent::initialize(bool overwrite) {
  if (!skeletonData) {
    logError("skeleton on " + gameObject().name + " has no data");
    return;
  }
  if (skeleton_ && !overwrite) return;
  // Tested before anything is replaced, so a wrong skin name leaves the current skeleton and its
  // drawing as they were.
  if (!skeletonData->hasSkin(initialSkinName)) {
    logError("skeleton " + skeletonData->id + ": no skin \"" + initialSkinName + "\"");
    return;
  }
  auto previous = std::move(skeleton_);
  skeleton_ = std::make_unique<Skeleton>(skeletonData, initialSkinName);
  // Choices are replayed by slot name against the new skin. One that neither this skin nor
  // "default" has is logged, and the slot keeps its setup attachment.
  if (previous)
    for (auto& [slot, name] : previous->chosen()) skeleton_->setAttachment(skeletonData->slots[slot].name, name);
  buildObjects();
  poseBones();
  // Called directly because a new skeleton counts from 0: with one replayed choice it stands at 1,
  // which may equal the count last drawn, and lateUpdate would then see no change.
  redraw();
}

// Unlike skeleton(), this doesn't trigger building; the bound on bones_ gives null until the
// objects exist.
GameObject* SkeletonComponent::boneObject(const std::string& bone) const {
  if (!skeletonData) return nullptr;
  for (size_t i = 0; i < skeletonData->bones.size() && i < bones_.size(); ++i)
    if (skeletonData->bones[i].name == bone) return bones_[i].get();
  return nullptr;
}

GameObject* SkeletonComponent::slotObject(const std::string& slot) const {
  if (!skeletonData) return nullptr;
  int i = skeletonData->slotIndex(slot);
  return i >= 0 && i < static_cast<int>(slots_.size()) ? slots_[i].get() : nullptr;
}

void SkeletonComponent::awake() { initialize(false); }

void SkeletonComponent::lateUpdate() {
  // Several changes between two calls cost one redraw.
  if (skeleton_ && skeleton_->changes() != drawnChanges_) redraw();
}

void SkeletonComponent::buildObjects() {
  // Later initializations reuse the objects, so a new skin doesn't replace what boneObject and
  // slotObject hand out. The test works because read() refuses an empty bone list.
  if (!bones_.empty()) return;
  Engine& e = engine();
  for (auto& b : skeletonData->bones) {
    GameObject* parent = b.parent < 0 ? &gameObject() : bones_[b.parent].get();
    bones_.push_back(e.createObject(b.name, parent));
  }
  for (auto& s : skeletonData->slots) {
    // The slot gets its own object below the bone, so placing an attachment doesn't move the bone
    // or its child bones.
    GameObject* o = e.createObject(s.name, bones_[s.bone].get());
    o->addComponent<SpriteRenderer>();
    slots_.push_back(o);
  }
}

// Runs only from initialize, so redrawing after an attachment change leaves bones where an
// animation has moved them.
void SkeletonComponent::poseBones() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    GameObject* o = bones_[i].get();
    // A missing object is skipped but keeps its entry, so the indices still match the data's
    // bones.
    if (!o) continue;
    const SkeletonData::Bone& b = skeletonData->bones[i];
    o->setLocalPosition(b.position);
    o->setLocalEulerAngles({0, 0, b.rotation});
    o->setLocalScale(b.scale);
  }
}

void SkeletonComponent::redraw() {
  if (!skeleton_) return;
  for (size_t i = 0; i < slots_.size(); ++i) {
    GameObject* o = slots_[i].get();
    if (!o) continue;
    auto* sr = o->getComponent<SpriteRenderer>();
    if (!sr) continue;
    const SkeletonData::Attachment* a = skeleton_->attachment(static_cast<int>(i));
    sr->sprite = a ? a->sprite : nullptr;
    // With a sortingOrder of 10, slots 0, 1 and 2 get 10, 11 and 12. A sortingOrder changed later
    // takes effect at the next redraw.
    sr->sortingOrder = sortingOrder + static_cast<int>(i);
    // An empty slot has lost its sprite above; its old placement stays until another attachment
    // overwrites it.
    if (a) {
      o->setLocalPosition(a->position);
      o->setLocalEulerAngles({0, 0, a->rotation});
      o->setLocalScale(a->scale);
    }
  }
  drawnChanges_ = skeleton_->changes();
}

}  // namespace bg
