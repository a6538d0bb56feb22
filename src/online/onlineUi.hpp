#pragma once
// Small helpers of the online components: kept canvases, addresses from the settings, pictures
// fetched from the web.
#include <memory>
#include <string>

#include "platform/engine.hpp"

namespace bg {

// A canvas laid out inside the template's canvas that has just become a root of its own takes
// the screen's size in reference pixels, as root canvases do, so its stretched children keep
// their size until the next layout.
void fitAsRootCanvas(Engine& engine, GameObject& object);
// Keeps a canvas object of the template across loads (it becomes a root).
void keepCanvasAcrossLoads(Engine& engine, GameObject& object);

// A host setting without its trailing '/', so the request paths can be appended as they are.
std::string settingUrl(Engine& engine, const std::string& key);

// A sprite of the whole picture, pivot at its lower-left corner. Null with the reason when the
// bytes are not a picture the game can show (bad data, too large).
std::shared_ptr<Sprite> spriteFromPicture(const std::string& bytes, const std::string& id, std::string& error);

}  // namespace bg
