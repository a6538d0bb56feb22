#pragma once
// The preference store: integers and strings by key, kept between runs in a SQLite file.
// Each write is committed before the call returns, so it survives the game being killed at any
// moment; the calls never wait for the disk to flush (that happens in the background, about a
// second later, so only a power cut can lose the last second of writes). A damaged file is moved
// aside (logged) and a fresh store starts. Reading a missing integer gives 0, a missing string "".
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bg {

class PrefStore {
 public:
  // Opens (or creates) the store file. Never throws: on a damaged file it renames it to
  // "<file>.damaged-<n>", logs "pref store damaged, moved aside: <path>" and starts fresh.
  // An empty path keeps everything in memory (tests).
  explicit PrefStore(const std::filesystem::path& file);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool hasKey(const std::string& key) const;
  int getInt(const std::string& key) const;
  void setInt(const std::string& key, int value);
  std::string getString(const std::string& key) const;
  void setString(const std::string& key, const std::string& value);

  // Every key present with its value as text, sorted by key (for `dump`).
  std::map<std::string, std::string> all() const;

  // Called after every write with key and value text (the trace's `pref KEY VALUE`).
  std::function<void(const std::string&, const std::string&)> onWrite;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
