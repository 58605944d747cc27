// Benchmarks of the layer menu: one layer button press (the toggle of its parts, then the
// status check and recolouring of every button) in a model of 1,440 parts in 12 layers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/component_registry.h"
#include "content/layer_menu.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"

namespace anatome {
namespace {

// Writes a scene as JSON text, builds it in a runtime and times the click handler of one layer
// button. The text is linked by names: parts name their group as parent, groups list their parts,
// buttons name their groups, and one menu object lists the buttons. These names are put together
// from loop numbers, so a reference must be spelled exactly like the id or name it points to.
constexpr int kLayers = 12;
constexpr int kGroupsPerLayer = 3;
constexpr int kPartsPerGroup = 40;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Each layer button covers three groups of forty parts; "Myapp" exists, so every press
// rechecks and recolours all twelve buttons.
std::string layersScene() {
  std::string s = R"({"materials": [{"id": "own", "color": [1, 0.8, 0.7]},
    {"id": "xray", "color": [0.6, 0.8, 1], "opacity": 0.3, "shader": "xray"}],
  "objects": [
    {"id": "game", "name": "Game", "components": [{"type": "kmain"}]},
    {"id": "myapp", "name": "Myapp"})";
  std::string buttons;
  for (int layer = 0; layer < kLayers; ++layer) {
    const std::string l = std::to_string(layer);
    std::string fields = R"("status": true)";
    for (int g = 0; g < kGroupsPerLayer; ++g) {
      const std::string k = std::to_string(g + 1);
      // Layer 5 with g = 0 gives "L5G1", whose parts run from "L5G1P0" to "L5G1P39".
      const std::string group = "L" + l + "G" + k;
      fields += ", \"objname" + k + "\": " + quoted(group);
      // The first group gets no such flag: a button has objname1 to objname3, but only onjname_2_
      // and onjname_3_.
      if (g > 0) fields += ", \"onjname_" + k + "_\": true";
      std::string children;
      for (int p = 0; p < kPartsPerGroup; ++p) {
        const std::string id = group + "P" + std::to_string(p);
        children += (p > 0 ? ", " : "") + quoted(id);
        // Parts are written before the group they name as parent, because this loop also gathers
        // the child list that the group's entry needs. The leading comma is right even for the
        // first part, as "Game" and "Myapp" already stand in the array.
        s += ",\n{\"id\": " + quoted(id) + ", \"name\": " + quoted(id) +
             ", \"parent\": " + quoted(group) +
             R"(, "mesh": {"primitive": "box", "size": [0.1, 0.1, 0.1]},
     "renderer": {"material": "own"}, "collider": {"shape": "mesh"},
     "components": [{"type": "knowobjects", "fields": {"materials": ["own", "xray"]}}]})";
      }
      s += ",\n{\"id\": " + quoted(group) + ", \"name\": " + quoted(group) +
           R"(, "components": [{"type": "childActive", "fields": {"Childgameobject": [)" +
           children + "]}}]}";
    }
    s += ",\n{\"id\": " + quoted("B" + l) + ", \"name\": " + quoted("Layer " + l) +
         R"(, "components": [{"type": "Image"}, {"type": "layer_show_hide", "fields": {)" + fields +
         "}}]}";
    buttons += (layer > 0 ? ", " : "") + quoted("B" + l);
  }
  s += R"(,
    {"id": "menu", "name": "Layer menu", "components": [
      {"type": "layer_manage", "fields": {"Gstatus": [)" +
       buttons + "]}}]}";
  return s + "]}";
}

void BM_LayerPress1440(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  auto doc = readSceneText(layersScene(), "bench/layers.json");
  std::vector<std::string> problems;
  // An empty doc is not dereferenced; it gives a null scene with no problems listed, which is
  // reported as "no scene".
  auto built = doc ? buildScene(*doc, runtime, problems) : nullptr;
  if (!problems.empty() || !built) {
    state.SkipWithError(problems.empty() ? "no scene" : problems[0].c_str());
    return;
  }
  runtime.setScene(std::move(built));
  runtime.frame(1.0 / 60.0);
  // The lookup uses the object's name, not its id "B5", and is done once so that the search stays
  // out of the timing.
  auto* button = runtime.scene()->find("Layer 5")->getComponent<layer_show_hide>();
  // One pass is one press, so the reported time averages hiding and showing.
  for (auto _ : state) {
    button->onclick();  // hides the layer; the next press shows it again
  }
  state.SetLabel("12 layers x 3 groups x 40 parts; toggle, then check and recolour 12 buttons");
}
BENCHMARK(BM_LayerPress1440)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
