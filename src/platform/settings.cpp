/*
 * Loads a JSON object of integers into a map at construction and answers lookups from that map.
 * setInt and deleteKey change the map first and then rewrite the whole file through write. When
 * that fails they return false but the map keeps the change, so the next successful write saves
 * it.
 */
#include "platform/settings.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log.h"

namespace anatome {

namespace fs = std::filesystem;

SettingsStore::SettingsStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) { read(); }

void SettingsStore::read() {
  std::error_code ec;
  // A missing file is normal before the first write, so it gets no log line.
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    log_.write(fmt::format("settings: cannot read {}; using the defaults", file_.string()));
    return;
  }
  // With exceptions turned off, bad text, an empty file included, comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log_.write(fmt::format("settings: {} is corrupt; using the defaults", file_.string()));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Entries are judged one by one: {"a": 5, "b": 1.5} keeps a and skips b, which then disappears
    // from the file at the next write.
    if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX) {
      values_[it.key()] = static_cast<int>(it->get<int64_t>());
    } else {
      log_.write(fmt::format("settings: {}: \"{}\" is not a whole number; ignored", file_.string(), it.key()));
    }
  }
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool SettingsStore::setInt(const std::string& key, int value) {
  values_[key] = value;
  return write();
}

bool SettingsStore::deleteKey(const std::string& key) {
  // An absent key counts as success and leaves the disk untouched.
  if (values_.erase(key) == 0) return true;
  return write();
}

namespace {

// Writes `text` to `path` and flushes it to the disk before returning.
bool writeDurably(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal may interrupt the call before anything is written; that is a retry, not a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the caller renames the file, or a crash could leave the
  // new name on incomplete contents.
  const bool synced = ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even when the sync
  // failed.
  return ::close(fd) == 0 && synced;
}

}  // namespace

bool SettingsStore::write() {
  std::error_code ec;
  // A failure here is not checked, because opening the temporary file then fails and is reported.
  fs::create_directories(file_.parent_path(), ec);
  // Write a sibling file, then rename it over the old one: readers see either file whole.
  const fs::path temp = file_.string() + ".new";
  if (!writeDurably(temp, nlohmann::json(values_).dump(2) + "\n")) {
    log_.write(fmt::format("settings: cannot write {}", temp.string()));
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, file_, ec);
  if (ec) {
    log_.write(fmt::format("settings: cannot replace {}: {}", file_.string(), ec.message()));
    // This overwrites ec, so the message has to be logged before it.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace anatome
