// The runtime log: diagnostic lines of the system, kept in order. Sinks receive every
// line as it is written (stderr in the app, a capture in tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace anatome {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  void write(std::string_view line);
  // Lines written since the start (or the last clear).
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);
  // Stops keeping lines in memory (the sinks still get them); for long windowed runs.
  void setKeepLines(bool keep) { keepLines_ = keep; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
  bool keepLines_ = true;
};

}  // namespace anatome
