/*
 * Fits canvases that have become roots to the screen, cleans host settings and turns downloaded
 * picture bytes into sprites. The functions keep no state between calls except one picture codec,
 * built on first use.
 */
#include "onlineUi.hpp"

#include "closePanel.hpp"
#include "platform/ui.hpp"

namespace bg {

BG_REGISTER(closePanel)

void keepCanvasAcrossLoads(Engine& engine, GameObject& object) {
  engine.keepAcrossLoads(&object);
  fitAsRootCanvas(engine, object);
}

void fitAsRootCanvas(Engine& engine, GameObject& object) {
  auto* rt = object.getComponent<RectTransform>();
  if (!rt || !object.getComponent<Canvas>()) return;
  float scale = object.localScale().x;
  // A zero scale would break the divisions below. A screen width of 1000 at scale 0.5 gives 2000,
  // which covers the screen again once scaled.
  if (scale == 0) scale = 1;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {engine.screenWidth() / scale, engine.screenHeight() / scale};
}

std::string settingUrl(Engine& engine, const std::string& key) {
  std::string url = engine.settings().get(key);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::shared_ptr<Sprite> spriteFromPicture(const std::string& bytes, const std::string& id, std::string& error) {
  static std::unique_ptr<ImageCodec> codec = makeSdlImageCodec();
  auto texture = codec->decode(bytes, id, error);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->id = id;
  sprite->w = texture->width;
  sprite->h = texture->height;
  sprite->pivot = {0, 0};
  sprite->texture = std::move(texture);
  return sprite;
}

}  // namespace bg
