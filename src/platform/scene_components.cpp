/*
 * Registers the engine's own components and implements collider queries and audio playback. Each
 * collider query builds temporary Box2D shapes from the object's current transform, so no shape
 * has to be kept in step with movement. AudioSource stores a voice together with its start time
 * and length, which lets isPlaying answer when there is no voice.
 */
#include "scene_components.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine.hpp"

namespace bg {

BG_REGISTER(Camera)
BG_REGISTER(SpriteRenderer)
BG_REGISTER(BoxCollider)
BG_REGISTER(CircleCollider)
BG_REGISTER(Rigidbody)
BG_REGISTER(AudioSource)

namespace {

// The collider's shape in world coordinates, as a Box2D shape at the identity transform.
struct WorldShape {
  b2PolygonShape box;
  b2CircleShape circle;
  bool isCircle = false;
  const b2Shape& shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : box; }
};

WorldShape worldShape(const Collider& c) {
  WorldShape s;
  const GameObject& o = c.gameObject();
  Vec3 scale = o.lossyScale();
  Vec3 centre = o.transformPoint({c.offset.x, c.offset.y, 0});
  if (c.isCircle()) {
    s.isCircle = true;
    s.circle.m_p.Set(centre.x, centre.y);
    // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale (2, -3)
    // gives 1.5. The lower limit keeps the shape from shrinking to nothing.
    s.circle.m_radius = std::max(0.0001f, c.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
  } else {
    // SetAsBox takes half extents, and fabs keeps them positive on mirrored objects: size 1 under
    // scale -2 gives 1.
    float hx = std::max(0.0001f, std::fabs(c.size.x * scale.x) / 2), hy = std::max(0.0001f, std::fabs(c.size.y * scale.y) / 2);
    float angle = o.eulerAngles().z * 3.14159265f / 180.f;
    s.box.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), angle);
  }
  return s;
}

}  // namespace

bool Collider::containsPoint(Vec2 p) const {
  WorldShape s = worldShape(*this);
  b2Transform identity;
  identity.SetIdentity();
  return s.shape().TestPoint(identity, b2Vec2(p.x, p.y));
}

bool Collider::overlaps(const Collider& other) const {
  WorldShape a = worldShape(*this), b = worldShape(other);
  b2Transform identity;
  identity.SetIdentity();
  // The zeros are child indices; circles and polygons have just one child.
  return b2TestOverlap(&a.shape(), 0, &b.shape(), 0, identity, identity);
}

void Collider::onDisable() { engine().forgetOverlaps(this); }

void Rigidbody::update() {}

// ---------------------------------------------------------------- audio

void AudioSource::play() {
  if (!clip) return;
  stop();
  trace().emit("audio", gameObject().name + " " + clip->id);
  voice_ = engine().audio().play(clip->file.string(), loop, volume);
  startedAt_ = engine().time();
  // Length and loop are copied, so changing clip or loop later does not alter what isPlaying
  // reports for this start.
  playingSeconds_ = clip->seconds;
  playingLoop_ = loop;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c) {
  if (!c) return;
  trace().emit("audio", gameObject().name + " " + c->id);
  // A one-shot does not replace the source's own clip; it counts as playing for its length.
  int v = engine().audio().play(c->file.string(), false, volume);
  // Only an idle source adopts the one-shot's voice and timing; otherwise the clip already playing
  // keeps them.
  if (!isPlaying()) {
    voice_ = v;
    startedAt_ = engine().time();
    playingSeconds_ = c->seconds;
    playingLoop_ = false;
  }
}

void AudioSource::stop() {
  if (voice_) engine().audio().stop(voice_);
  voice_ = 0;
  // Negative means not started, since 0 can be a real start time.
  startedAt_ = -1;
}

bool AudioSource::isPlaying() const {
  if (startedAt_ < 0) return false;
  if (voice_ && engine().audio().isPlaying(voice_)) return true;
  // Without a sound device (or once the device is done) the clip plays for its length.
  return playingLoop_ || engine().time() - startedAt_ < playingSeconds_;
}

void AudioSource::onEnable() {
  if (playOnAwake && !isPlaying()) play();
}
void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

}  // namespace bg
