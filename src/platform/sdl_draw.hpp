#pragma once
// Draws a DrawList through an SDL_Renderer. The window and the headless software surface use
// this same code, so a headless shot shows what the window shows.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "draw_list.hpp"
#include "sdl_glitter.hpp"

namespace bg {

// One SDL call as the drawer made it; the benchmark replays a recording with bare SDL calls to
// see what the drawer itself costs. Upright whole pictures are copies, everything else
// triangles.
struct DrawCall {
  const Texture* texture = nullptr;  // nullptr for solid items and text
  std::vector<SDL_Vertex> vertices;  // triangles, three vertices each; empty for a copy
  SDL_Rect source{};                 // a copy: texture pixels ...
  SDL_FRect target{};                // ... onto this screen rectangle
  SDL_Color color{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
};

class SdlDraw {
 public:
  explicit SdlDraw(SDL_Renderer* renderer);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  // Clears, draws the items in list order, then runs the post passes. The list's size is
  // stretched over the renderer's output when the two differ.
  void draw(const DrawList& list);
  // The output as RGBA rows top to bottom (on a window: after `draw`, before presenting).
  bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba);
  static bool supportsPass(const std::string& name);

  std::vector<DrawCall>* recording = nullptr;  // when set, every call is appended

 private:
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, originX = 0, originY = 0;
    float blockWidth = 0, blockHeight = 0;
    long lastUsed = 0;
  };
  using TextKey = std::tuple<std::string, long, int, long>;  // text, size, align, wrap width

  SDL_Texture* upload(const Texture& texture);
  const TextEntry* textEntry(const DrawItem& item, float boxWidth);
  void drawImage(const DrawItem& item);
  void drawSolid(const DrawItem& item);
  void drawText(const DrawItem& item);
  void submit(SDL_Texture* texture, const Texture* source, std::vector<SDL_Vertex>& vertices);
  void copy(SDL_Texture* texture, const Texture* source, const SDL_Rect& from, const SDL_FRect& to,
            SDL_Color color, SDL_RendererFlip flip);
  void runPostPasses(const DrawList& list);
  void dropUnusedText();

  SDL_Renderer* renderer_;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  std::shared_ptr<int> alive_;  // textures' cache entries watch it to know this drawer still lives
  std::map<TextKey, TextEntry> text_;
  SDL_Texture* frameTexture_ = nullptr;  // post passes write the changed frame back through it
  int frameWidth_ = 0, frameHeight_ = 0;
  std::vector<unsigned char> framePixels_;
  long frame_ = 0;
  bool warnedFont_ = false;
};

}  // namespace bg
