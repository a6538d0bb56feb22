#include "jigsawCut.hpp"

#include <algorithm>
#include <array>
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

// Byte values as 0..1, worked out once rather than divided for every sample.
const std::array<float, 256>& unitOfByte() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = static_cast<float>(v) / 255.f;
    return t;
  }();
  return table;
}

Rgba readPixel(const Pixels& p, int x, int y) {
  const auto& unit = unitOfByte();
  const unsigned char* c = &p.rgba[(static_cast<size_t>(y) * p.width + static_cast<size_t>(x)) * 4];
  return {unit[c[0]], unit[c[1]], unit[c[2]], unit[c[3]]};
}

// The picture at a point in its own pixels (centres at +0.5), blending the four nearest pixels
// with their colours weighted by alpha so transparent edges do not darken; transparent outside.
Rgba sampleBilinear(const Pixels& s, float fx, float fy) {
  float x = fx - 0.5f, y = fy - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
  Rgba sum{0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    int px = x0 + (k & 1), py = y0 + (k >> 1);
    if (px < 0 || py < 0 || px >= s.width || py >= s.height) continue;
    float w = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
    Rgba c = readPixel(s, px, py);
    sum = {sum.r + c.r * c.a * w, sum.g + c.g * c.a * w, sum.b + c.b * c.a * w, sum.a + c.a * w};
  }
  if (sum.a <= 0) return {0, 0, 0, 0};
  return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a};
}

// Whether a sample at f (in the picture's pixels) takes any of the picture's `size` pixels
// along that axis, the same way sampleBilinear picks its neighbours.
bool samples(float f, int size) {
  int i = static_cast<int>(std::floor(f - 0.5f));
  return i + 1 >= 0 && i < size;
}

unsigned char byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

JigsawCut::JigsawCut(int width, int height) : w_(width), h_(height) {
  float side = static_cast<float>(std::min(w_ / kCols, h_ / kRows));
  radius_ = kTabRadius * side;
  shift_ = kTabShift * side;
  margin_ = static_cast<int>(std::ceil(radius_ + shift_)) + 2;
  claimCells();
  measureEdges();
}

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

void JigsawCut::claimCells() {
  // A pixel belongs to the piece of its cell unless a neighbour's tab reaches over it; the tabs
  // are small, so only the pixels around each are tested.
  std::vector<int> colOf(static_cast<size_t>(w_)), rowOf(static_cast<size_t>(h_));
  for (int x = 0; x < w_; ++x) colOf[static_cast<size_t>(x)] = std::min(x * kCols / w_, kCols - 1);
  for (int y = 0; y < h_; ++y) rowOf[static_cast<size_t>(y)] = std::min(y * kRows / h_, kRows - 1);
  owners_.resize(static_cast<size_t>(w_) * h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      owners_[static_cast<size_t>(y) * w_ + x] = static_cast<unsigned char>(rowOf[static_cast<size_t>(y)] * kCols + colOf[static_cast<size_t>(x)]);

  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      int cx, cy, cw, ch;
      cell(r * kCols + c, cx, cy, cw, ch);
      float midX = static_cast<float>(cx) + cw / 2.f, midY = static_cast<float>(cy) + ch / 2.f;
      struct Tab {
        bool reaches;
        float x, y;
        int owner;
      };
      // The tabs reaching into this cell: the right neighbour's, the left's, the lower's, the
      // upper's. They never overlap; should they, the first of them takes the pixel (it is
      // written last).
      const Tab tabs[4] = {
          {c + 1 < kCols && !leftOwnsTab(c, r), static_cast<float>(cx + cw) - shift_, midY, r * kCols + c + 1},
          {c > 0 && leftOwnsTab(c - 1, r), static_cast<float>(cx) + shift_, midY, r * kCols + c - 1},
          {r + 1 < kRows && !topOwnsTab(c), midX, static_cast<float>(cy + ch) - shift_, (r + 1) * kCols + c},
          {r > 0 && topOwnsTab(c), midX, static_cast<float>(cy) + shift_, (r - 1) * kCols + c}};
      for (int t = 3; t >= 0; --t) {
        const Tab& tab = tabs[t];
        if (!tab.reaches) continue;
        int x0 = std::max(0, static_cast<int>(std::floor(tab.x - radius_)) - 1);
        int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(tab.x + radius_)) + 1);
        int y0 = std::max(0, static_cast<int>(std::floor(tab.y - radius_)) - 1);
        int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(tab.y + radius_)) + 1);
        for (int y = y0; y <= y1; ++y) {
          if (rowOf[static_cast<size_t>(y)] != r) continue;
          for (int x = x0; x <= x1; ++x)
            if (colOf[static_cast<size_t>(x)] == c && inTab(x, y, tab.x, tab.y))
              owners_[static_cast<size_t>(y) * w_ + x] = static_cast<unsigned char>(tab.owner);
        }
      }
    }
  }
}

void JigsawCut::measureEdges() {
  // Four sweeps, each carrying the distance since the last change of piece along its way: along
  // each row both ways, then down and up all columns at once, a row at a time.
  edges_.assign(static_cast<size_t>(w_) * h_, kFar);
  auto further = [](unsigned char run) { return static_cast<unsigned char>(run < kFar ? run + 1 : kFar); };
  for (int y = 0; y < h_; ++y) {
    const unsigned char* own = &owners_[static_cast<size_t>(y) * w_];
    unsigned char* edge = &edges_[static_cast<size_t>(y) * w_];
    unsigned char run = kFar;
    for (int x = 1; x < w_; ++x) {
      run = own[x] != own[x - 1] ? 1 : further(run);
      edge[x] = std::min(edge[x], run);
    }
    run = kFar;
    for (int x = w_ - 2; x >= 0; --x) {
      run = own[x] != own[x + 1] ? 1 : further(run);
      edge[x] = std::min(edge[x], run);
    }
  }
  std::vector<unsigned char> runs(static_cast<size_t>(w_));
  auto sweep = [&](int dir) {
    std::fill(runs.begin(), runs.end(), static_cast<unsigned char>(kFar));
    for (int y = dir > 0 ? 1 : h_ - 2; y >= 0 && y < h_; y += dir) {
      const unsigned char* own = &owners_[static_cast<size_t>(y) * w_];
      const unsigned char* before = &owners_[static_cast<size_t>(y - dir) * w_];
      unsigned char* edge = &edges_[static_cast<size_t>(y) * w_];
      unsigned char* run = runs.data();
      for (int x = 0; x < w_; ++x) {
        unsigned char r = own[x] != before[x] ? 1 : further(run[x]);
        run[x] = r;
        edge[x] = std::min(edge[x], r);
      }
    }
  };
  sweep(1);
  sweep(-1);
}

Pixels composePicture(const Pixels& backdrop, const Pixels& animal, Vec2 centre, float scale) {
  // Where the animal does not reach, the picture is the backdrop as it is.
  Pixels out = backdrop;
  float left = centre.x - animal.width * scale / 2, top = centre.y - animal.height * scale / 2;
  std::vector<float> fxs(static_cast<size_t>(out.width));
  std::vector<char> reachedColumn(static_cast<size_t>(out.width));
  for (int x = 0; x < out.width; ++x) {
    fxs[static_cast<size_t>(x)] = (static_cast<float>(x) + 0.5f - left) / scale;
    reachedColumn[static_cast<size_t>(x)] = samples(fxs[static_cast<size_t>(x)], animal.width);
  }
  for (int y = 0; y < out.height; ++y) {
    float fy = (static_cast<float>(y) + 0.5f - top) / scale;
    if (!samples(fy, animal.height)) continue;
    for (int x = 0; x < out.width; ++x) {
      if (!reachedColumn[static_cast<size_t>(x)]) continue;
      Rgba s = sampleBilinear(animal, fxs[static_cast<size_t>(x)], fy);
      if (s.a <= 0) continue;
      Rgba d = readPixel(backdrop, x, y);
      float a = s.a + d.a * (1 - s.a);
      d = {(s.r * s.a + d.r * d.a * (1 - s.a)) / a, (s.g * s.a + d.g * d.a * (1 - s.a)) / a,
           (s.b * s.a + d.b * d.a * (1 - s.a)) / a, a};
      unsigned char* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      p[0] = byte(d.r), p[1] = byte(d.g), p[2] = byte(d.b), p[3] = byte(d.a);
    }
  }
  return out;
}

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
      if (d[3] > 0 && cut.edgeDistance(x, y) <= kEdgeHalfWidth) {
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
  unsigned char washed[3][256];
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < 256; ++v) washed[k][v] = static_cast<unsigned char>(std::lround(v + (paper[k] - v) * wash));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      unsigned char* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      bool onLine = p[3] > 0 && cut.edgeDistance(x, y) <= 1;
      for (int k = 0; k < 3; ++k) p[k] = onLine ? line[k] : washed[k][p[k]];
    }
  }
  return out;
}

PuzzleArt makePuzzleArt(const Pixels& backdrop, const Pixels& animal, Vec2 animalAt, float animalScale) {
  PuzzleArt art;
  art.whole = composePicture(backdrop, animal, {animalAt.x * backdrop.width, animalAt.y * backdrop.height}, animalScale);
  JigsawCut cut(art.whole.width, art.whole.height);
  art.hint = boardHint(art.whole, cut);
  for (int i = 0; i < JigsawCut::kCols * JigsawCut::kRows; ++i) {
    int cx, cy, cw, ch;
    cut.cell(i, cx, cy, cw, ch);
    Pixels piece = cutPiece(art.whole, cut, i);
    float m = static_cast<float>(cut.margin());
    art.pivots.push_back({(m + cw / 2.f) / piece.width, 1 - (m + ch / 2.f) / piece.height});
    art.pieces.push_back(std::move(piece));
  }
  return art;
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
  if (!picture || !backdrop) {
    logError(gameObject().path() + ": the puzzle needs a picture and a backdrop with pixels");
    return;
  }
  std::vector<GameObject*> loose = pieces ? pieces->children() : std::vector<GameObject*>{};
  if (loose.size() != JigsawCut::kCols * JigsawCut::kRows)
    logError(gameObject().path() + ": a puzzle has " + std::to_string(JigsawCut::kCols * JigsawCut::kRows) + " pieces, not " +
             std::to_string(loose.size()));

  // The worker gets its own copies of everything it reads; only the closure it hands back,
  // run on the frame thread while this puzzle still exists, touches the scene.
  Assets& assets = engine().assets();
  engine().runInBackground(*this, [this, animal = assets.pictureSource(*picture), scenery = assets.pictureSource(*backdrop),
                                   at = animalAt, scale = animalScale, id = picture->id + "_puzzle"]() -> std::function<void()> {
    Pixels animalPixels, sceneryPixels;
    std::string error;
    if (!scenery.read(sceneryPixels, error) || !animal.read(animalPixels, error))
      return [this, error] { logError(gameObject().path() + ": the puzzle needs a picture and a backdrop with pixels: " + error); };
    auto art = std::make_shared<PuzzleArt>(makePuzzleArt(sceneryPixels, animalPixels, at, scale));
    return [this, art, id] { dress(*art, id); };
  });

  if (!shuffle) return;
  std::vector<Vec3> places;
  for (GameObject* p : loose) places.push_back(p->position());
  for (size_t i = places.size(); i > 1; --i)
    std::swap(places[i - 1], places[static_cast<size_t>(engine().random().range(0, static_cast<int>(i)))]);
  for (size_t i = 0; i < loose.size(); ++i) loose[i]->setPosition(places[i]);
}

void jigsawCut::dress(PuzzleArt& art, const std::string& id) {
  if (hint) hint->sprite = spriteOf(std::move(art.hint), id + "_hint", {0.5f, 0.5f});
  std::vector<GameObject*> loose = pieces ? pieces->children() : std::vector<GameObject*>{};
  for (size_t i = 0; i < loose.size() && i < art.pieces.size(); ++i)
    if (auto* sr = loose[i]->getComponent<SpriteRenderer>())
      sr->sprite = spriteOf(std::move(art.pieces[i]), id + "_piece" + std::to_string(i + 1), art.pivots[i]);
  if (finished) finished->sprite = spriteOf(std::move(art.whole), id, {0.5f, 0.5f});
}

}  // namespace bg
