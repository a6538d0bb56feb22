#pragma once
// Assets by id: sprites (art/index.json), audio clips (audio/index.json), templates
// (templates/<id>.json) and scenes (scenes/<name>.json) under the assets folder. Pixels are
// decoded on first draw. Tests register assets in code.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "draw_list.hpp"

namespace bg {

class ImageCodec;
class PictureDecoder;

struct AudioClip {
  std::string id;
  std::filesystem::path file;
  float seconds = 0;
};

// A parsed scene or template file.
struct SceneDoc {
  std::string name;
  std::string file;
  nlohmann::json json;
};
// A template is one root object; a copy of it is an instantiate().
struct SceneTemplate : SceneDoc {};

// A scene file read together with the templates and clip sets it names (and those name), so
// that building the scene reads no file on the frame thread.
struct SceneFiles {
  std::shared_ptr<SceneDoc> scene;
  std::vector<std::shared_ptr<SceneTemplate>> templates;
  std::vector<std::pair<std::string, std::shared_ptr<nlohmann::json>>> clipSets;
};

// RGBA pixels, rows from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

// What a worker thread needs to read a picture: its pixels copied out of the texture when they
// are decoded already, otherwise the file to decode there. The worker never touches the shared
// texture, which the frame thread may be drawing or letting go of meanwhile.
class PictureSource {
 public:
  // The sprite's rectangle of its picture; false with the reason when there are no pixels.
  bool read(Pixels& out, std::string& error) const;
  const std::string& id() const { return id_; }

 private:
  friend class Assets;
  std::string id_;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the sprite's rectangle; 0 x 0 for the whole picture
  Pixels copied_;                      // the rectangle itself, when it was decoded at hand
  std::filesystem::path file_;
  ImageCodec* codec_ = nullptr;
};

class Assets {
 public:
  explicit Assets(std::filesystem::path root = {});
  ~Assets();
  const std::filesystem::path& root() const { return root_; }
  void setCodec(ImageCodec* codec) { codec_ = codec; }

  // Null when unknown.
  std::shared_ptr<Sprite> sprite(const std::string& id);
  std::shared_ptr<AudioClip> clip(const std::string& id);
  std::shared_ptr<SceneTemplate> templ(const std::string& id, std::string& error);
  // Reads and parses a scene file (safe to call from a worker thread).
  std::shared_ptr<SceneDoc> readScene(const std::string& name, std::string& error) const;
  // The same with every template and clip set the scene names (safe on a worker thread); a
  // file that does not parse is left out, so the build reads it again and reports it.
  SceneFiles readSceneFiles(const std::string& name, std::string& error) const;
  // Keeps what a worker read and the caches do not hold yet (frame thread).
  void adopt(const SceneFiles& files);
  bool sceneExists(const std::string& name) const;
  // Other JSON data by kind and id: <root>/<kind>/<id>.json ("anim" clip sets). Null when missing or bad (logged).
  std::shared_ptr<nlohmann::json> data(const std::string& kind, const std::string& id);
  void addData(const std::string& kind, const std::string& id, nlohmann::json json);
  std::vector<std::string> sceneNames() const;
  std::vector<std::string> templateNames() const;
  std::filesystem::path scenePath(const std::string& name) const;

  void addSprite(const std::string& id, std::shared_ptr<Sprite> s) { sprites_[id] = std::move(s); }
  void addClip(const std::string& id, float seconds);
  void addTemplate(const std::string& id, nlohmann::json json);
  void addScene(const std::string& name, nlohmann::json json);

  // Makes sure the sprite's texture has its pixels (decodes the PNG the first time).
  bool ensurePixels(Sprite& s);
  // From now on pictures about to be drawn are decoded on `threads` worker threads (the
  // window): readyToDraw asks for them, landDecodedPictures takes them in.
  void decodeInBackground(int threads);
  // Whether the sprite's pixels are there to draw. Without background decoding it decodes them
  // now; with it, it asks a worker and says no until they land.
  bool readyToDraw(Sprite& s);
  // Puts the pictures decoded since the last call into their textures (frame thread); how many.
  int landDecodedPictures();
  // Pictures asked for and not landed yet.
  int picturesDecoding() const;
  PictureDecoder* decoder() { return decoder_.get(); }
  // For reading the sprite's pixels on a worker thread (frame thread).
  PictureSource pictureSource(const Sprite& s) const;
  // Forgets the decoded pixels of a picture that was needed once (a painting page's art, copied
  // into the page's layers); ensurePixels decodes it again when it is next asked for. Pictures
  // with no file behind them (made in code) keep theirs.
  void releasePixels(Sprite& s);
  // A plain white texture of the given size (tests, solid pictures).
  static std::shared_ptr<Sprite> solidSprite(const std::string& id, int w, int h, float ppu = 100);

 private:
  void loadIndexes();
  static void takePixels(Sprite& s, Texture& decoded);
  std::filesystem::path root_;
  ImageCodec* codec_ = nullptr;
  std::unique_ptr<PictureDecoder> decoder_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::map<std::string, std::filesystem::path> spriteFiles_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::map<std::string, std::shared_ptr<SceneTemplate>> templates_;
  std::map<std::string, nlohmann::json> memoryScenes_;
  std::map<std::string, std::shared_ptr<nlohmann::json>> data_;
  mutable std::mutex scenesMutex_;
};

}  // namespace bg
