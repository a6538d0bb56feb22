// Play scripts: any text must parse or give "FILE:LINE: reason".
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/playScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bg::PlayScript script;
  std::string error;
  if (!bg::parsePlayScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play", script, error) &&
      error.rfind("fuzz.play:", 0) != 0)
    __builtin_trap();  // every error names the script and its line
  return 0;
}
