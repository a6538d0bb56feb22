/*
 * Serves sprites, sounds, templates, scenes and other JSON by id, from the assets folder or from
 * what was registered in code. The constructor reads the two indexes into records without pixels,
 * and an empty rgba is the sign that a picture is still to be decoded. Pixels come later, either
 * at once through ensurePixels, or through readyToDraw, which queues the file, and
 * landDecodedPictures, which stores the result. Scene reading is split the same way:
 * readSceneFiles changes no cache, so a worker can run it, and adopt then merges its result on the
 * frame thread. Only the registered scenes are guarded by a mutex.
 */
#include "assets.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "backend.hpp"
#include "picture_decoder.hpp"
#include "trace.hpp"

namespace bg {
namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes as they are, since pictures are read through here as well as JSON.
// An empty file counts as read and gives an empty string.
bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Parses JSON, naming the file and line of a syntax error.
std::shared_ptr<nlohmann::json> parseFile(const fs::path& p, std::string& error) {
  std::string text;
  if (!readFile(p, text)) {
    error = p.string() + ": cannot be read";
    return nullptr;
  }
  try {
    return std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line number.
    size_t line = 1;
    // The parser counts bytes from 1 and may point past the end when the text stops too early,
    // hence the min. For "{", a newline, two spaces and a bad "x", the byte is 5, one newline lies
    // in the first five, and the line is 2.
    for (size_t i = 0; i < std::min(text.size(), static_cast<size_t>(e.byte)); ++i) line += text[i] == '\n';
    error = p.string() + ": line " + std::to_string(line) + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
}
}  // namespace

// With an empty root no file is looked for, and only what is registered in code can be found. The
// test reads root_, because the parameter has been moved from.
Assets::Assets(fs::path root) : root_(std::move(root)) {
  if (!root_.empty()) loadIndexes();
}

// Defined here because the unique_ptr needs the complete PictureDecoder, which the header only
// forward declares.
Assets::~Assets() = default;

void Assets::loadIndexes() {
  std::string error;
  if (fs::exists(root_ / "art" / "index.json")) {
    if (auto j = parseFile(root_ / "art" / "index.json", error)) {
      for (auto& [id, v] : j->items()) {
        if (!v.is_object() || !v.contains("file")) continue;
        auto s = std::make_shared<Sprite>();
        s->id = id;
        // A size missing from the index stays 0 until takePixels fills it in from the decoded
        // picture.
        s->w = v.value("width", 0);
        s->h = v.value("height", 0);
        s->texture = std::make_shared<Texture>();
        // The texture carries the sprite's id, because spriteFiles_ is searched by texture id when
        // pixels are wanted.
        s->texture->id = id;
        s->texture->width = s->w;
        s->texture->height = s->h;
        sprites_[id] = s;
        spriteFiles_[id] = root_ / "art" / v["file"].get<std::string>();
      }
    } else {
      logError(error);
    }
  }
  if (fs::exists(root_ / "audio" / "index.json")) {
    if (auto j = parseFile(root_ / "audio" / "index.json", error)) {
      for (auto& [id, v] : j->items()) {
        if (!v.is_object() || !v.contains("file")) continue;
        auto c = std::make_shared<AudioClip>();
        c->id = id;
        c->file = root_ / "audio" / v["file"].get<std::string>();
        c->seconds = v.value("seconds", 0.f);
        clips_[id] = c;
      }
    } else {
      logError(error);
    }
  }
}

// Callers share one Sprite object, so pixels that land in its texture later are seen by everyone
// who holds it.
std::shared_ptr<Sprite> Assets::sprite(const std::string& id) {
  auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> Assets::clip(const std::string& id) {
  auto it = clips_.find(id);
  return it == clips_.end() ? nullptr : it->second;
}

void Assets::addClip(const std::string& id, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->id = id;
  c->seconds = seconds;
  clips_[id] = c;
}

SceneFiles Assets::readSceneFiles(const std::string& name, std::string& error) const {
  SceneFiles files;
  files.scene = readScene(name, error);
  // Without a scene, error is already set by readScene. Without a root there are no files to look
  // names up in, so a registered scene comes back alone.
  if (!files.scene || root_.empty()) return files;
  // Any text in the scene may name a template ("template", fields holding one) or a clip set
  // (an animator's "controller"); a name with a file of that kind is read, once.
  std::set<std::string> seen;
  // These pointers stay valid while the walk goes on: the scene's JSON is not changed, and each
  // template's JSON lives in its own shared object, which does not move when files.templates
  // grows.
  std::vector<const nlohmann::json*> todo{&files.scene->json};
  while (!todo.empty()) {
    const nlohmann::json& j = *todo.back();
    todo.pop_back();
    if (j.is_structured()) {
      for (const auto& child : j) todo.push_back(&child);
      continue;
    }
    if (!j.is_string()) continue;
    const std::string& id = j.get_ref<const std::string&>();
    // A slash or ".." could lead out of the folder, and very long strings are text rather than
    // names. The insert comes last, so only plausible ids are remembered; it also ends the walk
    // when two templates name each other.
    if (id.empty() || id.size() > 128 || id.find('/') != std::string::npos || id.find("..") != std::string::npos ||
        !seen.insert(id).second)
      continue;
    std::string ignored;
    if (fs::path p = root_ / "templates" / (id + ".json"); fs::exists(p)) {
      if (auto t = parseFile(p, ignored)) {
        auto templ = std::make_shared<SceneTemplate>();
        templ->name = id;
        templ->file = p.string();
        templ->json = std::move(*t);
        files.templates.push_back(templ);
        // The template's own strings are searched too. If a scene names "door" and
        // templates/door.json names "handle", both templates are read.
        todo.push_back(&files.templates.back()->json);
      }
    }
    // One id may name a template and a clip set, so this is tested either way. Strings inside a
    // clip set are not followed.
    if (fs::path p = root_ / "anim" / (id + ".json"); fs::exists(p))
      if (auto clips = parseFile(p, ignored)) files.clipSets.emplace_back(id, clips);
  }
  return files;
}

void Assets::adopt(const SceneFiles& files) {
  // try_emplace leaves existing entries alone, so templates registered in code or already handed
  // out are not replaced by the worker's copy.
  for (const auto& t : files.templates) templates_.try_emplace(t->name, t);
  // The key has the form that data() builds, so data("anim", id) finds the entry without reading
  // the file.
  for (const auto& [id, json] : files.clipSets) data_.try_emplace("anim/" + id, json);
}

// The cache is asked first, so a registered template wins over a file of the same name. Failures
// are not cached: the next call tries the file again.
std::shared_ptr<SceneTemplate> Assets::templ(const std::string& id, std::string& error) {
  if (auto it = templates_.find(id); it != templates_.end()) return it->second;
  fs::path p = root_ / "templates" / (id + ".json");
  if (root_.empty() || !fs::exists(p)) {
    error = "template \"" + id + "\" does not exist";
    return nullptr;
  }
  auto j = parseFile(p, error);
  if (!j) return nullptr;
  auto t = std::make_shared<SceneTemplate>();
  t->name = id;
  t->file = p.string();
  t->json = std::move(*j);
  templates_[id] = t;
  return t;
}

void Assets::addTemplate(const std::string& id, nlohmann::json json) {
  auto t = std::make_shared<SceneTemplate>();
  t->name = id;
  // A label for messages in place of a path, as no file stands behind this template.
  t->file = "template " + id;
  t->json = std::move(json);
  templates_[id] = t;
}

void Assets::addScene(const std::string& name, nlohmann::json json) {
  // readScene may be searching this map on a worker thread at the same moment.
  std::lock_guard lock(scenesMutex_);
  memoryScenes_[name] = std::move(json);
}

fs::path Assets::scenePath(const std::string& name) const { return root_ / "scenes" / (name + ".json"); }

bool Assets::sceneExists(const std::string& name) const {
  {
    std::lock_guard lock(scenesMutex_);
    // Registered scenes are matched before the name is checked, so the limits on slashes and ".."
    // apply to files only. The lock ends with this block and is not held during file access.
    if (memoryScenes_.count(name)) return true;
  }
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
  return !root_.empty() && fs::exists(scenePath(name));
}

std::shared_ptr<SceneDoc> Assets::readScene(const std::string& name, std::string& error) const {
  auto doc = std::make_shared<SceneDoc>();
  doc->name = name;
  {
    std::lock_guard lock(scenesMutex_);
    if (auto it = memoryScenes_.find(name); it != memoryScenes_.end()) {
      doc->file = "scene " + name;
      // Copied under the lock, so a later addScene of the same name cannot change a document
      // already handed out.
      doc->json = it->second;
      return doc;
    }
  }
  // sceneExists takes scenesMutex_ itself, and a std::mutex must not be locked twice by one
  // thread, so the lock above has to be released first.
  if (!sceneExists(name)) {
    error = "scene \"" + name + "\" does not exist";
    return nullptr;
  }
  doc->file = scenePath(name).string();
  auto j = parseFile(scenePath(name), error);
  if (!j) return nullptr;
  doc->json = std::move(*j);
  return doc;
}

namespace {
std::vector<std::string> jsonStems(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes the list the same on every run.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> Assets::sceneNames() const {
  auto out = root_.empty() ? std::vector<std::string>{} : jsonStems(root_ / "scenes");
  std::lock_guard lock(scenesMutex_);
  // Registered names follow the sorted file names without merging, so a name present in both is
  // listed twice.
  for (auto& [k, v] : memoryScenes_) out.push_back(k);
  return out;
}

std::vector<std::string> Assets::templateNames() const { return root_.empty() ? std::vector<std::string>{} : jsonStems(root_ / "templates"); }

std::shared_ptr<nlohmann::json> Assets::data(const std::string& kind, const std::string& id) {
  std::string key = kind + "/" + id;
  if (auto it = data_.find(key); it != data_.end()) return it->second;
  if (root_.empty() || id.find("..") != std::string::npos) return nullptr;
  fs::path p = root_ / kind / (id + ".json");
  if (!fs::exists(p)) return nullptr;
  std::string error;
  auto j = parseFile(p, error);
  if (!j) logError(error);
  // A null result is stored too, so a file that does not parse is logged once and not read again.
  // A missing file is not stored and is looked for on each call.
  data_[key] = j;
  return j;
}

void Assets::addData(const std::string& kind, const std::string& id, nlohmann::json json) {
  data_[kind + "/" + id] = std::make_shared<nlohmann::json>(std::move(json));
}

bool Assets::ensurePixels(Sprite& s) {
  if (!s.texture) return false;
  if (!s.texture->rgba.empty()) return true;
  auto it = spriteFiles_.find(s.texture->id);
  if (it == spriteFiles_.end() || !codec_) return false;
  std::string bytes, error;
  if (!readFile(it->second, bytes)) {
    logError(it->second.string() + ": cannot be read");
    // Dropping the file entry gives the picture up: later calls find nothing here and return false
    // without logging again. The same is done below when decoding fails.
    spriteFiles_.erase(it);
    return false;
  }
  auto t = codec_->decode(bytes, s.texture->id, error);
  if (!t) {
    logError(it->second.string() + ": " + error);
    spriteFiles_.erase(it);
    return false;
  }
  takePixels(s, *t);
  return true;
}

void Assets::takePixels(Sprite& s, Texture& decoded) {
  s.texture->width = decoded.width;
  s.texture->height = decoded.height;
  s.texture->rgba = std::move(decoded.rgba);
  // Tells a renderer that keeps its own copy that the pixels have changed.
  ++s.texture->version;
  // If either side is missing, both are taken from the picture: a 0 x 0 sprite over a 640 x 360
  // file becomes 640 x 360.
  if (s.w == 0 || s.h == 0) {
    s.w = decoded.width;
    s.h = decoded.height;
  }
}

void Assets::decodeInBackground(int threads) {
  // Needs the codec set beforehand; otherwise nothing starts and readyToDraw keeps decoding on the
  // spot. A second call changes nothing.
  if (codec_ && !decoder_) decoder_ = std::make_unique<PictureDecoder>(*codec_, threads);
}

bool Assets::readyToDraw(Sprite& s) {
  if (!s.texture) return false;
  if (!s.texture->rgba.empty()) return true;
  if (!decoder_) return ensurePixels(s);
  auto it = spriteFiles_.find(s.texture->id);
  if (it == spriteFiles_.end()) return false;
  // Reached again on each call until the picture lands, so the same id may be requested many
  // times.
  decoder_->request(s.texture->id, it->second);
  return false;
}

// The count covers only pictures whose pixels were stored here, not failures or pictures that had
// pixels already.
int Assets::landDecodedPictures() {
  if (!decoder_) return 0;
  int landed = 0;
  for (PictureDecoder::Decoded& d : decoder_->take()) {
    if (!d.texture) {
      logError(d.file.string() + ": " + d.error);
      spriteFiles_.erase(d.id);  // asked for again on every frame otherwise
      continue;
    }
    auto it = sprites_.find(d.id);
    if (it == sprites_.end() || !it->second->texture) continue;
    if (!it->second->texture->rgba.empty()) continue;  // decoded on the frame thread meanwhile
    takePixels(*it->second, *d.texture);
    ++landed;
  }
  return landed;
}

int Assets::picturesDecoding() const { return decoder_ ? decoder_->pending() : 0; }

namespace {
// A rectangle of a decoded picture, which the caller has checked lies inside it.
Pixels cutRect(const Texture& t, int x, int y, int w, int h) {
  Pixels out{w, h, std::vector<unsigned char>(size_t(w) * h * 4)};
  // Rows are copied one by one because the picture is usually wider than the cut. In a picture 100
  // wide with x 10 and y 5, row 2 starts at byte (7 * 100 + 10) * 4 = 2840.
  for (int row = 0; row < h; ++row)
    std::memcpy(&out.rgba[size_t(row) * w * 4], &t.rgba[(size_t(y + row) * t.width + x) * 4], size_t(w) * 4);
  return out;
}
}  // namespace

PictureSource Assets::pictureSource(const Sprite& s) const {
  PictureSource source;
  source.id_ = s.id;
  if (!s.texture) return source;
  const Texture& t = *s.texture;
  source.x_ = s.x;
  source.y_ = s.y;
  source.w_ = s.w;
  source.h_ = s.h;
  if (!t.rgba.empty()) {
    const int w = s.w > 0 ? s.w : t.width, h = s.h > 0 ? s.h : t.height;
    // cutRect does no checking of its own. A rectangle that does not fit yields a source with
    // neither pixels nor file, and read() then reports that it has no pixels.
    if (s.x < 0 || s.y < 0 || w <= 0 || h <= 0 || s.x + w > t.width || s.y + h > t.height ||
        t.rgba.size() < size_t(t.width) * t.height * 4)
      return source;
    source.copied_ = cutRect(t, s.x, s.y, w, h);
    return source;
  }
  if (auto it = spriteFiles_.find(t.id); it != spriteFiles_.end()) {
    // Not decoded yet: only the path and the codec are handed over, so the codec must outlive the
    // source.
    source.file_ = it->second;
    source.codec_ = codec_;
  }
  return source;
}

bool PictureSource::read(Pixels& out, std::string& error) const {
  if (!copied_.rgba.empty()) {
    out = copied_;
    return true;
  }
  if (file_.empty() || !codec_) {
    error = "picture \"" + id_ + "\" has no pixels";
    return false;
  }
  std::string bytes;
  if (!readFile(file_, bytes)) {
    error = file_.string() + ": cannot be read";
    return false;
  }
  auto t = codec_->decode(bytes, id_, error);
  if (!t) {
    error = file_.string() + ": " + error;
    return false;
  }
  // A size of 0 means the full width or height of the file, so it passes the check below only when
  // the offset on that axis is 0.
  const int w = w_ > 0 ? w_ : t->width, h = h_ > 0 ? h_ : t->height;
  if (x_ < 0 || y_ < 0 || x_ + w > t->width || y_ + h > t->height) {
    error = "picture \"" + id_ + "\" lies outside its " + std::to_string(t->width) + "x" + std::to_string(t->height) + " file";
    return false;
  }
  // For the whole picture the decoded buffer is moved out instead of being copied row by row.
  if (x_ == 0 && y_ == 0 && w == t->width && h == t->height) {
    out = {w, h, std::move(t->rgba)};
    return true;
  }
  out = cutRect(*t, x_, y_, w, h);
  return true;
}

void Assets::releasePixels(Sprite& s) {
  // Without a file the pixels could not be decoded again, so they are kept.
  if (!s.texture || !spriteFiles_.count(s.texture->id)) return;
  // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
  std::vector<unsigned char>().swap(s.texture->rgba);
}

std::shared_ptr<Sprite> Assets::solidSprite(const std::string& id, int w, int h, float ppu) {
  auto s = std::make_shared<Sprite>();
  s->id = id;
  s->w = w;
  s->h = h;
  s->pixelsPerUnit = ppu;
  s->texture = std::make_shared<Texture>();
  s->texture->id = id;
  s->texture->width = w;
  s->texture->height = h;
  // 255 in all four channels is opaque white; a 2 x 2 sprite gets 16 bytes. The sprite is not
  // registered here, so sprite() finds it only after addSprite.
  s->texture->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  return s;
}

}  // namespace bg
