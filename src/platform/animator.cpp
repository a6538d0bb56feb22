/*
 * Plays keyframed clips on scene objects. Loading turns JSON state tables, inline or from a shared
 * clip set, into Clip objects stored by name. crossFade() and onEnable() choose the current state,
 * while step() moves its time on, sends the events it passes and wraps loops. They hand over to
 * apply(), which samples each track at the current time and writes the value to its target. Events
 * and writes can end or switch this animator, so step() and apply() check for that as they go.
 */
#include "animator.hpp"

#include <algorithm>

#include "engine.hpp"
#include "scene_components.hpp"
#include "ui.hpp"

namespace bg {

BG_REGISTER(Animator)

namespace {

Track::Property propertyNamed(const std::string& s, LoadContext& ctx) {
  static const std::pair<const char*, Track::Property> names[] = {
      {"position", Track::Property::Position}, {"rotation", Track::Property::Rotation}, {"scale", Track::Property::Scale},
      {"color", Track::Property::Color},       {"sprite", Track::Property::Sprite},     {"active", Track::Property::Active}};
  for (auto& [n, p] : names)
    if (s == n) return p;
  // No return follows, so this function relies on fail() throwing.
  ctx.fail("unknown track property \"" + s + "\" (position, rotation, scale, color, sprite, active)");
}

std::shared_ptr<Clip> readClip(const Json& j, LoadContext& ctx) {
  auto clip = std::make_shared<Clip>();
  if (!j.is_object()) ctx.fail("a state is {\"length\", \"loop\", \"tracks\", \"events\"}");
  // Unknown keys are refused, so a misspelt "lenght" stops the load instead of being silently
  // ignored.
  for (auto& [k, v] : j.items())
    if (k != "length" && k != "loop" && k != "tracks" && k != "events") ctx.fail("unknown key \"" + k + "\" in a state");
  if (j.contains("length")) FieldCodec<float>::read(j["length"], clip->length, ctx);
  if (j.contains("loop")) FieldCodec<bool>::read(j["loop"], clip->loop, ctx);
  // Errors report ctx.place, so it is extended for each track, as in ".tracks[2]", and put back
  // from base at the end.
  std::string base = ctx.place;
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) ctx.fail("\"tracks\" must be a list");
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
      const Json& tj = j["tracks"][i];
      ctx.place = base + ".tracks[" + std::to_string(i) + "]";
      Track t;
      if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string()) ctx.fail("a track needs a \"property\"");
      t.property = propertyNamed(tj["property"].get<std::string>(), ctx);
      if (tj.contains("path")) FieldCodec<std::string>::read(tj["path"], t.path, ctx);
      // Refusing an empty list here lets interpolate() and stepKey() use the first and last key
      // without a check.
      if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) ctx.fail("a track needs a list of \"keys\" [time, value]");
      for (auto& kj : tj["keys"]) {
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) ctx.fail("a key is [time, value]");
        Key key;
        key.time = kj[0].get<float>();
        switch (t.property) {
          case Track::Property::Color: readColor(kj[1], key.c, ctx); break;
          case Track::Property::Sprite: FieldCodec<std::shared_ptr<Sprite>>::read(kj[1], key.sprite, ctx); break;
          case Track::Property::Active: FieldCodec<bool>::read(kj[1], key.on, ctx); break;
          case Track::Property::Scale:
            // A single number scales x and y and leaves z at 1, so 0.5 gives {0.5, 0.5, 1}. A list
            // of two numbers also ends with z at 1.
            if (kj[1].is_number()) { float s = kj[1].get<float>(); key.v = {s, s, 1}; }
            else { key.v = {1, 1, 1}; readVec3(kj[1], key.v, ctx); if (kj[1].size() == 2) key.v.z = 1; }
            break;
          case Track::Property::Rotation:
            // A single number turns about z, so 90 gives {0, 0, 90}.
            if (kj[1].is_number()) key.v = {0, 0, kj[1].get<float>()};
            else readVec3(kj[1], key.v, ctx);
            break;
          default: readVec3(kj[1], key.v, ctx);
        }
        t.keys.push_back(key);
      }
      // Sampling needs keys in time order. The stable sort keeps file order for equal times, which
      // matters: with two keys at time 1, sampling at 1 gives the first of them in interpolate()
      // and the last in stepKey().
      std::stable_sort(t.keys.begin(), t.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
      // The stated length is a minimum: length 1 with a last key at 1.5 becomes 1.5, so no key is
      // cut off.
      clip->length = std::max(clip->length, t.keys.back().time);
      clip->tracks.push_back(std::move(t));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) ctx.fail("\"events\" must be a list");
    for (auto& ej : j["events"]) {
      ctx.place = base + ".events";
      if (!ej.is_array() || ej.size() != 2 || !ej[0].is_number() || !ej[1].is_string()) ctx.fail("an event is [time, \"Operation\"]");
      clip->events.push_back({ej[0].get<float>(), ej[1].get<std::string>()});
      // Events stretch the clip too, so a looping clip reaches each of them before it wraps.
      clip->length = std::max(clip->length, ej[0].get<float>());
    }
  }
  ctx.place = base;
  return clip;
}

}  // namespace

void readAnimatorStates(const Json& j, std::map<std::string, std::shared_ptr<Clip>>& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("\"states\" must be an object of state name -> clip");
  std::string base = ctx.place;
  for (auto& [name, v] : j.items()) {
    ctx.place = base + "." + name;
    // Replaces a state already in out under this name, so a table read later wins over an earlier
    // one.
    out[name] = readClip(v, ctx);
  }
  ctx.place = base;
}

namespace {
using States = std::map<std::string, std::shared_ptr<Clip>>;
// A clip set is read once and its clips shared: a lesson scene has dozens of animators on one
// set, and reading it for each was a good part of the scene's building frame. Clips are never
// changed once read. Entries are tied to the set's JSON, so a set read anew is read again.
const States& clipSetStates(const std::shared_ptr<Json>& set, LoadContext& ctx) {
  struct Entry {
    std::weak_ptr<Json> json;
    States states;
  };
  static std::map<const Json*, Entry> cache;
  auto it = cache.find(set.get());
  // The address alone does not identify a set, since a new one may reuse the memory of a freed
  // one. Comparing the locked pointer proves the entry belongs to this set.
  if (it != cache.end() && it->second.json.lock() == set) return it->second.states;
  std::erase_if(cache, [](const auto& e) { return e.second.json.expired(); });
  States states;
  readAnimatorStates((*set)["states"], states, ctx);  // throws on a bad set, which is not kept
  Entry& entry = cache[set.get()];
  entry = {set, std::move(states)};
  // The reference holds while the caller keeps set alive: map nodes do not move, and only entries
  // whose JSON has expired are erased.
  return entry.states;
}
}  // namespace

void Animator::reflect(Reflect<Animator>& r) {
  r.field("defaultState", &Animator::defaultState)
      .custom("states", [](Animator& a, const Json& j, LoadContext& ctx) { readAnimatorStates(j, a.states, ctx); })
      .custom("controller", [](Animator& a, const Json& j, LoadContext& ctx) {
        // A clip set shared by many objects: anim/<id>.json holding {"default": ..., "states": {...}}.
        if (!j.is_string()) ctx.fail("expected a clip set id");
        auto set = ctx.data ? ctx.data("anim", j.get<std::string>()) : nullptr;
        if (!set || !set->is_object() || !set->contains("states")) ctx.fail("unknown clip set \"" + j.get<std::string>() + "\"");
        std::string saved = ctx.file;
        // Errors within the clip set must name its own file, so ctx.file is switched while it is
        // read.
        ctx.file = "anim/" + j.get<std::string>() + ".json";
        // Only the pointers are copied; animators on one set share the clips and keep their own
        // state name and time.
        for (const auto& [name, clip] : clipSetStates(set, ctx)) a.states[name] = clip;
        ctx.file = saved;
        // The set's default fills only an empty defaultState; one already read for this animator
        // stays.
        if (set->contains("default") && (*set)["default"].is_string() && a.defaultState.empty()) a.defaultState = (*set)["default"].get<std::string>();
      });
}

void Animator::crossFade(const std::string& state, float) {
  trace().emit("anim", gameObject().name + " " + state);
  if (!states.count(state) && !states.empty()) logLine("Animator.CrossFade: state \"" + state + "\" could not be found on " + gameObject().name);
  // An unknown name becomes current all the same. step() and apply() then find no clip and leave
  // the objects as they are until another state is chosen.
  current_ = state;
  time_ = 0;
  apply();
}

void Animator::onEnable() {
  // Like a state machine entering its default state, each time it is switched on.
  if (!defaultState.empty()) {
    current_ = defaultState;
    time_ = 0;
  }
  // Without a default state the earlier state and time are kept, so this shows that pose again.
  apply();
}

void Animator::step(float dt) {
  auto it = states.find(current_);
  if (it == states.end()) return;
  const Clip& clip = *it->second;
  float before = time_;
  time_ += dt;
  std::string state = current_;
  // Events whose time falls in (before, now], wrapping for looping clips.
  for (const ClipEvent& e : clip.events) {
    // The lower bound is excluded so that an event sent at the end of one step is not sent again
    // by the next. Time 0 has its own case because no step can start before it.
    bool crossed = (e.time > before || (before == 0 && e.time == 0)) && e.time <= time_;
    if (clip.loop && clip.length > 0 && time_ > clip.length) {
      float wrapped = time_ - clip.length;
      // For length 1, a step from 0.9 to 1.2 wraps to 0.2: an event at 1.0 passes the first test
      // and one at 0.1 passes this one.
      crossed = crossed || e.time <= wrapped;
    }
    if (crossed) {
      gameObject().sendMessage(e.op);
      // Returning also skips the wrap and apply() below; after a change of state, crossFade() has
      // already rewound the time and applied the new pose.
      if (!HandleTable::resolve(handle()) || current_ != state || !isLive()) return;  // the event changed the state or ended us
    }
  }
  // A long step may cover several rounds: with length 1, time 3.25 becomes 0.25. A time equal to
  // the length stays, so the end pose can show, and a length of 0 is kept out because the loop
  // would never finish.
  if (clip.loop && clip.length > 0) {
    while (time_ > clip.length) time_ -= clip.length;
  }
  apply();
}

namespace {
// Outside the keys the nearest end value holds. Between them the blend is linear: for keys at 1
// and 3, time 1.5 gives u = 0.25, a quarter of the way to the later value.
template <class T>
T interpolate(const std::vector<Key>& keys, float t, T Key::*member) {
  if (t <= keys.front().time) return keys.front().*member;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      float u = span > 0 ? (t - a.time) / span : 1;
      if constexpr (std::is_same_v<T, Vec3>) return lerp(a.*member, b.*member, u);
      else return Color{a.c.r + (b.c.r - a.c.r) * u, a.c.g + (b.c.g - a.c.g) * u, a.c.b + (b.c.b - a.c.b) * u, a.c.a + (b.c.a - a.c.a) * u};
    }
  }
  return keys.back().*member;
}
// Takes the latest key at or before t without blending: with keys at 0 and 1, time 0.99 still
// gives the first. Before the first key, that key is used.
const Key& stepKey(const std::vector<Key>& keys, float t) {
  const Key* k = &keys.front();
  for (auto& key : keys)
    if (key.time <= t) k = &key;
  return *k;
}
}  // namespace

void Animator::apply() {
  auto it = states.find(current_);
  if (it == states.end()) return;
  const Clip& clip = *it->second;
  // step() lets the time of a clip that does not loop run past its end; the clamp holds its final
  // pose.
  float t = std::min(time_, clip.length);
  for (const Track& track : clip.tracks) {
    // The child is looked up anew on each call, so no pointer to it is kept. A path that finds
    // nothing skips just this track.
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    if (!target) continue;
    switch (track.property) {
      case Track::Property::Position: target->setLocalPosition(interpolate(track.keys, t, &Key::v)); break;
      case Track::Property::Rotation: target->setLocalEulerAngles(interpolate(track.keys, t, &Key::v)); break;
      case Track::Property::Scale: target->setLocalScale(interpolate(track.keys, t, &Key::v)); break;
      case Track::Property::Color: {
        Color c = interpolate(track.keys, t, &Key::c);
        // A SpriteRenderer takes precedence over a Graphic; a target with neither is left
        // unchanged.
        if (auto* sr = target->getComponent<SpriteRenderer>()) sr->color = c;
        else if (auto* g = target->getComponent<Graphic>()) g->color = c;
        break;
      }
      case Track::Property::Sprite: {
        const Key& k = stepKey(track.keys, t);
        if (auto* sr = target->getComponent<SpriteRenderer>()) sr->sprite = k.sprite;
        else if (auto* img = target->getComponent<Image>()) img->sprite = k.sprite;
        break;
      }
      case Track::Property::Active: {
        bool on = stepKey(track.keys, t).on;
        // A track may switch the animator's own object on but not off; a child can go both ways.
        if (target != &gameObject() || on) target->setActive(on);
        break;
      }
    }
    // A write such as setActive() may have ended this animator, and the next track would use
    // gameObject() again, so the handle is checked after each one.
    if (!HandleTable::resolve(handle())) return;
  }
}

}  // namespace bg
