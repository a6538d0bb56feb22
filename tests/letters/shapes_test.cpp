// Every item of every lesson, checked on the built pictures: its strokes lie on their own drawn
// shape at their start, middle and end, the fill reaches each of those points exactly when the
// finger does, and the hint hand moves along the stroke it shows.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "letters_world.hpp"
#include "platform/animator.hpp"
#include "platform/ui.hpp"

namespace bg::test {
namespace {

// Where a screen point falls on a UI image, in its unit square (s right, t up).
struct Unit {
  float s, t;
};

Unit unitOf(const RectTransform& rt, Vec2 p) {
  Vec3 c[4];
  rt.worldCorners(c);
  Vec3 across = c[3] - c[0], up = c[1] - c[0], d = Vec3{p.x, p.y, 0} - c[0];
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y; };
  return {dot(d, across) / dot(across, across), dot(d, up) / dot(up, up)};
}

// Whether the picture is drawn (mostly opaque) at a unit point.
bool opaqueAt(Assets& assets, const Sprite& sprite, Unit u) {
  if (u.s < 0 || u.s > 1 || u.t < 0 || u.t > 1) return false;
  assets.ensurePixels(const_cast<Sprite&>(sprite));
  const Texture& tex = *sprite.texture;
  int px = std::min(sprite.w - 1, static_cast<int>(u.s * sprite.w));
  int py = std::min(sprite.h - 1, static_cast<int>((1 - u.t) * sprite.h));
  size_t i = (static_cast<size_t>(sprite.y + py) * static_cast<size_t>(tex.width) + static_cast<size_t>(sprite.x + px)) * 4 + 3;
  return tex.rgba[i] > 128;
}

// Whether a fill of `amount` shows the picture at a unit point (the image's own fill rules).
bool filledAt(const Image& image, Unit u, float amount) {
  amount = clamp01(amount);
  switch (image.fillMethod) {
    case FillMethod::Simple: return true;
    case FillMethod::Horizontal: return image.fillOrigin == 1 ? u.s >= 1 - amount : u.s <= amount;
    case FillMethod::Vertical: return image.fillOrigin == 1 ? u.t >= 1 - amount : u.t <= amount;
    case FillMethod::Radial360: {
      static constexpr float kStart[] = {-90, 0, 90, 180};
      float a = std::atan2(u.t - 0.5f, u.s - 0.5f) * 180 / std::numbers::pi_v<float>;
      float from = kStart[std::clamp(image.fillOrigin, 0, 3)];
      float turned = image.fillClockwise ? from - a : a - from;
      turned = std::fmod(std::fmod(turned, 360.f) + 360.f, 360.f);
      return turned <= amount * 360;
    }
  }
  return false;
}

Vec3 rotateAround(Vec3 p, Vec3 c, float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180;
  float x = p.x - c.x, y = p.y - c.y;
  return {c.x + x * std::cos(r) - y * std::sin(r), c.y + x * std::sin(r) + y * std::cos(r), p.z};
}

class LettersShapes : public ::testing::TestWithParam<const char*> {
 protected:
  LettersWorld w{World::realAssets()};

  // One point a finger passes while tracing: on the picture, and filled just when it is reached.
  void checkPoint(const char* what, const abecorFill& stroke, Vec3 world, float fill) {
    const Image& image = *stroke.gameObject().getComponent<Image>();
    Vec3 s = w.engine().worldToScreen(world);
    Unit u = unitOf(*stroke.gameObject().getComponent<RectTransform>(), {s.x, s.y});
    EXPECT_TRUE(opaqueAt(w.assets, *image.sprite, u)) << what << " lies off the drawn stroke";
    if (stroke.isDot) return;
    EXPECT_TRUE(filledAt(image, u, fill + 0.015f)) << what << ": the fill lags behind the finger";
    EXPECT_FALSE(filledAt(image, u, fill - 0.05f)) << what << ": the fill runs ahead of the finger";
  }
};

TEST_P(LettersShapes, EveryStrokeLiesOnItsPictureAndItsFillFollowsTheFinger) {
  abecorManager::currentLetter = 1;
  w.load(GetParam());
  auto* manager = w.engine().find<abecorManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(static_cast<int>(manager->letters.size()), manager->itemCount());
  for (size_t item = 0; item < manager->letters.size(); ++item) {
    GameObject* letter = manager->letters[item].get();
    ASSERT_NE(letter, nullptr);
    SCOPED_TRACE(letter->name);
    for (auto& other : manager->letters) other->setActive(false);
    letter->setActive(true);
    w.step();
    auto* controller = letter->getComponent<abecorController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->parts.empty()) << "an item with no strokes";
    ASSERT_EQ(controller->handAnimNames.size(), controller->parts.size());
    ASSERT_TRUE(controller->handAnim);
    Image* track = letter->findChild("Track")->getComponent<Image>();
    EXPECT_TRUE(track && track->sprite) << "no picture of the whole letter";
    for (size_t k = 0; k < controller->parts.size(); ++k) {
      const abecorFill* stroke = controller->parts[k].get();
      ASSERT_NE(stroke, nullptr);
      std::string name = "stroke " + std::to_string(k + 1);
      SCOPED_TRACE(name);
      EXPECT_EQ(stroke->isActive, k == 0) << "only the first stroke starts active";
      const Image* hit = stroke->gameObject().findChild("Hit")->getComponent<Image>();
      EXPECT_EQ(hit->raycastTarget, k == 0) << "only the first stroke starts touchable";
      ASSERT_TRUE(stroke->gameObject().getComponent<Image>()->sprite);
      Vec3 start = worldPointOf(w.engine(), *stroke->startPos);
      if (stroke->isDot) {
        checkPoint("the dot", *stroke, start, 1);
      } else if (stroke->isRadial) {
        Vec3 centre = worldPointOf(w.engine(), *stroke->centerPos);
        // The angle at which the stroke completes, from its fill threshold.
        float r = stroke->radialOffset;
        float done = (stroke->completePercent - 0.5f * r) * stroke->totalDegree / (1 - r);
        ASSERT_GT(done, 10.f);
        ASSERT_LT(done, 180.f) << "an arc that could never be completed";
        float turn = stroke->gameObject().getComponent<Image>()->fillClockwise ? -1.f : 1.f;
        for (float share : {0.f, 0.5f, 1.f}) {
          float degree = done * share;
          checkPoint(share == 0 ? "start" : share < 1 ? "middle" : "end", *stroke, rotateAround(start, centre, turn * degree),
                     abecorFill::radialFill(degree, stroke->totalDegree, r));
        }
      } else {
        Vec3 end = worldPointOf(w.engine(), *stroke->endPos);
        for (float f : {0.1f, 0.5f, stroke->completePercent}) checkPoint(f == 0.1f ? "start" : f == 0.5f ? "middle" : "end", *stroke, lerp(start, end, f), f);
      }
      // The hint hand shows this stroke: its path lies on the picture (a dot's hand taps it).
      const Animator& hint = *controller->handAnim;
      auto state = hint.states.find(controller->handAnimNames[k]);
      ASSERT_NE(state, hint.states.end()) << "no hint for " << controller->handAnimNames[k];
      ASSERT_FALSE(state->second->tracks.empty());
      const Track& track0 = state->second->tracks.front();
      const RectTransform& rt = *stroke->gameObject().getComponent<RectTransform>();
      GameObject* handParent = hint.gameObject().parent();
      int onStroke = 0;
      for (const Key& key : track0.keys) {
        Vec3 p = handParent->transformPoint(key.v);
        onStroke += opaqueAt(w.assets, *stroke->gameObject().getComponent<Image>()->sprite, unitOf(rt, {p.x, p.y}));
      }
      if (stroke->isDot) EXPECT_GT(onStroke, 0) << "the hint never touches the dot";
      else EXPECT_EQ(onStroke, static_cast<int>(track0.keys.size())) << "the hint leaves the stroke";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLessons, LettersShapes, ::testing::Values("abecor1", "abecorEn", "nums", "abecorEnNum"));

TEST(LettersGeneratedFiles, MatchTheStrokeData) {
  // Pictures, scenes, templates, hint clips and play scripts are all made from one data file.
  std::string command = std::string("node ") + BAGHCHE_SOURCE_DIR + "/tools/letters/make_letters.mjs --check 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  EXPECT_EQ(pclose(pipe), 0) << out;
}

}  // namespace
}  // namespace bg::test
