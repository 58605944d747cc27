// A scene file loaded once for a whole test suite: for large scenes (the generated content)
// whose tests only read it or change it in ways the next test does not mind. Each test
// starts by checking that the load left nothing in the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "support/fixture.h"

namespace anatome::test {

// `Suite` derives from SharedSceneTest<Suite> and names its file in `static
// std::filesystem::path sceneFile()`.
template <class Suite>
class SharedSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = std::make_unique<Runtime>();
    registerAllComponentsForTests(*runtime_);
    runtime_->setDeterministicLoads(true);
    loaded_ = runtime_->loadSceneFile(Suite::sceneFile());
    if (loaded_) runtime_->scene()->initialisePending();
  }
  static void TearDownTestSuite() { runtime_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(loaded_) << "could not load " << Suite::sceneFile();
    ASSERT_TRUE(runtime_->log().lines().empty()) << runtime_->log().lines().front();
  }

  static Scene& scene() { return *runtime_->scene(); }
  // The object of that name, active or not.
  static GameObject& object(const std::string& name) {
    GameObject* o = scene().findAny(name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return *o;
  }

  static inline std::unique_ptr<Runtime> runtime_;
  static inline bool loaded_ = false;
};

}  // namespace anatome::test
