#pragma once
// Where finished pictures go: <data folder>/pictures/<kit>-0001.png, -0002.png, ... The data
// folder is the "dataDir" setting.
#include <filesystem>
#include <string>

namespace bg {

class Settings;

// Empty when no data folder is set.
std::filesystem::path picturesFolder(const Settings& settings);
// The first "<prefix>-NNNN.png" in `folder` numbered above every one already there.
std::filesystem::path nextPictureFile(const std::filesystem::path& folder, const std::string& prefix);

}  // namespace bg
