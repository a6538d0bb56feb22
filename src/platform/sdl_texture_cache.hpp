#pragma once
// Textures as one SDL renderer holds them: each Texture's upload (made when first drawn at its
// own size, again when its version changes) and, for software renderers, the same picture
// already stretched to each size it is drawn at. SDL's software renderer filters a scaled copy
// anew on every call, and filters a cut of it when a clip rectangle cuts it, which shifts its
// pixels against an uncut copy; a picture stretched once and then copied unscaled costs a
// plain blend and clips exactly.
#include <memory>
#include <vector>

#include <SDL.h>

#include "draw_list.hpp"

namespace bg {

struct CachedTexture;

class TextureCache {
 public:
  TextureCache(SDL_Renderer* renderer, Uint32 format);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Whether the texture has pixels to draw (its version is noted: changed pixels make its
  // pictures again when next drawn).
  bool canDraw(const Texture& texture);
  // The whole texture on this renderer, made when first asked for; nullptr for an empty or
  // short texture.
  SDL_Texture* upload(const Texture& texture);
  // The region `from` of an uploaded texture stretched to w x h with SDL's own linear filter,
  // then mirrored by `flip`, to be copied unscaled or turned; `smoothTurns` picks the filter
  // SDL turns it with (else the nearest pixel). nullptr when it cannot be made.
  SDL_Texture* stretched(const Texture& texture, const SDL_Rect& from, int w, int h, int flip, bool smoothTurns,
                         long frame);
  // Stretched pictures not drawn for a while go: a scale animation makes a new size each frame.
  void dropUnused(long frame);

 private:
  CachedTexture* entryOf(const Texture& texture);
  SDL_Texture* make(int w, int h);

  SDL_Renderer* renderer_;
  Uint32 format_;
  bool software_ = false;
  std::shared_ptr<int> alive_;  // cache entries watch it to know this renderer still lives
  std::vector<std::weak_ptr<CachedTexture>> withStretched_;
};

}  // namespace bg
