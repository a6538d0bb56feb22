// Settings files: any bytes give settings or an error, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id gives each parallel fuzzing process a file of its own.
  static const std::string path = "/tmp/baghche-settings-fuzz-" + std::to_string(getpid()) + ".toml";
  {
    // The inner block closes the stream, so the bytes are written out before loadFile reads them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bg::Settings s;
  std::string error;
  if (s.loadFile(path, error)) {
    // Each value is read as every type, whether or not its text fits.
    for (auto& [k, v] : s.all()) {
      (void)s.getNumber(k, 0);
      (void)s.getInt(k, 0);
      (void)s.getBool(k, false);
      (void)s.getList(k);
    }
  }
  return 0;
}
