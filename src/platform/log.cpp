/*
 * Hands each line to the sinks in the order they were added, then keeps it if keeping is on; sink
 * ids are not reused.
 */
#include "platform/log.h"

#include <algorithm>

namespace anatome {

void Log::write(std::string_view line) {
  std::string text(line);
  for (auto& [id, sink] : sinks_) sink(text);
  if (keepLines_) lines_.push_back(std::move(text));
}

int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSinkId_, std::move(sink));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace anatome
