#include "pictureFiles.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/backend.hpp"
#include "platform/settings.hpp"

namespace bg {

namespace {

// The writes claimed and not yet done, across kits and scenes: a child may leave a kit and come
// back before the last picture is on disk.
struct PendingWrites {
  std::mutex namesMutex;  // guards `latest` and `counter`; never held while a file is written
  std::map<std::filesystem::path, std::uint64_t> latest;  // file -> its newest claim
  std::uint64_t counter = 0;
  std::mutex writeMutex;  // one picture written at a time, so two writes of a file cannot cross
};

PendingWrites& pending() {
  static PendingWrites p;
  return p;
}

// N of "<prefix>-NNNN.png", or 0 for any other name.
int pictureNumber(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 9 || name.compare(0, prefix.size() + 1, prefix + "-") != 0) return 0;
  int n = 0;
  char tail[8] = {};
  if (std::sscanf(name.c_str() + prefix.size() + 1, "%4d%7s", &n, tail) == 2 && std::string(tail) == ".png") return n;
  return 0;
}

}  // namespace

std::filesystem::path picturesFolder(const Settings& settings) {
  std::string dir = settings.get("dataDir");
  if (dir.empty()) return {};
  return std::filesystem::path(dir) / "pictures";
}

std::filesystem::path nextPictureFile(const std::filesystem::path& folder, const std::string& prefix) {
  int highest = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    highest = std::max(highest, pictureNumber(it->path().filename().string(), prefix));
  {
    std::lock_guard lock(pending().namesMutex);
    for (const auto& [file, claim] : pending().latest)
      if (file.parent_path() == folder) highest = std::max(highest, pictureNumber(file.filename().string(), prefix));
  }
  char file[32];
  std::snprintf(file, sizeof file, "-%04d.png", highest + 1);
  return folder / (prefix + file);
}

std::uint64_t claimPictureWrite(const std::filesystem::path& file) {
  std::lock_guard lock(pending().namesMutex);
  return pending().latest[file] = ++pending().counter;
}

bool writeClaimedPicture(ImageCodec& codec, const std::filesystem::path& file, std::uint64_t claim, int width, int height,
                         const std::vector<unsigned char>& rgba, std::string& error, bool& superseded) {
  PendingWrites& p = pending();
  std::lock_guard writing(p.writeMutex);
  auto newest = [&] {
    std::lock_guard lock(p.namesMutex);
    auto it = p.latest.find(file);
    return it != p.latest.end() && it->second == claim;
  };
  superseded = !newest();
  if (superseded) return false;
  const bool written = codec.writePng(file, width, height, rgba, error);
  std::lock_guard lock(p.namesMutex);
  if (auto it = p.latest.find(file); it != p.latest.end() && it->second == claim) p.latest.erase(it);
  return written;
}

}  // namespace bg
