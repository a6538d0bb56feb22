/*
 * Reads and writes preferences as rows of an SQLite table, with each call running one
 * parameterised statement on the database held by Impl. Getters fall back to 0 or empty text, and
 * setters call onWrite only once the statement has succeeded.
 */
#include "prefs.hpp"

#include "sqlite_db.hpp"

namespace bg {

namespace {

// One row a key: a key holds either an integer or a string, and storing the other kind replaces it.
const SqlSchema kPrefSchema{
    "pref store",
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
    " intValue INTEGER, textValue TEXT)",
    "SELECT key, kind, intValue, textValue FROM prefs LIMIT 0",
};

}  // namespace

struct PrefStore::Impl {
  explicit Impl(const std::filesystem::path& file) : db(file, kPrefSchema) {}
  SqliteDb db;
};

PrefStore::PrefStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>(file)) {}
PrefStore::~PrefStore() = default;

bool PrefStore::hasKey(const std::string& key) const {
  std::vector<SqlRow> rows;
  impl_->db.run("SELECT 1 FROM prefs WHERE key = ?", {key}, &rows);
  return !rows.empty();
}

int PrefStore::getInt(const std::string& key) const {
  std::vector<SqlRow> rows;
  // The kind filter makes a key stored as text read as missing, so getInt gives 0 for it although
  // hasKey is true.
  impl_->db.run("SELECT intValue FROM prefs WHERE key = ? AND kind = 'int'", {key}, &rows);
  if (rows.empty()) return 0;
  const auto* value = std::get_if<long long>(&rows[0][0]);
  return value != nullptr ? static_cast<int>(*value) : 0;
}

std::string PrefStore::getString(const std::string& key) const {
  std::vector<SqlRow> rows;
  impl_->db.run("SELECT textValue FROM prefs WHERE key = ? AND kind = 'text'", {key}, &rows);
  if (rows.empty()) return "";
  const auto* value = std::get_if<std::string>(&rows[0][0]);
  return value != nullptr ? *value : "";
}

void PrefStore::setInt(const std::string& key, int value) {
  // Replacing the whole row with textValue set to NULL leaves nothing of a string stored earlier
  // under this key. Writing the value already held still reaches onWrite.
  if (!impl_->db.run("INSERT OR REPLACE INTO prefs (key, kind, intValue, textValue) VALUES (?, 'int', ?, NULL)",
                     {key, static_cast<long long>(value)}))
    return;
  if (onWrite) onWrite(key, std::to_string(value));
}

void PrefStore::setString(const std::string& key, const std::string& value) {
  if (!impl_->db.run("INSERT OR REPLACE INTO prefs (key, kind, intValue, textValue) VALUES (?, 'text', NULL, ?)",
                     {key, value}))
    return;
  if (onWrite) onWrite(key, value);
}

// The type found in each column, not kind, decides the text: an integer 5 becomes "5", a string is
// taken as it is, and a row with neither still appears, with empty text. The map puts the keys in
// order.
std::map<std::string, std::string> PrefStore::all() const {
  std::vector<SqlRow> rows;
  impl_->db.run("SELECT key, intValue, textValue FROM prefs", {}, &rows);
  std::map<std::string, std::string> out;
  for (const SqlRow& row : rows) {
    const auto* key = std::get_if<std::string>(&row[0]);
    if (key == nullptr) continue;
    if (const auto* n = std::get_if<long long>(&row[1])) {
      out[*key] = std::to_string(*n);
    } else if (const auto* s = std::get_if<std::string>(&row[2])) {
      out[*key] = *s;
    } else {
      out[*key] = "";
    }
  }
  return out;
}

}  // namespace bg
