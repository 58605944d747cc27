// Benchmark of search by name: one keystroke into the search field over 5,000 part names,
// the list rewritten from the top with the matches (the text of each entry and a log line).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "app/component_registry.h"
#include "content/search.h"
#include "platform/input_field.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace anatome {
namespace {

constexpr int kParts = 5000;

// Names spread over the alphabet the way an atlas's are, with many sharing a beginning.
std::string partName(int i) {
  static constexpr std::array kStems{"Heart", "Head of femur", "Hepatic vein", "Humerus",
                                     "Hamstring", "Biceps", "Brachial artery", "Calf",
                                     "Cranial nerve", "Deltoid", "Femur", "Fibula", "Ilium",
                                     "Lumbar vertebra", "Mandible", "Radius", "Sacrum",
                                     "Tibia", "Ulna", "Vagus nerve"};
  return std::string(kStems[static_cast<size_t>(i) % kStems.size()]) + " " + std::to_string(i);
}

void BM_SearchKeystroke5000(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  runtime.log().setKeepLines(false);
  runtime.setScene(std::make_unique<Scene>(runtime, "search"));
  Scene& scene = *runtime.scene();
  GameObject& panel = scene.createObject("Search");
  GameObject& fieldObject = scene.createObject("SearchField", &panel);
  auto& field = fieldObject.addComponent<InputField>();
  auto& search = panel.addComponent<bo>();
  search.mainInputField = &field;
  for (int i = 0; i < kParts; ++i) {
    search.planets.push_back(partName(i));
    GameObject& entry = scene.createObject("Entry " + std::to_string(i), &panel);
    scene.createObject("Label", &entry).addComponent<Text>().text = search.planets.back();
    search.items.push_back(&entry);
  }
  // The field's text after each keystroke of a user typing "head", then clearing it (every
  // name matches: the slowest keystroke).
  static constexpr std::array kTyped{"h", "he", "hea", "head", ""};
  const char* typed = kTyped[static_cast<size_t>(state.range(0))];
  field.setTextWithoutNotify(typed);
  for (auto _ : state) search.ValueChangeCheck();
  const size_t matches = search.GetPossibleMatches(bo::FirstLetterToUpper(typed)).size();
  state.SetLabel(std::string("5,000 names, field \"") + typed + "\": " +
                 std::to_string(matches) + " matches");
}
BENCHMARK(BM_SearchKeystroke5000)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
