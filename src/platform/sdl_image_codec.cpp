#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "backend.hpp"

namespace bg {
namespace {

// Bigger pictures than any the game ships or fetches; a larger header is refused before any
// pixel memory is asked for.
constexpr int kMaxSide = 4096;

uint32_t bigEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

bool isPng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF", 3) == 0; }

// Width and height from the header alone; false when the header does not say.
bool headerSize(const std::string& b, uint32_t& width, uint32_t& height) {
  if (isPng(b)) {
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return false;
    width = bigEndian(b, 16, 4);
    height = bigEndian(b, 20, 4);
    return true;
  }
  // JPEG: walk the marker segments up to the start-of-frame one.
  for (size_t at = 2; at + 4 <= b.size();) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) { ++at; continue; }  // fill byte
    const uint32_t length = bigEndian(b, at + 2, 2);
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                              marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (at + 9 > b.size()) return false;
      height = bigEndian(b, at + 5, 2);
      width = bigEndian(b, at + 7, 2);
      return true;
    }
    if (length < 2) return false;
    at += 2 + length;
  }
  return false;
}

// Whether every chunk of a PNG lies inside the bytes, up to the closing IEND. libpng reads a
// chunk's claimed length through to its checksum even when the bytes run out, so a small file
// claiming a chunk of hundreds of megabytes would keep the decoder busy for seconds.
bool pngChunksFit(const std::string& b) {
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = bigEndian(b, at, 4);
    if (length > b.size() - at - 12) return false;
    if (b.compare(at + 4, 4, "IEND") == 0) return true;
    at += 12 + size_t(length);
  }
  return false;
}

// SDL_image saves through an SDL_RWops; this one collects the bytes so the file itself can be
// written with a plain descriptor that we can fsync.
SDL_RWops* memoryWriter(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<std::string*>(self->hidden.unknown.data1)->size(); };
  rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 { return static_cast<std::string*>(self->hidden.unknown.data1)->size(); };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

class SdlImageCodec final : public ImageCodec {
 public:
  SdlImageCodec() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

  std::shared_ptr<Texture> decode(const std::string& bytes, const std::string& id, std::string& error) override {
    if (!isPng(bytes) && !isJpeg(bytes)) {
      error = "image " + id + ": not a PNG or JPEG file";
      return nullptr;
    }
    uint32_t width = 0, height = 0;
    if (headerSize(bytes, width, height) && (width > kMaxSide || height > kMaxSide)) {
      error = "image " + id + ": " + std::to_string(width) + "x" + std::to_string(height) +
              " is larger than " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
      return nullptr;
    }
    if (isPng(bytes) && !pngChunksFit(bytes)) {
      error = "image " + id + ": cut off or damaged (a chunk runs past the end of the file)";
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
      error = "image " + id + ": cannot decode (" + std::string(IMG_GetError()) + ")";
      return nullptr;
    }
    // Pictures with an alpha channel usually decode as RGBA already; others are converted.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
      rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
    if (!rgba) {
      error = "image " + id + ": cannot convert (" + std::string(SDL_GetError()) + ")";
      return nullptr;
    }
    std::shared_ptr<Texture> texture;
    if (rgba->w > kMaxSide || rgba->h > kMaxSide || rgba->w <= 0 || rgba->h <= 0) {
      error = "image " + id + ": " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) +
              " is outside 1x1 to " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
    } else {
      texture = std::make_shared<Texture>();
      texture->id = id;
      texture->width = rgba->w;
      texture->height = rgba->h;
      texture->rgba.resize(size_t(rgba->w) * rgba->h * 4);
      SDL_LockSurface(rgba);
      for (int row = 0; row < rgba->h; ++row)
        std::memcpy(&texture->rgba[size_t(row) * rgba->w * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + size_t(row) * rgba->pitch, size_t(rgba->w) * 4);
      SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return texture;
  }

  bool writePng(const std::filesystem::path& file, int width, int height,
                const std::vector<unsigned char>& rgba, std::string& error) override {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
      error = "png " + file.string() + ": pixel buffer does not match " + std::to_string(width) + "x" +
              std::to_string(height);
      return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    std::string png;
    SDL_RWops* out = surface ? memoryWriter(png) : nullptr;
    const bool encoded = out && IMG_SavePNG_RW(surface, out, 1) == 0;
    if (surface) SDL_FreeSurface(surface);
    if (!encoded) {
      error = "png " + file.string() + ": cannot encode (" + std::string(SDL_GetError()) + ")";
      return false;
    }
    // A reader sees the old file or the whole new one, never a part: write beside it, flush to
    // disk, then rename over it.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = "png " + file.string() + ": cannot create " + temp.string() + " (" + std::strerror(errno) + ")";
      return false;
    }
    const bool written = writeAll(fd, png) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
      error = "png " + file.string() + ": cannot write (" + std::strerror(written ? errno : savedErrno) + ")";
      ::unlink(temp.c_str());
      return false;
    }
    // The rename itself lasts once the directory is flushed.
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<ImageCodec> makeSdlImageCodec() { return std::make_unique<SdlImageCodec>(); }

}  // namespace bg
