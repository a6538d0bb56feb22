// Scene and template files: any bytes must give a loaded scene or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gameState.hpp"
#include "platform/engine.hpp"

namespace {
// The engine takes the addresses of the other members, so it is declared last: members are built
// in declaration order and destroyed in reverse, which keeps them alive for the engine's whole
// life.
struct Host {
  bg::PrefStore prefs{""};
  bg::Settings settings;
  std::unique_ptr<bg::WebClient> web = bg::makeOfflineWebClient();
  std::unique_ptr<bg::AudioBackend> audio = bg::makeSilentAudioBackend();
  bg::Analytics analytics;
  bg::Device device;
  bg::Assets assets;
  bg::Engine engine{assets, {&prefs, &settings, web.get(), audio.get(), &analytics, &device}};
  Host() {
    // Inputs that use these names get past the lookup and reach the code behind it.
    assets.addSprite("pic", bg::Assets::solidSprite("pic", 4, 4));
    assets.addClip("clip", 1);
    assets.addTemplate("item", nlohmann::json::parse(R"({"name": "Item", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]})"));
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once and shared by all inputs of the run.
  static Host host;
  bg::SceneDoc doc;
  doc.name = "fuzz";
  doc.file = "fuzz.json";
  try {
    doc.json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  std::string error;
  // Both values of the flag are tried on each document; the results are ignored, since an error is
  // a valid outcome.
  host.engine.checkBuild(doc, false, error);
  host.engine.checkBuild(doc, true, error);
  return 0;
}
