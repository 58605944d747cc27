// The state dump: every object with its active flags, world placement, renderer,
// collider and the reflected fields of its components, plus the runtime log.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace anatome {

class Runtime;

nlohmann::json dumpState(Runtime& runtime);
// Writes the dump as indented JSON; false with `error` set when the file cannot be written.
bool writeDump(Runtime& runtime, const std::filesystem::path& file, std::string& error);

}  // namespace anatome
