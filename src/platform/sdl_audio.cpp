#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <SDL.h>
#include <SDL_mixer.h>

#include "backend.hpp"

namespace bg {
namespace {

// Music, voice prompts and tool sounds overlap; 32 voices leave room for all of them at once.
constexpr int kChannels = 32;

class SdlAudioBackend final : public AudioBackend {
 public:
  ~SdlAudioBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  int play(const std::string& file, bool loop, float volume) override {
    Mix_Chunk* chunk = load(file);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every voice busy: this one stays quiet
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    // Channels are reused; the id says which start of a channel a caller holds.
    voiceOn_[channel] = ++lastVoice_;
    return lastVoice_;
  }

  void stop(int voice) override {
    if (const int channel = channelOf(voice); channel >= 0) Mix_HaltChannel(channel);
  }

  bool isPlaying(int voice) const override {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
  }

 private:
  int channelOf(int voice) const {
    if (voice <= 0) return -1;
    auto it = std::find(voiceOn_.begin(), voiceOn_.end(), voice);
    return it == voiceOn_.end() ? -1 : static_cast<int>(it - voiceOn_.begin());
  }

  // A clip that does not load is remembered too, so a missing file is not retried every play.
  Mix_Chunk* load(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    // The file is opened and closed here: SDL_mixer 2.6 leaks the stream it is handed when a
    // file does not decode.
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 0) : nullptr;
    if (in) SDL_RWclose(in);
    if (!chunk) SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "cannot load clip %s: %s", file.c_str(), Mix_GetError());
    return chunks_[file] = chunk;
  }

  std::map<std::string, Mix_Chunk*> chunks_;
  std::array<int, kChannels> voiceOn_{};
  int lastVoice_ = 0;
};

// Whether any sound output can be there: a sound server's socket or a sound card. Without
// either, SDL still starts ALSA's device watcher, and stopping it again once the device fails
// to open costs a tenth of a second at startup. SDL_AUDIODRIVER, when set, decides.
bool soundOutputMayExist() {
#ifdef __linux__
  namespace fs = std::filesystem;
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(runtime) / socket, ec)) return true;
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend() {
  if (!soundOutputMayExist()) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(kChannels);
  return std::make_unique<SdlAudioBackend>();
}

}  // namespace bg
