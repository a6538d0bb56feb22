// Cameras, screen coordinates, UI layout, pointer picking and the draw list.
#include <algorithm>
#include <cmath>

#include "engine.hpp"
#include "scene_components.hpp"
#include "ui.hpp"

namespace bg {

// Converts between world and screen, lays out the UI, finds the object under the pointer and
// collects what to draw. The conversions take their scale from viewOf, which follows the main
// camera, so they stay inverse to each other. Picking and drawing share uiDrawOrder: drawing goes
// through it forwards and picking backwards, so the picture on top is hit first. Both read
// rectangle corners, which layout must have set beforehand. Screen y grows upwards throughout and
// is flipped only as corners enter the draw list.
Camera* Engine::mainCamera() const {
  Camera* first = nullptr;
  forEachLive([&](Component* c) {
    if (auto* cam = dynamic_cast<Camera*>(c)) {
      if (cam->isMain) { first = cam; return false; }
      if (!first) first = cam;
    }
    return true;
  });
  return first;
}

namespace {
struct View {
  Vec3 camPos{0, 0, -10};
  float pixelsPerUnit = 100;  // screen pixels per world unit
};
View viewOf(const Engine& e) {
  View v;
  if (Camera* cam = e.mainCamera()) {
    v.camPos = cam->gameObject().position();
    // orthographicSize is half the visible height in world units: a screen 1080 high with size 5.4
    // gives 100 pixels per unit. The lower bound avoids dividing by zero.
    v.pixelsPerUnit = (e.screenHeight() / 2.f) / std::max(0.0001f, cam->orthographicSize);
  } else {
    // Without a camera, size 5.4 is assumed and the view stays at View's default position.
    v.pixelsPerUnit = (e.screenHeight() / 2.f) / 5.4f;
  }
  return v;
}
}  // namespace

// The screen's centre maps to the camera's x and y. At 100 pixels per unit, a point 100 pixels
// right of centre lies one unit right of the camera. Depth only shifts z, as there is no
// perspective, and camera rotation plays no part.
Vec3 Engine::screenToWorld(float x, float y, float depth) const {
  View v = viewOf(*this);
  return {v.camPos.x + (x - screenW_ / 2.f) / v.pixelsPerUnit, v.camPos.y + (y - screenH_ / 2.f) / v.pixelsPerUnit, v.camPos.z + depth};
}

// Inverse of screenToWorld in x and y; the returned z is the distance from the camera along z, in
// world units, not pixels.
Vec3 Engine::worldToScreen(Vec3 p) const {
  View v = viewOf(*this);
  return {screenW_ / 2.f + (p.x - v.camPos.x) * v.pixelsPerUnit, screenH_ / 2.f + (p.y - v.camPos.y) * v.pixelsPerUnit, p.z - v.camPos.z};
}

// ---------------------------------------------------------------- UI layout

void Engine::layoutSubtree(GameObject* root) {
  // An explicit stack visits each parent before its children, so a parent's rectangle is set by
  // the time theirs are laid out.
  std::vector<GameObject*> st{root};
  while (!st.empty()) {
    GameObject* o = st.back();
    st.pop_back();
    // Only a canvas without a parent is fitted to the screen; a nested one is laid out like any
    // other rectangle.
    if (auto* canvas = o->getComponent<Canvas>(); canvas && !o->parent()) {
      float s = 1;
      if (auto* scaler = o->getComponent<CanvasScaler>()) s = scaler->scaleFactor();
      o->setLocalPosition({screenW_ / 2.f, screenH_ / 2.f, 0});
      o->setLocalScale({s, s, 1});
      if (auto* rt = o->getComponent<RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        // The size is divided by the scale that is applied again on drawing: 1920 pixels at scale
        // 1.5 give 1280 units, which still fill the screen.
        rt->sizeDelta = {screenW_ / s, screenH_ / s};
      }
    } else if (auto* rt = o->getComponent<RectTransform>()) {
      rt->layout();
    }
    // Pushed in reverse so that the first child is popped first.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) st.push_back(*it);
  }
}

void Engine::layoutUI() {
  for (GameObject* r : roots()) layoutSubtree(r);
  layoutDirty_ = false;
}

// ---------------------------------------------------------------- picking

namespace {
struct UiEntry {
  Graphic* g;
  int canvasOrder;
  size_t index;
};

// Takes the side of the first edge the point is not exactly on and requires the others to agree,
// so either winding works, mirrored boxes included. For a unit square, (0.5, 0.5) gives -0.5 on
// each edge, while (2, 0.5) gives -2 and later +1, so it is outside.
bool insideCorners(const Vec3 c[4], Vec2 p) {
  // Corners in order bl, tl, tr, br: inside when on the same side of all four edges.
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec3 a = c[i], b = c[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0) continue;
    if (sign == 0) sign = cross;
    else if ((cross > 0) != (sign > 0)) return false;
  }
  return true;
}
}  // namespace

// Back to front: lower canvas orders come first, and the stable sort keeps the incoming order
// within a canvas order. Graphics without a live canvas are left out.
std::vector<Graphic*> uiDrawOrder(const std::vector<Component*>& all) {
  std::vector<UiEntry> entries;
  for (size_t i = 0; i < all.size(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(all[i]); g && g->isLive()) {
      Canvas* canvas = g->canvas();
      if (!canvas || !canvas->isLive()) continue;
      entries.push_back({g, canvas->sortingOrder, i});
    }
  std::stable_sort(entries.begin(), entries.end(), [](const UiEntry& a, const UiEntry& b) { return a.canvasOrder < b.canvasOrder; });
  std::vector<Graphic*> out;
  for (auto& e : entries) out.push_back(e.g);
  return out;
}

// Returns the object that should receive the pointer, or null. isUi is true whenever a UI graphic
// was hit, even if nothing there handles it, so a caller can tell blocked from empty.
GameObject* Engine::pickPointerTarget(bool& isUi) {
  rebuildLists();
  Vec2 p = input_.pointer;
  isUi = false;
  auto ui = uiDrawOrder(allComponents_);
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    Graphic* g = *it;
    // Such a graphic lets the pointer through to whatever is beneath it.
    if (!g->raycastTarget) continue;
    auto* rt = g->gameObject().getComponent<RectTransform>();
    if (!rt) continue;
    Vec3 c[4];
    rt->worldCorners(c);
    if (!insideCorners(c, p)) continue;
    isUi = true;
    // The nearest object up the hierarchy whose components take pointer calls.
    for (GameObject* o = &g->gameObject(); o; o = o->parent())
      for (auto& comp : o->components())
        if (comp->isLive() && comp->handlesPointer()) return o;
    return nullptr;  // a picture that blocks what lies beneath without reacting itself
  }
  Vec3 w = screenToWorld(p.x, p.y, 10);
  Collider* best = nullptr;
  float bestZ = 0;
  int bestOrder = 0;
  for (Component* c : allComponents_) {
    auto* col = dynamic_cast<Collider*>(c);
    if (!col || !col->isLive() || !col->containsPoint({w.x, w.y})) continue;
    float z = col->gameObject().position().z;
    auto* sr = col->gameObject().getComponent<SpriteRenderer>();
    int order = sr ? sr->sortingOrder : 0;
    // The smaller z wins; within the tolerance the higher sorting order does, and a full tie keeps
    // the earlier collider. So z -1 with order 0 beats z 0 with order 5.
    if (!best || z < bestZ - 1e-6f || (std::fabs(z - bestZ) <= 1e-6f && order > bestOrder)) {
      best = col;
      bestZ = z;
      bestOrder = order;
    }
  }
  return best ? &best->gameObject() : nullptr;
}

// ---------------------------------------------------------------- draw list

void Engine::collectDrawList(DrawList& out) {
  rebuildLists();
  out.width = screenW_;
  out.height = screenH_;
  // The caller's list may be reused, so old entries go first. Without a camera the clear colour is
  // left as it was and there are no post passes.
  out.items.clear();
  out.postPasses.clear();
  if (Camera* cam = mainCamera()) {
    out.clear = cam->backgroundColor;
    out.postPasses = cam->postPasses;
  }
  // Flips to a top-left origin: on a screen 1080 high, y 1000 becomes 80.
  auto toTopLeft = [&](Vec3 s) { return Vec2{s.x, screenH_ - s.y}; };

  struct WorldEntry {
    SpriteRenderer* r;
    float z;
    size_t index;
  };
  std::vector<WorldEntry> world;
  for (size_t i = 0; i < allComponents_.size(); ++i)
    if (auto* r = dynamic_cast<SpriteRenderer*>(allComponents_[i]); r && r->isLive() && r->sprite)
      world.push_back({r, r->gameObject().position().z, i});
  // Sorting order first, then farther objects first; hierarchy order breaks ties.
  std::stable_sort(world.begin(), world.end(), [](const WorldEntry& a, const WorldEntry& b) {
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    return a.z > b.z;
  });
  for (auto& e : world) {
    Sprite& s = *e.r->sprite;
    assets_.readyToDraw(s);
    float w = s.w / s.pixelsPerUnit, h = s.h / s.pixelsPerUnit;
    // Places the pivot on the object's origin: a picture 200 pixels wide at 100 pixels per unit is
    // 2 units wide, and pivot 0.5 starts it at -1.
    float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
    Vec3 local[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
    DrawItem item;
    // A plain pointer: the renderer keeps ownership, so the item is valid only while the sprite
    // is.
    item.sprite = e.r->sprite.get();
    for (int k = 0; k < 4; ++k) item.corners[k] = toTopLeft(worldToScreen(e.r->gameObject().transformPoint(local[k])));
    item.color = e.r->color;
    item.flipX = e.r->flipX;
    item.flipY = e.r->flipY;
    out.items.push_back(item);
  }

  // Added after the world sprites, so the UI comes later in the list.
  for (Graphic* g : uiDrawOrder(allComponents_)) {
    auto* rt = g->gameObject().getComponent<RectTransform>();
    if (!rt) continue;
    Vec3 c[4];
    // A root canvas is centred on the screen and scaled in pixels, so these corners are already
    // screen positions and skip worldToScreen.
    rt->worldCorners(c);
    DrawItem item;
    item.color = g->color;
    if (auto* img = dynamic_cast<Image*>(g)) {
      if (img->sprite) {
        assets_.readyToDraw(*img->sprite);
        item.sprite = img->sprite.get();
        if (img->preserveAspect && img->sprite->h > 0) {
          // Shrink the box around its centre to the picture's aspect.
          float bw = distance(c[0], c[3]), bh = distance(c[0], c[1]);
          float aspect = static_cast<float>(img->sprite->w) / img->sprite->h;
          // A square picture in a 200 by 100 box gives 100 by 100: whichever side is too long is
          // cut.
          float fw = std::min(bw, bh * aspect), fh = std::min(bh, bw / aspect);
          Vec3 centre = (c[0] + c[2]) * 0.5f;
          // Half of the fitted width along the box's own edge, so a rotated box keeps its angle;
          // the check avoids dividing by a zero width.
          Vec3 ax = bw > 0 ? (c[3] - c[0]) * (fw / bw * 0.5f) : Vec3{};
          Vec3 ay = bh > 0 ? (c[1] - c[0]) * (fh / bh * 0.5f) : Vec3{};
          c[0] = centre - ax - ay; c[1] = centre - ax + ay; c[2] = centre + ax + ay; c[3] = centre + ax - ay;
        }
      } else {
        item.kind = DrawItem::Kind::Solid;
      }
      item.fill = {img->fillMethod, img->fillAmount, img->fillOrigin, img->fillClockwise};
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      if (txt->text.empty()) continue;
      item.kind = DrawItem::Kind::Text;
      item.text = txt->text;
      // Canvas scaling must reach the glyphs too: size 24 under a scale of 1.5 is drawn at 36.
      item.fontSize = txt->fontSize * g->gameObject().lossyScale().y;
      item.align = txt->align;
    }
    for (int k = 0; k < 4; ++k) item.corners[k] = toTopLeft(c[k]);
    out.items.push_back(item);
  }
  out.waitingForPictures = assets_.picturesDecoding() > 0;
}

}  // namespace bg
