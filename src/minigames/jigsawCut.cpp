#include "jigsawCut.hpp"

#include <algorithm>
#include <cmath>

namespace bg {

BG_REGISTER(jigsawCut)

namespace {

// A tab is a disc whose centre sits a little past the edge, so it joins its piece by a neck.
constexpr float kTabRadius = 0.17f, kTabShift = 0.12f;
// The cut lines drawn on the pieces, in the outline colour of the game's art.
constexpr unsigned char kEdge[3] = {0x2e, 0x3a, 0x59};
constexpr float kEdgeStrength = 0.85f;
constexpr int kEdgeHalfWidth = 5;

// Where a tab between two cells points: across vertical edges the direction alternates along
// each row and between rows, across horizontal edges along the row.
bool leftOwnsTab(int c, int r) { return (c + r) % 2 == 0; }
bool topOwnsTab(int c) { return c % 2 == 0; }

struct Rgba {
  float r, g, b, a;
};

Rgba readPixel(const Sprite& s, int x, int y) {
  const Texture& t = *s.texture;
  size_t i = (static_cast<size_t>(s.y + y) * t.width + static_cast<size_t>(s.x + x)) * 4;
  return {t.rgba[i] / 255.f, t.rgba[i + 1] / 255.f, t.rgba[i + 2] / 255.f, t.rgba[i + 3] / 255.f};
}

// The sprite at a point in its own pixels (centres at +0.5), blending the four nearest pixels with
// their colours weighted by alpha so transparent edges do not darken; transparent outside.
Rgba sampleBilinear(const Sprite& s, float fx, float fy) {
  float x = fx - 0.5f, y = fy - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
  Rgba sum{0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    int px = x0 + (k & 1), py = y0 + (k >> 1);
    if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
    float w = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
    Rgba c = readPixel(s, px, py);
    sum = {sum.r + c.r * c.a * w, sum.g + c.g * c.a * w, sum.b + c.b * c.a * w, sum.a + c.a * w};
  }
  if (sum.a <= 0) return {0, 0, 0, 0};
  return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a};
}

unsigned char byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

JigsawCut::JigsawCut(int width, int height) : w_(width), h_(height) {
  float side = static_cast<float>(std::min(w_ / kCols, h_ / kRows));
  radius_ = kTabRadius * side;
  shift_ = kTabShift * side;
  margin_ = static_cast<int>(std::ceil(radius_ + shift_)) + 2;
  owners_.resize(static_cast<size_t>(w_) * h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) owners_[static_cast<size_t>(y) * w_ + x] = static_cast<unsigned char>(ownerOf(x, y));
}

int JigsawCut::owner(int x, int y) const { return owners_[static_cast<size_t>(y) * w_ + x]; }

void JigsawCut::cell(int i, int& x, int& y, int& w, int& h) const {
  int c = i % kCols, r = i / kCols;
  x = c * w_ / kCols;
  y = r * h_ / kRows;
  w = (c + 1) * w_ / kCols - x;
  h = (r + 1) * h_ / kRows - y;
}

bool JigsawCut::inTab(int x, int y, float cx, float cy) const {
  float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
  return dx * dx + dy * dy <= radius_ * radius_;
}

int JigsawCut::ownerOf(int x, int y) const {
  int c = std::min(x * kCols / w_, kCols - 1), r = std::min(y * kRows / h_, kRows - 1);
  int cx, cy, cw, ch;
  cell(r * kCols + c, cx, cy, cw, ch);
  float midX = static_cast<float>(cx) + cw / 2.f, midY = static_cast<float>(cy) + ch / 2.f;
  // A neighbour's tab reaching into this cell takes the pixel.
  if (c + 1 < kCols && !leftOwnsTab(c, r) && inTab(x, y, static_cast<float>(cx + cw) - shift_, midY)) return r * kCols + c + 1;
  if (c > 0 && leftOwnsTab(c - 1, r) && inTab(x, y, static_cast<float>(cx) + shift_, midY)) return r * kCols + c - 1;
  if (r + 1 < kRows && !topOwnsTab(c) && inTab(x, y, midX, static_cast<float>(cy + ch) - shift_)) return (r + 1) * kCols + c;
  if (r > 0 && topOwnsTab(c) && inTab(x, y, midX, static_cast<float>(cy) + shift_)) return (r - 1) * kCols + c;
  return r * kCols + c;
}

Pixels composePicture(const Sprite& backdrop, const Sprite& animal, Vec2 centre, float scale) {
  Pixels out;
  out.width = backdrop.w;
  out.height = backdrop.h;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  float left = centre.x - animal.w * scale / 2, top = centre.y - animal.h * scale / 2;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      Rgba d = readPixel(backdrop, x, y);
      Rgba s = sampleBilinear(animal, (static_cast<float>(x) + 0.5f - left) / scale, (static_cast<float>(y) + 0.5f - top) / scale);
      float a = s.a + d.a * (1 - s.a);
      if (s.a > 0 && a > 0) {
        d = {(s.r * s.a + d.r * d.a * (1 - s.a)) / a, (s.g * s.a + d.g * d.a * (1 - s.a)) / a,
             (s.b * s.a + d.b * d.a * (1 - s.a)) / a, a};
      }
      unsigned char* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      p[0] = byte(d.r), p[1] = byte(d.g), p[2] = byte(d.b), p[3] = byte(d.a);
    }
  }
  return out;
}

namespace {
// Whether a pixel of piece `i` lies within `reach` pixels (across or along) of another piece.
bool nearCut(const JigsawCut& cut, int i, int x, int y, int reach) {
  for (int k = 1; k <= reach; ++k) {
    const int probes[4][2] = {{x - k, y}, {x + k, y}, {x, y - k}, {x, y + k}};
    for (auto& p : probes)
      if (p[0] >= 0 && p[1] >= 0 && p[0] < cut.width() && p[1] < cut.height() && cut.owner(p[0], p[1]) != i) return true;
  }
  return false;
}
}  // namespace

Pixels cutPiece(const Pixels& picture, const JigsawCut& cut, int i) {
  int cx, cy, cw, ch;
  cut.cell(i, cx, cy, cw, ch);
  int m = cut.margin();
  Pixels out;
  out.width = cw + 2 * m;
  out.height = ch + 2 * m;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int ty = 0; ty < out.height; ++ty) {
    for (int tx = 0; tx < out.width; ++tx) {
      int x = cx - m + tx, y = cy - m + ty;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || cut.owner(x, y) != i) continue;
      const unsigned char* s = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      unsigned char* d = &out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4];
      std::copy(s, s + 4, d);
      if (d[3] > 0 && nearCut(cut, i, x, y, kEdgeHalfWidth)) {
        for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(std::lround(d[k] + (kEdge[k] - d[k]) * kEdgeStrength));
        d[3] = 255;
      }
    }
  }
  return out;
}

Pixels boardHint(const Pixels& picture, const JigsawCut& cut) {
  Pixels out = picture;
  const float wash = 0.68f;
  const unsigned char paper[3] = {0xff, 0xf6, 0xe6}, line[3] = {0xc4, 0xad, 0x8c};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      unsigned char* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      bool onLine = p[3] > 0 && nearCut(cut, cut.owner(x, y), x, y, 1);
      for (int k = 0; k < 3; ++k) p[k] = onLine ? line[k] : static_cast<unsigned char>(std::lround(p[k] + (paper[k] - p[k]) * wash));
    }
  }
  return out;
}

namespace {
std::shared_ptr<Sprite> spriteOf(Pixels&& px, const std::string& id, Vec2 pivot) {
  auto tex = std::make_shared<Texture>();
  tex->id = id;
  tex->width = px.width;
  tex->height = px.height;
  tex->rgba = std::move(px.rgba);
  tex->version = 1;
  auto s = std::make_shared<Sprite>();
  s->id = id;
  s->texture = tex;
  s->w = tex->width;
  s->h = tex->height;
  s->pivot = pivot;
  return s;
}
}  // namespace

void jigsawCut::awake() {
  Assets& assets = engine().assets();
  if (!picture || !backdrop || !assets.ensurePixels(*picture) || !assets.ensurePixels(*backdrop)) {
    logError(gameObject().path() + ": the puzzle needs a picture and a backdrop with pixels");
    return;
  }
  Pixels whole = composePicture(*backdrop, *picture, {animalAt.x * backdrop->w, animalAt.y * backdrop->h}, animalScale);
  JigsawCut cut(whole.width, whole.height);
  std::string id = picture->id + "_puzzle";
  if (hint) hint->sprite = spriteOf(boardHint(whole, cut), id + "_hint", {0.5f, 0.5f});

  std::vector<GameObject*> loose = pieces ? pieces->children() : std::vector<GameObject*>{};
  if (loose.size() != JigsawCut::kCols * JigsawCut::kRows)
    logError(gameObject().path() + ": a puzzle has " + std::to_string(JigsawCut::kCols * JigsawCut::kRows) + " pieces, not " +
             std::to_string(loose.size()));
  for (size_t i = 0; i < loose.size() && i < JigsawCut::kCols * JigsawCut::kRows; ++i) {
    int cx, cy, cw, ch;
    cut.cell(static_cast<int>(i), cx, cy, cw, ch);
    Pixels piece = cutPiece(whole, cut, static_cast<int>(i));
    float m = static_cast<float>(cut.margin());
    Vec2 pivot{(m + cw / 2.f) / piece.width, 1 - (m + ch / 2.f) / piece.height};
    if (auto* sr = loose[i]->getComponent<SpriteRenderer>())
      sr->sprite = spriteOf(std::move(piece), id + "_piece" + std::to_string(i + 1), pivot);
  }
  if (finished) finished->sprite = spriteOf(std::move(whole), id, {0.5f, 0.5f});

  if (!shuffle) return;
  std::vector<Vec3> places;
  for (GameObject* p : loose) places.push_back(p->position());
  for (size_t i = places.size(); i > 1; --i)
    std::swap(places[i - 1], places[static_cast<size_t>(engine().random().range(0, static_cast<int>(i)))]);
  for (size_t i = 0; i < loose.size(); ++i) loose[i]->setPosition(places[i]);
}

}  // namespace bg
