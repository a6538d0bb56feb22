#pragma once
// The engine's own components: camera, sprite renderer, colliders and bodies, audio source.
#include <memory>
#include <string>

#include "draw_list.hpp"
#include "reflect.hpp"

namespace bg {

struct AudioClip;

// Orthographic camera looking along +z; `orthographicSize` is half the visible height.
class Camera : public Component {
  BG_COMPONENT(Camera)
  float orthographicSize = 5.4f;
  Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
  bool isMain = true;
  // Named pixel passes run over the finished picture (set by image-effect components).
  std::vector<std::string> postPasses;
  static void reflect(Reflect<Camera>& r) {
    r.field("orthographicSize", &Camera::orthographicSize).field("backgroundColor", &Camera::backgroundColor).field("isMain", &Camera::isMain);
  }
};

class SpriteRenderer : public Component {
  BG_COMPONENT(SpriteRenderer)
  std::shared_ptr<Sprite> sprite;
  Color color;
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  static void reflect(Reflect<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder).field("flipX", &SpriteRenderer::flipX).field("flipY", &SpriteRenderer::flipY);
  }
};

// Box and circle shapes in the xy plane (a sphere is a circle), scaled with the object.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;
  // Box: world units before scale. Circle: radius before scale.
  Vec2 size{1, 1};
  float radius = 0.5f;
  virtual bool isCircle() const = 0;
  // Whether a world point lies inside the shape.
  bool containsPoint(Vec2 world) const;
  bool overlaps(const Collider& other) const;
  void onDisable() override;
};

class BoxCollider : public Collider {
  BG_COMPONENT(BoxCollider)
  bool isCircle() const override { return false; }
  static void reflect(Reflect<BoxCollider>& r) {
    r.field("isTrigger", &BoxCollider::isTrigger).field("offset", &BoxCollider::offset).field("size", &BoxCollider::size);
  }
};

class CircleCollider : public Collider {
  BG_COMPONENT(CircleCollider)
  bool isCircle() const override { return true; }
  static void reflect(Reflect<CircleCollider>& r) {
    r.field("isTrigger", &CircleCollider::isTrigger).field("offset", &CircleCollider::offset).field("radius", &CircleCollider::radius);
  }
};

// A body: kinematic (moved by the game) or falling under gravity.
class Rigidbody : public Component {
  BG_COMPONENT(Rigidbody)
  bool isKinematic = true;
  bool useGravity = false;
  float gravityScale = 1;
  Vec3 velocity;
  void update() override;
  static void reflect(Reflect<Rigidbody>& r) {
    r.field("isKinematic", &Rigidbody::isKinematic).field("useGravity", &Rigidbody::useGravity)
        .field("gravityScale", &Rigidbody::gravityScale).field("velocity", &Rigidbody::velocity);
  }
};

// Plays clips. Without a sound device a clip still "plays" for its length.
class AudioSource : public Component {
  BG_COMPONENT(AudioSource)
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  void play();
  void playOneShot(const std::shared_ptr<AudioClip>& c);
  void stop();
  bool isPlaying() const;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void reflect(Reflect<AudioSource>& r) {
    r.field("clip", &AudioSource::clip).field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake)
        .field("volume", &AudioSource::volume).op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
  }

 private:
  int voice_ = 0;
  double startedAt_ = -1;
  float playingSeconds_ = 0;
  bool playingLoop_ = false;
};

}  // namespace bg
