#pragma once
// Settings: defaults from assets/settings.toml, then settings.toml in the data folder, then
// --set KEY=VALUE overrides. Values are kept as text; typed getters parse them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bg {

class Settings {
 public:
  // Reads a TOML file of flat key = value pairs (strings, integers, floats, booleans, arrays of
  // strings joined by ","). Returns false and fills `error` (file, line, reason) on a bad file;
  // a missing file is not an error.
  bool loadFile(const std::filesystem::path& file, std::string& error);
  // "KEY=VALUE"; false when there is no '='.
  bool applyOverride(const std::string& keyValue);

  void set(const std::string& key, const std::string& value) { values_[key] = value; }
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  std::string get(const std::string& key, const std::string& fallback = "") const;
  double getNumber(const std::string& key, double fallback) const;
  long long getInt(const std::string& key, long long fallback) const;
  bool getBool(const std::string& key, bool fallback) const;
  // A comma-separated value as a list ("https,http").
  std::vector<std::string> getList(const std::string& key) const;

  const std::map<std::string, std::string>& all() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace bg
