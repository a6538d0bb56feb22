// Screen fitting: tablets move objects and zoom cameras, phones do not; the glitter effect's
// temporary target follows DownSample and the effect switches itself off where it cannot run.
#include <gtest/gtest.h>

#include "home/GlitterCameraEffect.hpp"
#include "home/screenFitting.hpp"
#include "platform/scene_components.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// One screen size and the outcome expected on it; threshold serves both as the camera's minAspect
// and the sign's maxAspect, so a single changes flag covers the two components.
struct AspectCase {
  int width, height;
  float threshold;
  bool changes;
};

class AspectTest : public ::testing::TestWithParam<AspectCase> {};

// The comparison is strict: 1024 by 768 gives 1.33, below 1.5, so sign and camera change, while
// 1500 by 1000 gives exactly 1.5 and leaves both as loaded.
TEST_P(AspectTest, OnlyAScreenNarrowerThanTheThresholdChangesTheScene) {
  const AspectCase c = GetParam();
  World w;
  // Set before the scene loads, so the components never see another size.
  w->setScreenSize(c.width, c.height);
  w.loadJson("s", R"({"objects": [
    {"name": "Main Camera", "position": [0,0,-10], "components": [{"type": "Camera", "orthographicSize": 5.4},
      {"type": "TabletAspectResolverCam", "minAspect": )" + std::to_string(c.threshold) + R"(, "newSize": 7}]},
    {"name": "Sign", "position": [1,1,0], "components": [{"type": "TabletAspectResolver", "maxAspect": )" +
             std::to_string(c.threshold) + R"(, "deltaX": 0.5, "deltaY": -2}]}]})");
  w.step();
  Vec3 p = w->findObject("Sign")->position();
  // The deltas are added to the loaded position (1, 1): 1 + 0.5 = 1.5 and 1 - 2 = -1.
  EXPECT_FLOAT_EQ(p.x, c.changes ? 1.5f : 1.f);
  EXPECT_FLOAT_EQ(p.y, c.changes ? -1.f : 1.f);
  EXPECT_FLOAT_EQ(w->mainCamera()->orthographicSize, c.changes ? 7.f : 5.4f);
  // The cast comes before the division; as integers 1024 / 768 would be 1.
  EXPECT_TRUE(w.tracedAny("^log aspect>>>>>>>" + toText(static_cast<float>(c.width) / c.height) + "$"));
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectTest,
                         ::testing::Values(AspectCase{1024, 768, 1.5f, true},     // 4:3 tablet
                                           AspectCase{1920, 1080, 1.5f, false},   // 16:9 phone
                                           AspectCase{1500, 1000, 1.5f, false}));  // exactly the threshold

TEST(Glitter, TheMaskIsTheImageSizeShiftedRightByDownSample) {
  World w;
  GameObject* cam = w->createObject("Main Camera");
  cam->addComponent<Camera>();
  auto* glitter = cam->addComponent<GlitterCameraEffect>();
  w.step();
  ASSERT_TRUE(glitter->enabled());
  glitter->DownSample = 0;
  RenderTarget full = glitter->renderImage(1920, 1080);
  EXPECT_EQ(full.width, 1920);
  EXPECT_EQ(full.height, 1080);
  EXPECT_TRUE(full.singleChannel);
  EXPECT_FALSE(full.depth);
  glitter->DownSample = 1;
  // The odd width shows the rounding: 1921 shifted right by one is 960, the half pixel dropped. No
  // frame runs after DownSample changes, so renderImage must read it at each call.
  RenderTarget half = glitter->renderImage(1921, 1080);
  EXPECT_EQ(half.width, 960);
  EXPECT_EQ(half.height, 540);
  // Two images have been rendered by now, yet the list holds one mask pass and one mix pass:
  // passes must not pile up from call to call.
  EXPECT_EQ(cam->getComponent<Camera>()->postPasses, (std::vector<std::string>{"glitterMask:1", "glitterMix"}));
  ASSERT_NE(glitter->m_MixMaterial, nullptr);
  EXPECT_EQ(glitter->m_MixMaterial->maskTexture, "_GlitterMaskTex");
  glitter->setEnabled(false);
  EXPECT_EQ(glitter->m_GlitterMaterial, nullptr);
  EXPECT_TRUE(cam->getComponent<Camera>()->postPasses.empty());
}

TEST(Glitter, SwitchesItselfOffWithoutImageEffectsOrAShader) {
  // Variant 0 takes away image effect support and keeps the default shaders; 1 and 2 keep the
  // support and spoil one shader name each. All are set before the first step, where the effect
  // has to notice them.
  for (int variant = 0; variant < 3; ++variant) {
    World w;
    w->imageEffectsSupported = variant != 0;
    GameObject* cam = w->createObject("Main Camera");
    cam->addComponent<Camera>();
    auto* glitter = cam->addComponent<GlitterCameraEffect>();
    if (variant == 1) glitter->GlitterPostprocessShader = "";
    if (variant == 2) glitter->MixGlittersPostprocessShader = "noSuchPass";
    w.step();
    EXPECT_FALSE(glitter->enabled()) << "variant " << variant;
  }
}

TEST(FullScreen, AFullScreenWindowAwayFromTheDisplaySizeAsksForTheScreenSize) {
  World w;
  w->createObject("Fixer")->addComponent<FullScreenWinFixer>();
  w->setScreenSize(1280, 720);
  // The sizes already differ during the windowed step, which proves that a mismatch alone asks for
  // nothing.
  w->displayWidth = 1920;
  w->displayHeight = 1080;
  w.step();
  EXPECT_FALSE(w->resolutionRequest.pending);  // windowed: nothing to fix
  w->fullScreen = true;
  w.step();
  EXPECT_TRUE(w->resolutionRequest.pending);
  // The request carries the current screen width, not the display's 1920.
  EXPECT_EQ(w->resolutionRequest.width, 1280);
  EXPECT_TRUE(w->resolutionRequest.fullScreen);
}

}  // namespace
}  // namespace bg::test
