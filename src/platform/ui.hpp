#pragma once
// UI: a screen-space canvas scaled from the 1920x1080 reference, rectangles with anchors and
// pivot, images with fill methods, texts (right to left where the text is), buttons bound to
// operations. UI objects' world positions are screen pixels (origin bottom-left).
#include <memory>
#include <string>
#include <vector>

#include "draw_list.hpp"
#include "reflect.hpp"

namespace bg {

class Canvas : public Component {
  BG_COMPONENT(Canvas)
  int sortingOrder = 0;
  static void reflect(Reflect<Canvas>& r) { r.field("sortingOrder", &Canvas::sortingOrder); }
};

class CanvasScaler : public Component {
  BG_COMPONENT(CanvasScaler)
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
  float scaleFactor() const;
  static void reflect(Reflect<CanvasScaler>& r) {
    r.field("referenceResolution", &CanvasScaler::referenceResolution).field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  }
};

class RectTransform : public Component {
  BG_COMPONENT(RectTransform)
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // The rectangle in the object's own units, around its pivot.
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right in world units (screen pixels on a canvas).
  void worldCorners(Vec3 out[4]) const;
  Vec2 anchoredPos() const;
  void setAnchoredPos(Vec2 p);
  void setSize(Vec2 size);
  // Re-places the object from its anchors (scene load, screen size change).
  void layout();
  static void reflect(Reflect<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax).field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition).field("sizeDelta", &RectTransform::sizeDelta);
  }

 private:
  Vec2 referencePoint() const;
  Vec2 parentSize() const;
  bool placed_ = false;
  Vec2 lastReference_;
  GameObject* lastParent_ = nullptr;
};

// Anything drawn on a canvas; `raycastTarget` makes it take pointer events.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  Canvas* canvas() const;
};

class Image : public Graphic {
  BG_COMPONENT(Image)
  std::shared_ptr<Sprite> sprite;
  FillMethod fillMethod = FillMethod::Simple;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  static void reflect(Reflect<Image>& r);
};

class Text : public Graphic {
  BG_COMPONENT(Text)
  std::string text;
  float fontSize = 48;  // reference pixels
  TextAlign align = TextAlign::Center;
  static void reflect(Reflect<Text>& r);
};

// One bound operation: target object path, component type, operation, optional argument.
struct Binding {
  Ref<GameObject> target;
  std::string component;
  std::string op;
  OpArg arg;
  void call() const;
};
template <>
struct FieldCodec<Binding> {
  static void read(const Json& j, Binding& out, LoadContext& ctx);
  static std::string text(const Binding& b) { return b.component + "." + b.op; }
};

class Button : public Component {
  BG_COMPONENT(Button)
  std::vector<Binding> onClick;
  bool interactable = true;
  bool handlesPointer() const override { return true; }
  void pointerDown() override;
  void pointerUp() override;
  void pointerUpAsButton() override;
  static void reflect(Reflect<Button>& r) { r.field("onClick", &Button::onClick).field("interactable", &Button::interactable); }

 private:
  Vec3 restScale_;
  bool pressed_ = false;
};

// Bindings for the pointer calls of a UI object (down, drag, up, exit), for scene set-up.
class EventTrigger : public Component {
  BG_COMPONENT(EventTrigger)
  std::vector<Binding> onPointerDown, onDrag, onPointerUp, onPointerExit;
  bool handlesPointer() const override { return true; }
  void pointerDown() override { for (auto& b : onPointerDown) b.call(); }
  void pointerDrag() override { for (auto& b : onDrag) b.call(); }
  void pointerUp() override { for (auto& b : onPointerUp) b.call(); }
  void pointerExit() override { for (auto& b : onPointerExit) b.call(); }
  static void reflect(Reflect<EventTrigger>& r) {
    r.field("onPointerDown", &EventTrigger::onPointerDown).field("onDrag", &EventTrigger::onDrag)
        .field("onPointerUp", &EventTrigger::onPointerUp).field("onPointerExit", &EventTrigger::onPointerExit);
  }
};

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"simple", "horizontal", "vertical", "radial360"};
};
template <>
struct EnumNames<TextAlign> {
  static constexpr const char* names[] = {"right", "center", "left"};
};

}  // namespace bg
