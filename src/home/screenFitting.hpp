#pragma once
// Small components that adapt a scene to the screen: move an object or zoom a camera on narrow
// (tablet) screens, stop touches from making mouse events, keep a full-screen window at the
// screen's size.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// Width over height of the screen, as a float.
float screenAspect(const Engine& engine);

class TabletAspectResolver : public Component {
  BG_COMPONENT(TabletAspectResolver)
  float maxAspect = 0;
  float deltaX = 0;
  float deltaY = 0;
  void start() override;
  static void reflect(Reflect<TabletAspectResolver>& r) {
    r.field("maxAspect", &TabletAspectResolver::maxAspect).field("deltaX", &TabletAspectResolver::deltaX)
        .field("deltaY", &TabletAspectResolver::deltaY);
  }
};

class TabletAspectResolverCam : public Component {
  BG_COMPONENT(TabletAspectResolverCam)
  float minAspect = 0;
  float newSize = 5.4f;
  void start() override;
  static void reflect(Reflect<TabletAspectResolverCam>& r) {
    r.field("minAspect", &TabletAspectResolverCam::minAspect).field("newSize", &TabletAspectResolverCam::newSize);
  }
};

class DisableSimulateMouseAsTouch : public Component {
  BG_COMPONENT(DisableSimulateMouseAsTouch)
  // Global: it stays off after the scene is left.
  void start() override { engine().simulateMouseWithTouches = false; }
  static void reflect(Reflect<DisableSimulateMouseAsTouch>&) {}
};

class FullScreenWinFixer : public Component {
  BG_COMPONENT(FullScreenWinFixer)
  void update() override;
  static void reflect(Reflect<FullScreenWinFixer>&) {}
};

}  // namespace bg
