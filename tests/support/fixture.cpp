/*
 * Sets up a runtime for each test, with the test components registered and a journal that Recorder
 * components write to. Tests hand scene text to load, which builds it and makes it current, then
 * step it with frames and look at objects and the log. The journal is reached through one static
 * pointer, so one fixture at a time can record.
 */
#include "support/fixture.h"

#include <algorithm>

#include "app/component_registry.h"
#include "platform/scene_file.h"

namespace anatome::test {

std::vector<std::string>* Recorder::journal = nullptr;

void registerAllComponentsForTests(Runtime& runtime) {
  registerAllComponents(runtime.types());
  runtime.types().add<Recorder>();
  runtime.types().add<Stepper>();
}

RuntimeFixture::RuntimeFixture() {
  registerAllComponentsForTests(runtime);
  runtime.setDeterministicLoads(true);
  Recorder::journal = &journal;
}

// Must happen here: `journal` is declared after `runtime` and so is destroyed first. Hooks that
// run while the runtime is torn down then find null and write nothing.
RuntimeFixture::~RuntimeFixture() { Recorder::journal = nullptr; }

Scene& RuntimeFixture::load(const std::string& json, bool allowProblems) {
  auto doc = readSceneText(json, tempFolder("scene") / "test.json");
  std::vector<std::string> problems;
  auto built = buildScene(*doc, runtime, problems);
  if (!allowProblems) {
    // Reported without stopping, so all problems are listed and the scene still becomes current.
    for (const auto& p : problems) ADD_FAILURE() << p;
  }
  runtime.setScene(std::move(built));
  return *runtime.scene();
}

std::vector<std::string> RuntimeFixture::problemsOf(const std::string& json) {
  auto doc = readSceneText(json, "fixture/test.json");
  std::vector<std::string> problems;
  buildScene(*doc, runtime, problems);
  return problems;
}

void RuntimeFixture::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) runtime.frame(dt);
}

GameObject& RuntimeFixture::object(const std::string& name) {
  GameObject* o = runtime.scene()->findAny(name);
  if (o == nullptr) throw std::runtime_error("no object " + name);
  return *o;
}

bool RuntimeFixture::logHas(const std::string& fragment) const {
  const auto& lines = const_cast<Runtime&>(runtime).log().lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

std::filesystem::path tempFolder(const std::string& name) {
  // Null outside a running test, such as in suite set-up, hence the fallback name.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "anatome";
  // Parameterised tests have slashes in their names, which would otherwise become nested folders.
  std::replace(test.begin(), test.end(), '/', '_');
  const auto folder = std::filesystem::temp_directory_path() / "anatome-tests" / test / name;
  // A second call with the same name in one test deletes what the first one stored.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path sharedData() {
  const auto data = std::filesystem::path(ANATOME_SOURCE_DIR).parent_path() / "shared" / "data";
  return std::filesystem::exists(data) ? data : std::filesystem::path();
}

}  // namespace anatome::test
