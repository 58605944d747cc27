// Runs the `anatome` executable of this build from a test: the one CTest names in
// ANATOME_BINARY, else the one beside the test binary.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace anatome::test {

inline std::filesystem::path appBinary() {
  if (const char* binary = std::getenv("ANATOME_BINARY"); binary && *binary) return binary;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto beside = self.parent_path() / "anatome";
  return !ec && std::filesystem::exists(beside) ? beside : std::filesystem::path();
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct AppRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs the app with `arguments` (already quoted for the shell), its output into
// `folder`/output.txt.
inline AppRun runAppBinary(const std::string& arguments, const std::filesystem::path& folder) {
  const auto outputFile = folder / "output.txt";
  const std::string command =
      "'" + appBinary().string() + "' " + arguments + " > '" + outputFile.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  AppRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readText(outputFile);
  return run;
}

}  // namespace anatome::test
