// Pictures from the network: any bytes give a texture or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto codec = bg::makeSdlImageCodec();
  std::string error;
  auto t = codec->decode(std::string(reinterpret_cast<const char*>(data), size), "fuzz", error);
  if (t && t->rgba.size() != static_cast<std::size_t>(t->width) * t->height * 4) __builtin_trap();
  return 0;
}
