// Test support: a runtime with the platform's and the tests' component classes, scenes
// from JSON text, and stepping at a fixed time step.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/component_type.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome::test {

// Records the hooks it gets into a shared journal, "name:hook" per entry.
class Recorder : public Component {
 public:
  static constexpr const char* kTypeName = "Recorder";
  std::string label = "r";
  static std::vector<std::string>* journal;

  void initialise() override { note("initialise"); }
  void tick() override { note("tick"); }
  void lateTick() override { note("lateTick"); }
  void drawOverlay() override { note("drawOverlay"); }
  void quitting() override { note("quitting"); }
  void pointerPressed() override { note("pointerPressed"); }
  void describe(FieldVisitor& v) override { v.field("label", label); }

 private:
  void note(const char* hook) {
    if (journal) journal->push_back(label + ":" + hook);
  }
};

// An operation of three steps whose second needs an object named by `needed`.
class Stepper : public Component {
 public:
  static constexpr const char* kTypeName = "Stepper";
  int done = 0;
  std::string needed = "Missing";
  GameObject* target = nullptr;
  std::vector<GameObject*> list;
  float speed = 1.0f;
  Vec4 colour{0.0f};

  void describe(FieldVisitor& v) override {
    v.field("done", done);
    v.field("needed", needed);
    v.field("target", target);
    v.field("list", list);
    v.field("speed", speed);
    v.field("colour", colour);
  }
  static void describeOps(Ops<Stepper>& ops) {
    ops.add("run", &Stepper::run);
    ops.add("add", &Stepper::add);
    ops.add("setNeeded", &Stepper::setNeeded);
  }
  void setNeeded(std::string name) { needed = std::move(name); }
  void run() {
    done = 1;
    require(scene().find(needed), "object \"" + needed + "\"");
    done = 2;
  }
  void add(int n) { done += n; }
};

class RuntimeFixture : public ::testing::Test {
 protected:
  RuntimeFixture();
  ~RuntimeFixture() override;

  // Builds a scene from JSON text and makes it current; fails the test on problems
  // unless `allowProblems`.
  Scene& load(const std::string& json, bool allowProblems = false);
  std::vector<std::string> problemsOf(const std::string& json);
  void frames(int n, double dt = 1.0 / 60.0);
  Scene& scene() { return *runtime.scene(); }
  GameObject& object(const std::string& name);
  bool logHas(const std::string& fragment) const;

  Runtime runtime;
  std::vector<std::string> journal;
};

// Registers the platform's and the tests' component classes on `runtime`.
void registerAllComponentsForTests(Runtime& runtime);

// A fresh empty folder under the system's temporary folder.
std::filesystem::path tempFolder(const std::string& name);
// The shared test data folder beside the repository, or empty when absent.
std::filesystem::path sharedData();

}  // namespace anatome::test
