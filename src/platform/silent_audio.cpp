#include "backend.hpp"

namespace bg {
namespace {

// No sound device (headless play, tests, a machine without audio). Voices get ids so callers
// can stop them, but none reports playing: the engine's AudioSource counts a clip's length on
// the game clock itself when the backend is silent, so `isPlaying` and the trace stay the same
// with or without speakers.
class SilentAudioBackend final : public AudioBackend {
 public:
  int play(const std::string&, bool, float) override { return ++lastVoice_; }
  void stop(int) override {}
  bool isPlaying(int) const override { return false; }

 private:
  int lastVoice_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace bg
