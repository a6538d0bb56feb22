/*
 * Reads scene and template files as JSON and has the engine build each one, stopping at the first
 * that fails. Each file passes through readJson into a SceneDoc and then to Engine::checkBuild,
 * whose flag is true for templates. The app must be initialised first, since its engine and assets
 * are used.
 */
#include "checkScenes.hpp"

#include <fstream>
#include <sstream>

#include "gameApp.hpp"

namespace bg {
namespace fs = std::filesystem;

namespace {
bool readJson(const fs::path& p, nlohmann::json& out, std::string& error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    error = p.string() + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    size_t line = 1;
    for (size_t i = 0; i < std::min(text.size(), static_cast<size_t>(e.byte)); ++i) line += text[i] == '\n';
    error = p.string() + ": line " + std::to_string(line) + ": not valid JSON (" + e.what() + ")";
    return false;
  }
}
}  // namespace

int checkScenes(GameApp& app, const std::vector<std::string>& files, std::string& error) {
  Engine& e = app.engine();
  std::vector<fs::path> scenes, templates;
  if (files.empty()) {
    for (auto& n : e.assets().sceneNames()) scenes.push_back(e.assets().scenePath(n));
    for (auto& n : e.assets().templateNames()) templates.push_back(e.assets().root() / "templates" / (n + ".json"));
  } else {
    // The parent folder alone decides: templates/a.json is a template, a bare a.json a scene.
    for (auto& f : files) (fs::path(f).parent_path().filename() == "templates" ? templates : scenes).push_back(f);
  }
  for (auto& p : scenes) {
    SceneDoc doc;
    doc.name = p.stem().string();
    doc.file = p.string();
    if (!readJson(p, doc.json, error) || !e.checkBuild(doc, false, error)) return 2;
  }
  for (auto& p : templates) {
    SceneDoc doc;
    doc.name = p.stem().string();
    doc.file = p.string();
    if (!readJson(p, doc.json, error) || !e.checkBuild(doc, true, error)) return 2;
  }
  return 0;
}

}  // namespace bg
