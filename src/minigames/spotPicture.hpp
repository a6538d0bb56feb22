#pragma once
// Lays out one pair of spot pictures from a short description: the animal, its scenery, the
// twelve things around it (the same in both pictures) and the six changes that make the second
// picture differ, each of which gets one of the pair's areas.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

enum class SpotChangeKind { missing, changed, bigger, moved };
template <>
struct EnumNames<SpotChangeKind> {
  static constexpr const char* names[] = {"missing", "changed", "bigger", "moved"};
};

// How the second picture differs at one place: the thing in slot `slot` (1..12) is missing,
// shown as `sprite` instead, bigger, or moved a little.
struct SpotChange {
  int slot = 0;
  SpotChangeKind kind = SpotChangeKind::missing;
  std::shared_ptr<Sprite> sprite;
};

class spotPicture : public Component {
  BG_COMPONENT(spotPicture)
  static constexpr int kSlots = 12, kChanges = 6;

  std::shared_ptr<Sprite> animal;
  std::shared_ptr<Sprite> backdrop;
  // What stands in slots P1..P12 of both pictures.
  std::vector<std::shared_ptr<Sprite>> props;
  // Exactly six, at six different slots; read as [slot, "kind"] or [slot, "changed", "sprite"].
  std::vector<SpotChange> changes;
  // Laid out once in the template: the pictures, the areas, where a moved thing goes from each
  // slot and how much a bigger one grows.
  Ref<GameObject> first;
  Ref<GameObject> second;
  std::vector<Ref<GameObject>> areas;
  std::vector<Vec2> moves;
  float grow = 1.35f;

  void awake() override;
  static void reflect(Reflect<spotPicture>& r);

 private:
  void dress(GameObject& picture);
};

}  // namespace bg
