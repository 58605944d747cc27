// Test support: small builders for scene JSON written in tests (components, animators)
// and a look-up of an object entry by id.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace anatome::test {

inline nlohmann::json component(const std::string& type,
                                nlohmann::json fields = nlohmann::json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}

inline nlohmann::json animator(std::vector<std::string> parameters,
                               std::vector<std::string> on = {}) {
  return component("Animator", {{"parameters", parameters}, {"trueParameters", on}});
}

inline nlohmann::json& objectWithId(nlohmann::json& scene, const std::string& id) {
  for (nlohmann::json& o : scene["objects"]) {
    if (o["id"] == id) return o;
  }
  throw std::runtime_error("no object " + id);
}

}  // namespace anatome::test
