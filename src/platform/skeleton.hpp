#pragma once
// Skeletal pictures: a tree of named bones, named slots drawn back to front, each showing one
// attachment (a sprite placed on the slot's bone), and skins that supply attachments by name.
//
// One data file per skeleton, skeletons/<id>.json:
//   {"bones": [{"name": "body"}, {"name": "head", "parent": "body", "position": [0, 2.1], "rotation": 10, "scale": 1}],
//    "slots": [{"name": "body", "bone": "body", "attachment": "body"},      // back to front
//              {"name": "hats", "bone": "head"}],                          // no "attachment": empty at first
//    "skins": {"default": {"body": {"body": {"sprite": "pet_body"}},
//                          "hats": {"hats/hats_01": {"sprite": "hat1", "position": [0, 0.2], "rotation": 0, "scale": 1}}},
//              "spotted": {"body": {"body": {"sprite": "pet_body_spotted"}}}}}
// Bones list parents before children. A slot looks its attachment up in the skeleton's skin
// first, then in "default", which every file has; so a skin can give the same attachment name a
// different picture.
//
// SkeletonComponent draws through child objects, since the engine draws sprite renderers: one
// object per bone, named after it and nested like the bones (so an animator moves "body/head"),
// and under each bone one object per slot with a SpriteRenderer whose sorting order is the
// component's plus the slot's place in the draw order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reflect.hpp"

namespace bg {

struct Sprite;

struct SkeletonData {
  struct Bone {
    std::string name;
    int parent = -1;
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
  };
  struct Slot {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown after building; empty: nothing
  };
  struct Attachment {
    std::shared_ptr<Sprite> sprite;
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
  };
  // Attachments by slot index, then by name.
  using Skin = std::vector<std::map<std::string, Attachment>>;

  std::string id;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::map<std::string, Skin> skins;

  int slotIndex(const std::string& name) const;  // -1 when there is none
  bool hasSkin(const std::string& name) const { return skins.count(name) != 0; }
  // Attachment `name` of slot `slot` in `skin`, else in "default"; null when neither has it.
  const Attachment* findAttachment(const std::string& skin, int slot, const std::string& name) const;

  // Reads a data file; a mistake in it fails the load at its place (LoadError).
  static std::shared_ptr<SkeletonData> read(const Json& j, const std::string& id, LoadContext& ctx);
};

// One skeleton's state: its skin and the attachment each slot shows.
class Skeleton {
 public:
  // `skin` must be one of the data's skins. Every slot starts with its setup attachment.
  Skeleton(std::shared_ptr<const SkeletonData> data, std::string skin);

  const SkeletonData& data() const { return *data_; }
  const std::string& skinName() const { return skin_; }

  // Shows attachment `name` in the slot (an empty name empties it). An unknown slot, or a name
  // that neither the skin nor "default" has, is logged and changes nothing.
  bool setAttachment(const std::string& slot, const std::string& name);
  // The name the slot shows ("" when empty or when there is no such slot).
  std::string attachmentName(const std::string& slot) const;
  // What slot `index` shows, resolved through the skin; null when empty.
  const SkeletonData::Attachment* attachment(int index) const;
  // Slots set through setAttachment, with the name last set, in draw order.
  std::vector<std::pair<int, std::string>> chosen() const;
  // Bumped by every change, so the drawing knows when to redo itself.
  int changes() const { return changes_; }

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::string skin_;
  std::vector<std::string> shown_;
  std::vector<bool> chosen_;
  int changes_ = 0;
};

class SkeletonComponent : public Component {
  BG_COMPONENT(SkeletonComponent)
  // "skeletonData": the id of skeletons/<id>.json, read when the scene loads.
  std::shared_ptr<const SkeletonData> skeletonData;
  std::string initialSkinName = "default";
  int sortingOrder = 0;

  // The skeleton, built on first use; null without data.
  Skeleton* skeleton();
  // Builds the skeleton again from its data in `initialSkinName`: bones back in their setup
  // pose, slots showing what the new skin gives their setup attachments. An existing skeleton is
  // replaced only with `overwrite`. What the game put in slots by name stays on, so a new skin
  // changes the pet's look, not what it wears. An unknown skin is logged and changes nothing.
  void initialize(bool overwrite);

  // The object drawn for a bone or slot (null when unknown or not built yet).
  GameObject* boneObject(const std::string& bone) const;
  GameObject* slotObject(const std::string& slot) const;

  void awake() override;
  void lateUpdate() override;
  static void reflect(Reflect<SkeletonComponent>& r);

 private:
  void buildObjects();
  void poseBones();
  void redraw();
  std::unique_ptr<Skeleton> skeleton_;
  std::vector<Ref<GameObject>> bones_, slots_;
  int drawnChanges_ = -1;
};

}  // namespace bg
