// The persistent settings store: integer values by key, kept in a JSON file in the
// application's data folder. Every change is written at once and atomically (a new file
// renamed over the old one), so a crash mid-write never leaves a broken file. A corrupt
// or unreadable file gives the defaults and a log line.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace anatome {

class Log;

class SettingsStore {
 public:
  // Reads `file` when it exists; problems go to `log`.
  SettingsStore(std::filesystem::path file, Log& log);

  int getInt(const std::string& key, int fallback = 0) const;
  bool hasKey(const std::string& key) const { return values_.contains(key); }
  // Stores and writes the file; false (with a log line) when it could not be written.
  bool setInt(const std::string& key, int value);
  bool deleteKey(const std::string& key);

  const std::filesystem::path& file() const { return file_; }

 private:
  void read();
  bool write();

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, int> values_;
};

}  // namespace anatome
