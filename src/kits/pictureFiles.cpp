#include "pictureFiles.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/settings.hpp"

namespace bg {

std::filesystem::path picturesFolder(const Settings& settings) {
  std::string dir = settings.get("dataDir");
  if (dir.empty()) return {};
  return std::filesystem::path(dir) / "pictures";
}

std::filesystem::path nextPictureFile(const std::filesystem::path& folder, const std::string& prefix) {
  int highest = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 9 || name.compare(0, prefix.size() + 1, prefix + "-") != 0) continue;
    int n = 0;
    char tail[8] = {};
    if (std::sscanf(name.c_str() + prefix.size() + 1, "%4d%7s", &n, tail) == 2 && std::string(tail) == ".png")
      highest = std::max(highest, n);
  }
  char file[32];
  std::snprintf(file, sizeof file, "-%04d.png", highest + 1);
  return folder / (prefix + file);
}

}  // namespace bg
