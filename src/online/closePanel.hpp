#pragma once
// The close control of an online panel (the message popup): hides the panel it names.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class closePanel : public Component {
  BG_COMPONENT(closePanel)
  Ref<GameObject> panel;
  void Close() {
    if (panel) panel->setActive(false);
  }
  static void reflect(Reflect<closePanel>& r) { r.field("panel", &closePanel::panel).op("Close", &closePanel::Close); }
};

}  // namespace bg
