#pragma once
#include <string>
#include <vector>

namespace bg {

class GameApp;
// Builds every scene and template (or the named files) without starting them. Returns 0, or 2
// with "FILE: PLACE: REASON" of the first error.
int checkScenes(GameApp& app, const std::vector<std::string>& files, std::string& error);

}  // namespace bg
