#pragma once
// The seams between the engine and the device: picture output, image files and sound output.
// The SDL implementations live in src/platform/sdl_*.cpp (the only files that include SDL);
// headless runs use the same renderer on a software surface, and a silent audio backend.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "draw_list.hpp"

namespace bg {

// PNG files to and from RGBA pixels.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes PNG (or any format the codec knows) bytes. Returns nullptr and sets error on bad data.
  virtual std::shared_ptr<Texture> decode(const std::string& bytes, const std::string& id, std::string& error) = 0;
  // Writes RGBA pixels as PNG, atomically (temporary file then rename).
  virtual bool writePng(const std::filesystem::path& file, int width, int height,
                        const std::vector<unsigned char>& rgba, std::string& error) = 0;
};
std::unique_ptr<ImageCodec> makeSdlImageCodec();

// Draws a DrawList. `readPixels` gives the finished picture (for `shot`).
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void draw(const DrawList& list) = 0;
  virtual void present() = 0;
  virtual bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba) = 0;
  // Whether a named pixel pass exists ("glitterMask", "glitterMix", ...) and whether
  // single-channel render targets are supported (camera image effects ask).
  virtual bool supportsPass(const std::string& name) const = 0;
  virtual bool supportsSingleChannelTargets() const = 0;
};
// Whether the drawing code knows a named pixel pass (asked before any renderer exists).
bool drawingSupportsPass(const std::string& name);
// Software surface of the given size (headless play and tests).
std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height);

// A playing sound. The engine owns one per audio source that plays.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a clip file; returns a voice id (0 when it cannot play, which is not an error).
  virtual int play(const std::string& file, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual bool isPlaying(int voice) const = 0;
};
// Silent: a clip "plays" for its length as the engine's clock counts it (see AudioSource).
std::unique_ptr<AudioBackend> makeSilentAudioBackend();
// SDL2_mixer; falls back to silent (returns nullptr) when no audio device opens.
std::unique_ptr<AudioBackend> makeSdlAudioBackend();

}  // namespace bg
