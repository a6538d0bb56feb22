#pragma once
// Where finished pictures go: <data folder>/pictures/<kit>-0001.png, -0002.png, ... The data
// folder is the "dataDir" setting.
//
// Pictures are written on workers, so a picture saved again while an earlier write of it is still
// going must end as the later one, and a new picture must not take the number of one whose file
// is not on disk yet.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bg {

class ImageCodec;
class Settings;

// Empty when no data folder is set.
std::filesystem::path picturesFolder(const Settings& settings);
// The first "<prefix>-NNNN.png" in `folder` numbered above every one already there or being
// written.
std::filesystem::path nextPictureFile(const std::filesystem::path& folder, const std::string& prefix);

// Frame thread, before a write is handed to a worker: marks `file` as being written. The
// returned claim puts this write after every earlier one of the same file.
std::uint64_t claimPictureWrite(const std::filesystem::path& file);
// Worker: writes the PNG, unless a later write of the same file was claimed meanwhile; then
// nothing is written and `superseded` is set (the later one brings the newer picture).
bool writeClaimedPicture(ImageCodec& codec, const std::filesystem::path& file, std::uint64_t claim, int width, int height,
                         const std::vector<unsigned char>& rgba, std::string& error, bool& superseded);

}  // namespace bg
