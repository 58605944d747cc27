// libFuzzer target: any bytes as a scene file must load or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/component_registry.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static anatome::Runtime* runtime = [] {
    auto* r = new anatome::Runtime();
    anatome::registerAllComponents(r->types());
    return r;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto document = anatome::readSceneText(text, "fuzz/scene.json");
  std::vector<std::string> problems;
  auto scene = anatome::buildScene(*document, *runtime, problems);
  if (scene) {
    runtime->setScene(std::move(scene));
    runtime->frame(1.0 / 60.0);
    runtime->setScene(nullptr);
  }
  return 0;
}
