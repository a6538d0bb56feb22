/*
 * Adjusts objects and cameras once at scene start from the screen's aspect, and checks a
 * full-screen window's size on every update.
 */
#include "screenFitting.hpp"

#include "platform/scene_components.hpp"

namespace bg {

BG_REGISTER(TabletAspectResolver)
BG_REGISTER(TabletAspectResolverCam)
BG_REGISTER(DisableSimulateMouseAsTouch)
BG_REGISTER(FullScreenWinFixer)

float screenAspect(const Engine& e) { return static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()); }

void TabletAspectResolver::start() {
  // Aspect is width over height, so with maxAspect 1.5 a 4:3 screen (1.33) shifts and a 16:9 one
  // (1.78) stays.
  if (maxAspect > screenAspect(engine())) gameObject().setPosition(gameObject().position() + Vec3{deltaX, deltaY, 0});
}

void TabletAspectResolverCam::start() {
  float aspect = screenAspect(engine());
  logLine("aspect>>>>>>>" + toText(aspect));
  if (aspect < minAspect)
    if (auto* cam = gameObject().getComponent<Camera>()) cam->orthographicSize = newSize;
}

void FullScreenWinFixer::update() {
  Engine& e = engine();
  if (!e.fullScreen) return;
  // Nothing is requested while both sizes agree, since this runs every frame.
  if (e.screenWidth() != e.displayWidth || e.screenHeight() != e.displayHeight)
    e.resolutionRequest = {e.screenWidth(), e.screenHeight(), true, true};
}

}  // namespace bg
