// anatome_content_builder OUT_DIR DATA_DIR [GENERATOR...]
// Builds every generated asset: the body (the contributors below, in order, add their parts
// to the shared, male and female models) and the standalone generators. Deterministic: the
// same inputs give byte-identical files.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "body/body.h"
#include "body/body_data.h"
#include "brain/brain.h"
#include "core/generator.h"
#include "detail/detail_models.h"
#include "figure/figure.h"
#include "scene/anatomy_game.h"
#include "scene/search_list.h"

namespace anatome::content {
namespace {

// Body contributors, in the order their parts are listed. The systems without a function
// are given wholly as data, in <name>.json.
constexpr BodyContributorEntry kBodyContributors[] = {
    {"skin"},
    {"skeleton", addSkeleton},
    {"muscles"},
    {"nervous"},
    {"brain", addBrain},
    {"circulatory"},
    {"respiratory"},
    {"digestive"},
    {"urinary"},
    {"reproductive"},
    {"eyes"},
};

bool buildBody(const BuildContext& context, std::string& error) {
  BodyModels body = makeBodyModels();
  for (const auto& contributor : kBodyContributors) {
    if (contributor.run != nullptr)
      contributor.run(body, context);
    else
      addPartsFromData(body, context.dataDir / (std::string(contributor.name) + ".json"));
  }
  return writeBodyModels(body, context, error) && writeAnatomyGame(body, context, error) &&
         writeSearchList(body, context, error);
}

// Standalone generators; each writes its own files.
constexpr GeneratorEntry kGenerators[] = {
    {"body", buildBody},
    {"brain_regions", buildBrainRegions},
    {"teeth", buildTeeth},
    {"cavity", buildCavity},
    {"vertebra", buildVertebrae},
    {"figure", buildFigure},
};

}  // namespace
}  // namespace anatome::content

int main(int argc, char** argv) {
  using namespace anatome::content;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR DATA_DIR [GENERATOR...]\n", argv[0]);
    return 2;
  }
  BuildContext context{argv[1], argv[2]};
  std::error_code ec;
  std::filesystem::create_directories(context.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "content builder: cannot create %s: %s\n",
                 context.outDir.string().c_str(), ec.message().c_str());
    return 1;
  }
  std::set<std::string> wanted(argv + 3, argv + argc);
  std::mutex outputLock;
  std::vector<std::future<bool>> jobs;
  for (const auto& generator : kGenerators) {
    if (!wanted.empty() && !wanted.count(generator.name)) continue;
    jobs.push_back(std::async(std::launch::async, [&context, &outputLock, generator] {
      std::string error;
      bool ok = false;
      try {
        ok = generator.run(context, error);
      } catch (const std::exception& e) {
        error = e.what();
      }
      std::lock_guard lock(outputLock);
      if (ok)
        std::printf("content builder: %s done\n", generator.name);
      else
        std::fprintf(stderr, "content builder: %s failed: %s\n", generator.name, error.c_str());
      return ok;
    }));
  }
  bool allOk = true;
  for (auto& job : jobs) allOk = job.get() && allOk;
  return allOk ? 0 : 1;
}
