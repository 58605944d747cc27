// Text layout speed: a structure's description (about 2,000 characters, a few paragraphs)
// wrapped to a panel's width in the default font, as the info panel lays it out.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/font.h"
#include "platform/text_layout.h"

namespace {

std::string description(size_t length) {
  static const char* const kSentences[] = {
      "The heart is a muscular organ that pumps blood through the blood vessels of the "
      "circulatory system. ",
      "It lies in the middle mediastinum, behind the sternum, between the lungs. ",
      "Its four chambers are the left and right atria above and the left and right "
      "ventricles below. ",
      "The tricuspid and mitral valves keep blood from flowing back into the atria, the "
      "pulmonary and aortic valves into the ventricles. ",
      "Coronary arteries, branching from the ascending aorta, supply the myocardium.\n",
  };
  std::string text;
  for (size_t i = 0; text.size() < length; ++i) text += kSentences[i % 5];
  text.resize(length);
  return text;
}

void BM_TextLayout2000(benchmark::State& state) {
  anatome::FontCache fonts;
  anatome::Font& font = fonts.get({}, 28.0f);
  const std::string text = description(2000);
  size_t lines = anatome::layoutText(text, font, 640.0f).lines.size();  // warms the glyph cache
  for (auto _ : state) {
    anatome::TextLayout layout = anatome::layoutText(text, font, 640.0f);
    benchmark::DoNotOptimize(layout.lines.data());
    lines = layout.lines.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_TextLayout2000)->Unit(benchmark::kMicrosecond);
