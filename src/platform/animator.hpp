#pragma once
// Animators: named states, each a clip of keyframed tracks (position, rotation, scale, colour,
// sprite, active) on the animator's object or a child path, with events that call an operation
// by name on the components of the animator's object.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reflect.hpp"

namespace bg {

struct Key {
  float time = 0;
  Vec3 v;                          // position / rotation / scale
  Color c;                         // colour
  std::shared_ptr<Sprite> sprite;  // sprite
  bool on = true;                  // active
};

struct Track {
  enum class Property { Position, Rotation, Scale, Color, Sprite, Active } property = Property::Position;
  std::string path;  // "" is the animator's own object
  std::vector<Key> keys;
};

struct ClipEvent {
  float time = 0;
  std::string op;
};

struct Clip {
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;
};

class Animator : public Component {
  BG_COMPONENT(Animator)
  // Shared clip sets ("anim/<id>.json") and/or states given inline in the scene.
  std::map<std::string, std::shared_ptr<Clip>> states;
  std::string defaultState;

  // Switches to the state at once (any transition time is taken as 0) and traces it.
  void crossFade(const std::string& state, float transition = 0);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  void onEnable() override;
  // Advances the clip; run by the engine in the animation phase.
  void step(float dt);
  static void reflect(Reflect<Animator>& r);

 private:
  void apply();
  std::string current_;
  float time_ = 0;
};

// Reads a state table {"name": {"length":..,"loop":..,"tracks":[..],"events":[..]}, ...}.
void readAnimatorStates(const Json& j, std::map<std::string, std::shared_ptr<Clip>>& out, LoadContext& ctx);

}  // namespace bg
