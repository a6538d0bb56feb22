#pragma once
// Small pieces the home scenes are put together with: a show/hide switch that buttons bind to
// (panels, their close controls, the corner buttons) and a grid that places a menu's items.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// Shows or hides its own object; bound to buttons, so it works while its object is hidden.
class homeShowHide : public Component {
  BG_COMPONENT(homeShowHide)
  void Show() { gameObject().setActive(true); }
  void Hide() { gameObject().setActive(false); }
  static void reflect(Reflect<homeShowHide>& r) { r.op("Show", &homeShowHide::Show).op("Hide", &homeShowHide::Hide); }
};

// Places the UI children of its object in rows of `columns` cells of `cell` size, centred on
// the object, first item at the top right when `rightToLeft` (Persian reading order). A short
// last row is centred too.
class homeGrid : public Component {
  BG_COMPONENT(homeGrid)
  int columns = 8;
  Vec2 cell{180, 180};
  bool rightToLeft = true;
  void awake() override { arrange(); }
  void arrange();
  static void reflect(Reflect<homeGrid>& r) {
    r.field("columns", &homeGrid::columns).field("cell", &homeGrid::cell).field("rightToLeft", &homeGrid::rightToLeft);
  }
};

}  // namespace bg
