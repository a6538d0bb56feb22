#pragma once
// Draws a DrawList through an SDL_Renderer. The window and the headless software surface use
// this same code, so a headless shot shows what the window shows.
//
// Each item becomes an "op", the SDL call that draws it: an upright picture is a copy, a turned
// one a copy turned about its centre, anything else (partial fills, skewed boxes) triangles.
// The ops of one frame are kept, so the next frame can tell which parts of the screen show
// something else.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "draw_list.hpp"
#include "sdl_damage.hpp"
#include "sdl_glitter.hpp"
#include "sdl_texture_cache.hpp"

namespace bg {

// One SDL call as a plain drawer would make it for an item; the benchmark replays a recording
// with bare SDL calls to see what the drawer's own work (and its caches) change.
struct DrawCall {
  const Texture* texture = nullptr;  // nullptr for solid items and text
  std::vector<SDL_Vertex> vertices;  // triangles, three vertices each; empty for a copy
  SDL_Rect source{};                 // a copy: texture pixels ...
  SDL_FRect target{};                // ... onto this screen rectangle (before turning)
  double angle = 0;                  // degrees clockwise about the target's centre
  SDL_Color color{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
};

class SdlDraw {
 public:
  explicit SdlDraw(SDL_Renderer* renderer);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  enum class Redraw {
    All,        // every call paints the whole output (headless shots)
    IfChanged,  // the whole output, and only when the list shows something else than the last
                // one drawn (a window that keeps showing its last frame until the next present)
    Changes,    // only the parts that show something else (an output that keeps its pixels
                // between frames: a software window surface)
  };
  // Clears, draws the items in list order, then runs the post passes. Returns the rectangles of
  // the output that were painted: empty when the output already showed the list. The list's
  // size is stretched over the renderer's output when the two differ (then always All).
  const std::vector<PixelRect>& draw(const DrawList& list, Redraw redraw = Redraw::All);
  // The output lost its pixels (a new window surface, an exposed window): the next draw
  // paints it whole.
  void forgetOutput() { outputKnown_ = false; }
  // The output as RGBA rows top to bottom (on a window: after `draw`, before presenting).
  bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba);
  static bool supportsPass(const std::string& name);

  std::vector<DrawCall>* recording = nullptr;  // when set, every call is appended

  // How a software renderer filters turned pictures: always smoothly (shots), or only at rest
  // and by the nearest pixel while they move (the window, where a swaying flower is painted
  // anew every frame and nearest pixels cost a seventh). Moving means changed since the last
  // frame drawn with Redraw::Changes.
  enum class TurnFilter { Smooth, NearestWhileMoving };
  TurnFilter turnFilter = TurnFilter::Smooth;

 private:
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, originX = 0, originY = 0;
    float blockWidth = 0, blockHeight = 0;
    long lastUsed = 0;
  };
  using TextKey = std::tuple<std::string, long, int, long>;  // text, size, align, wrap width

  struct Op {
    enum class Kind { Copy, Turned, Triangles };
    Kind kind = Kind::Copy;
    // Where the pixels come from: a texture at a version, a text picture, or neither (solid).
    std::shared_ptr<const Texture> texture;  // held, so no other texture takes its address
    int version = 0;
    const TextEntry* text = nullptr;
    SDL_Rect from{};    // Copy, Turned: texture pixels
    SDL_FRect to{};     // Copy, Turned: the box on screen before turning
    double angle = 0;   // Turned: degrees clockwise about the box's centre
    bool smooth = true;  // Turned: how it turns (see TurnFilter); part of what the op paints
    int flip = SDL_FLIP_NONE;
    SDL_Color color{};
    std::vector<SDL_Vertex> vertices;  // Triangles
    PixelRect bounds;   // every output pixel the op may touch
    bool sameAs(const Op& other) const;  // the same picture in the same place, whatever the filter
  };

  void plan(const DrawList& list);
  void planImage(const DrawItem& item);
  void planSolid(const DrawItem& item);
  void planText(const DrawItem& item);
  void planPicture(Op op, const Vec2 corners[4], bool flipX, bool flipY);
  void addTriangles(Op op, std::vector<SDL_Vertex> vertices);
  void findDamage(const DrawList& list, Redraw redraw, int outWidth, int outHeight);
  void paint(const Op& op);
  const TextEntry* textEntry(const DrawItem& item, float boxWidth);
  void runPostPasses(const DrawList& list);
  void dropUnusedText();

  SDL_Renderer* renderer_;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  bool software_ = false;  // SDL's software renderer: positions are whole pixels, pictures pre-stretched
  bool exact_ = false;     // this frame: software and the list at the output's own size
  TextureCache textures_;
  std::map<TextKey, TextEntry> text_;
  std::vector<Op> ops_, lastOps_;
  Damage damage_;
  std::vector<PixelRect> painted_;
  bool outputKnown_ = false;  // the output shows lastOps_ over lastClear_
  SDL_Color lastClear_{};
  int lastWidth_ = 0, lastHeight_ = 0;
  SDL_Texture* frameTexture_ = nullptr;  // post passes write the changed frame back through it
  int frameWidth_ = 0, frameHeight_ = 0;
  std::vector<unsigned char> framePixels_;
  long frame_ = 0;
  bool warnedFont_ = false;
};

}  // namespace bg
