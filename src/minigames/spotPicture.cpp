/*
 * Turns a short list of changes into two pictures that differ. readChanges checks the list while
 * the component is loaded; awake then gives both pictures the same sprites, applies each change to
 * the second picture alone, and puts area k and its first child where change k is to be found. The
 * dressing has to come first, or it would put back the sprites that the changes replace.
 */
#include "spotPicture.hpp"

#include <set>

namespace bg {

BG_REGISTER(spotPicture)

namespace {

void readChanges(spotPicture& p, const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != spotPicture::kChanges)
    ctx.fail("\"changes\" lists exactly " + std::to_string(spotPicture::kChanges) + " differences");
  std::vector<SpotChange> out;
  std::set<int> slots;
  for (const Json& c : j) {
    if (!c.is_array() || c.size() < 2 || c.size() > 3 || !c[0].is_number_integer() || !c[1].is_string())
      ctx.fail("a difference is [slot, \"missing|changed|bigger|moved\"] or [slot, \"changed\", \"sprite\"]");
    SpotChange change;
    change.slot = c[0].get<int>();
    if (change.slot < 1 || change.slot > spotPicture::kSlots) ctx.fail("slot " + std::to_string(change.slot) + " is not 1 to 12");
    // insert reports false for a slot already seen, so [3, "missing"] followed by [3, "moved"]
    // fails here.
    if (!slots.insert(change.slot).second) ctx.fail("slot " + std::to_string(change.slot) + " differs twice");
    FieldCodec<SpotChangeKind>::read(c[1], change.kind, ctx);
    bool changed = change.kind == SpotChangeKind::changed;
    // One comparison covers both mistakes: a "changed" entry of two items and a "missing" entry of
    // three each make the two sides unequal.
    if (changed != (c.size() == 3)) ctx.fail("only a \"changed\" difference names a sprite, and it must");
    if (changed) FieldCodec<std::shared_ptr<Sprite>>::read(c[2], change.sprite, ctx);
    out.push_back(change);
  }
  p.changes = std::move(out);
}

SpriteRenderer* rendererAt(GameObject& picture, const std::string& child) {
  GameObject* o = picture.findChild(child);
  return o ? o->getComponent<SpriteRenderer>() : nullptr;
}

}  // namespace

void spotPicture::reflect(Reflect<spotPicture>& r) {
  r.field("animal", &spotPicture::animal).field("backdrop", &spotPicture::backdrop).field("props", &spotPicture::props)
      .custom("changes", readChanges)
      .field("first", &spotPicture::first).field("second", &spotPicture::second).field("areas", &spotPicture::areas)
      .field("moves", &spotPicture::moves).field("grow", &spotPicture::grow);
}

void spotPicture::dress(GameObject& picture) {
  if (auto* sr = rendererAt(picture, "Backdrop")) sr->sprite = backdrop;
  if (auto* sr = rendererAt(picture, "Animal")) sr->sprite = animal;
  // Slots count from 1 and props from 0: P1 takes props[0] and P12 takes props[11].
  for (int s = 1; s <= kSlots; ++s)
    if (auto* sr = rendererAt(picture, "P" + std::to_string(s)); sr && static_cast<size_t>(s) <= props.size()) sr->sprite = props[static_cast<size_t>(s - 1)];
}

void spotPicture::awake() {
  // The loop below indexes areas by the number of the change without checking again, so the two
  // lists must be equally long.
  if (!first || !second || props.size() != kSlots || areas.size() != changes.size()) {
    logError(gameObject().path() + ": a spot pair needs two pictures, " + std::to_string(kSlots) + " things and one area a difference");
    return;
  }
  dress(*first);
  dress(*second);
  for (size_t k = 0; k < changes.size(); ++k) {
    const SpotChange& c = changes[k];
    std::string slot = "P" + std::to_string(c.slot);
    GameObject* before = first->findChild(slot);
    GameObject* after = second->findChild(slot);
    if (!before || !after || !areas[k]) {
      logError(gameObject().path() + ": no " + slot + " in both pictures");
      continue;
    }
    // Both places are read before the change is applied, because the half-way sum for a moved
    // thing needs to know where it stood.
    Vec3 at = after->position(), twin = before->position();
    switch (c.kind) {
      case SpotChangeKind::missing: after->setActive(false); break;
      case SpotChangeKind::changed:
        if (auto* sr = after->getComponent<SpriteRenderer>()) sr->sprite = c.sprite;
        break;
      case SpotChangeKind::bigger: after->setLocalScale(after->localScale() * grow); break;
      case SpotChangeKind::moved: {
        // The mark goes half way, so one ring takes in where the thing was and where it is now.
        Vec2 m = static_cast<size_t>(c.slot) <= moves.size() ? moves[static_cast<size_t>(c.slot - 1)] : Vec2{0.8f, 0};
        after->setLocalPosition(after->localPosition() + Vec3{m.x, m.y, 0});
        // With unscaled, unturned parents, a thing at x = 2 moved by 0.8 puts this mark at (2 +
        // 2.8) / 2 = 2.4, and the twin 0.4 to the right of the unmoved thing.
        at = (at + after->position()) * 0.5f;
        twin = twin + Vec3{m.x, m.y, 0} * 0.5f;
        break;
      }
    }
    // The area is placed before its child: moving a parent carries its children along, which would
    // shift a twin already set.
    areas[k]->setPosition(at);
    if (!areas[k]->children().empty()) areas[k]->children().front()->setPosition(twin);
  }
}

}  // namespace bg
