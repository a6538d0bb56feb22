#include "sdl_texture_cache.hpp"

#include <algorithm>
#include <cstdint>

namespace bg {
namespace {

// Frames a stretched picture stays without being drawn, and how many sizes one texture keeps.
constexpr long kKeepFrames = 120;
constexpr size_t kMaxSizesPerTexture = 8;

struct Stretched {
  SDL_Rect from{};
  int w = 0, h = 0, flip = 0;
  bool smooth = false;
  SDL_Texture* texture = nullptr;
  long lastUsed = 0;
};

void mirror(SDL_Surface* surface, int flip) {
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(pixels + size_t(y) * surface->pitch); };
  if (flip & SDL_FLIP_HORIZONTAL)
    for (int y = 0; y < surface->h; ++y) std::reverse(row(y), row(y) + surface->w);
  if (flip & SDL_FLIP_VERTICAL)
    for (int y = 0; y < surface->h / 2; ++y) std::swap_ranges(row(y), row(y) + surface->w, row(surface->h - 1 - y));
}

bool drawable(const Texture& texture) {
  return texture.width > 0 && texture.height > 0 && texture.rgba.size() >= size_t(texture.width) * texture.height * 4;
}

// RGBA rows (pitch `pitch`) into a texture of the cache's format. A software renderer's
// streaming texture is its pixels, so they are converted straight into it.
void fill(SDL_Texture* texture, Uint32 format, const void* rgba, int pitch, int w, int h) {
  int access = 0;
  SDL_QueryTexture(texture, nullptr, &access, nullptr, nullptr);
  void* pixels = nullptr;
  int texturePitch = 0;
  if (access == SDL_TEXTUREACCESS_STREAMING && SDL_LockTexture(texture, nullptr, &pixels, &texturePitch) == 0) {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, pixels, texturePitch);
    SDL_UnlockTexture(texture);
    return;
  }
  std::unique_ptr<unsigned char[]> converted(new unsigned char[size_t(w) * h * 4]);
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, converted.get(), w * 4);
  SDL_UpdateTexture(texture, nullptr, converted.get(), w * 4);
}

}  // namespace

// A Texture's pictures on one renderer, tied to the cache that made them: a texture drawn by
// two renderers (tests make several) is made again for each, and one outliving its renderer
// never touches SDL.
struct CachedTexture {
  std::weak_ptr<int> owner;
  SDL_Texture* texture = nullptr;  // the whole texture, made when first drawn unstretched
  int width = 0, height = 0;
  bool stale = false;  // the pixels changed since `texture` was filled
  std::vector<Stretched> stretched;
  bool listed = false;  // in its cache's list of textures with stretched pictures

  bool ownedBy(const std::shared_ptr<int>& token) const { return owner.lock() == token; }
  void dropStretched() {
    if (!owner.expired())
      for (Stretched& s : stretched) SDL_DestroyTexture(s.texture);
    stretched.clear();
  }
  ~CachedTexture() {
    dropStretched();
    if (!owner.expired() && texture) SDL_DestroyTexture(texture);
  }
};

TextureCache::TextureCache(SDL_Renderer* renderer, Uint32 format)
    : renderer_(renderer), format_(format), alive_(std::make_shared<int>(0)) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Textures still holding pictures see the token gone; SDL frees them with the renderer.
TextureCache::~TextureCache() { alive_.reset(); }

SDL_Texture* TextureCache::make(int w, int h) {
  // Streaming on a software renderer costs nothing more and is filled in place; elsewhere
  // static, so the renderer keeps no second copy of the pixels.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format_,
                                           software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

CachedTexture* TextureCache::entryOf(const Texture& texture) {
  if (!drawable(texture)) return nullptr;
  auto cached = std::static_pointer_cast<CachedTexture>(texture.backendCache);
  if (!cached || !cached->ownedBy(alive_)) {
    cached = std::make_shared<CachedTexture>();
    cached->owner = alive_;
    texture.backendCache = cached;
  } else if (texture.backendVersion != texture.version) {
    cached->stale = true;
    cached->dropStretched();  // made from the old pixels
  }
  texture.backendVersion = texture.version;
  return cached.get();
}

bool TextureCache::canDraw(const Texture& texture) { return entryOf(texture) != nullptr; }

SDL_Texture* TextureCache::upload(const Texture& texture) {
  CachedTexture* cached = entryOf(texture);
  if (!cached) return nullptr;
  if (cached->texture && (cached->width != texture.width || cached->height != texture.height)) {
    SDL_DestroyTexture(cached->texture);
    cached->texture = nullptr;
  }
  if (!cached->texture) {
    cached->texture = make(texture.width, texture.height);
    if (!cached->texture) return nullptr;
    cached->width = texture.width;
    cached->height = texture.height;
    cached->stale = true;
  }
  if (cached->stale) {
    fill(cached->texture, format_, texture.rgba.data(), texture.width * 4, texture.width, texture.height);
    cached->stale = false;
  }
  return cached->texture;
}

SDL_Texture* TextureCache::stretched(const Texture& texture, const SDL_Rect& from, int w, int h, int flip,
                                     bool smoothTurns, long frame) {
  CachedTexture* cached = w > 0 && h > 0 ? entryOf(texture) : nullptr;
  if (!cached) return nullptr;
  auto& list = cached->stretched;
  for (Stretched& s : list)
    if (s.w == w && s.h == h && s.flip == flip && s.smooth == smoothTurns && SDL_RectEquals(&s.from, &from)) {
      s.lastUsed = frame;
      return s.texture;
    }
  // Past a few sizes the one drawn longest ago goes, unless it is drawn in this frame too (a
  // scene may show one picture at many sizes; a growing one makes a size a frame).
  if (list.size() >= kMaxSizesPerTexture) {
    auto oldest = std::min_element(list.begin(), list.end(),
                                   [](const Stretched& a, const Stretched& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->lastUsed < frame) {
      SDL_DestroyTexture(oldest->texture);
      list.erase(oldest);
    }
  }
  // The same filter SDL applies to a scaled copy, on the decoded RGBA (the filter treats the
  // four channels alike, so their order does not change the result).
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(texture.rgba.data()),
                                                           texture.width, texture.height, 32, texture.width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* made = nullptr;
  SDL_Rect region = from;
  if (source && target && SDL_SoftStretchLinear(source, &region, target, nullptr) == 0) {
    mirror(target, flip);
    made = make(w, h);
    if (made) fill(made, format_, target->pixels, target->pitch, w, h);
    // Copied at its own size or turned, never scaled, so the scale mode only says how it turns.
    // (SDL reads it when the batch runs, so it is set once here, not around each call.)
    if (made && !smoothTurns) SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
  }
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
  if (!made) return nullptr;
  if (!cached->listed) withStretched_.push_back(std::static_pointer_cast<CachedTexture>(texture.backendCache));
  cached->listed = true;
  list.push_back({from, w, h, flip, smoothTurns, made, frame});
  return made;
}

void TextureCache::dropUnused(long frame) {
  std::erase_if(withStretched_, [&](const std::weak_ptr<CachedTexture>& weak) {
    auto cached = weak.lock();
    if (!cached || !cached->ownedBy(alive_)) return true;
    std::erase_if(cached->stretched, [&](const Stretched& s) {
      if (frame - s.lastUsed < kKeepFrames) return false;
      SDL_DestroyTexture(s.texture);
      return true;
    });
    cached->listed = !cached->stretched.empty();
    return !cached->listed;
  });
}

}  // namespace bg
