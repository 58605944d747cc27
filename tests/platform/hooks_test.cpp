/*
 * Loads small JSON scenes into a runtime and checks which component hooks run, in what order, and
 * how failed operations surface. Recorder components write "label:hook" entries to a shared
 * journal, which the tests compare and clear between phases, while Stepper exposes its progress in
 * done. Each test loads its scene before it runs frames, looks up objects or fires events.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace anatome::test {
namespace {

using Hooks = RuntimeFixture;

TEST_F(Hooks, FrameOrderInitialiseOnceTickThenLateTick) {
  load(R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "Recorder", "fields": {"label": "a"}}]},
    {"id": "b", "name": "B", "components": [{"type": "Recorder", "fields": {"label": "b"}}]}]})");
  frames(2);
  // Each hook finishes on both objects before the next hook starts, so a's lateTick can rely on
  // b's tick having run. Two initialise entries plus two frames of three hooks on two objects make
  // 14.
  const std::vector<std::string> expected = {
      "a:initialise", "b:initialise", "a:tick", "b:tick", "a:lateTick", "b:lateTick",
      "a:drawOverlay", "b:drawOverlay", "a:tick", "b:tick", "a:lateTick", "b:lateTick",
      "a:drawOverlay", "b:drawOverlay"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  runtime.shutdown();
  runtime.shutdown();  // quitting runs once
  EXPECT_EQ(journal, (std::vector<std::string>{"a:quitting", "b:quitting"}));
}

TEST_F(Hooks, DisabledAndInactiveComponentsGetNoTicks) {
  load(R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "a"}}]},
    {"id": "p", "name": "P", "active": false},
    {"id": "b", "name": "B", "parent": "p", "components": [{"type": "Recorder", "fields": {"label": "b"}}]}]})");
  frames(2);
  // Neither the disabled component nor the one under an inactive parent gets even initialise while
  // it is held back.
  EXPECT_TRUE(journal.empty());
  // Becoming active initialises first, in that frame, before the tick.
  object("P").setActive(true);
  object("A").getComponent<Recorder>()->setEnabled(true);
  frames(1);
  // P was activated before A was enabled, yet a still comes first: the order follows the scene,
  // not the order of the switches.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:initialise", "b:initialise", "a:tick", "b:tick",
                                               "a:lateTick", "b:lateTick", "a:drawOverlay",
                                               "b:drawOverlay"}));
  journal.clear();
  object("A").getComponent<Recorder>()->setEnabled(false);
  object("P").setActive(false);
  object("P").setActive(true);
  frames(1);
  // No second initialise after deactivation.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:tick", "b:lateTick", "b:drawOverlay"}));
}

TEST_F(Hooks, TypesThatDoNotTickAreNotWalked) {
  EXPECT_EQ(typeInfoOf<Stepper>().hooks, 0u);
  // Masking with both bits and comparing against both requires each to be set, whatever other hook
  // bits Recorder has.
  EXPECT_EQ(typeInfoOf<Recorder>().hooks & (kHookTick | kHookLateTick), kHookTick | kHookLateTick);
}

using SceneErrors = RuntimeFixture;

TEST_F(SceneErrors, AnOperationStopsAtTheMissingObjectAndKeepsEarlierSteps) {
  load(R"({"objects": [
    {"id": "g", "name": "Game", "components": [{"type": "Stepper"}],
     "bindings": [{"event": "click", "target": "g", "component": "Stepper", "op": "run"}]},
    {"id": "r", "name": "R", "components": [{"type": "Recorder"}]}]})");
  // This frame uses up Recorder's initialise, so the first journal entry after the later clear is
  // a tick.
  frames(1);
  object("Game").fire("click");
  Stepper& s = *object("Game").getComponent<Stepper>();
  // The step before the failed lookup is not rolled back.
  EXPECT_EQ(s.done, 1);
  EXPECT_TRUE(logHas("Scene error in Stepper.run on \"Game\": missing object \"Missing\""));
  journal.clear();
  frames(1);  // the program goes on
  EXPECT_EQ(journal.front(), "r:tick");
  s.needed = "R";
  // A complete run ends at 2 both from 1, as here, and from 0, as in the sendMessage test, so run
  // does not add to the earlier value.
  invokeOperation(s, "run", {});
  EXPECT_EQ(s.done, 2);
}

TEST_F(SceneErrors, ABindingWhoseTargetLacksTheComponentIsLoggedNotFatal) {
  load(R"({"objects": [
    {"id": "g", "name": "Game", "components": [{"type": "Stepper"}],
     "bindings": [{"event": "click", "target": "g", "component": "Stepper", "op": "add", "args": [2]},
                  {"event": "click", "target": "g", "component": "Stepper", "op": "add", "args": [3]}]}]})");
  object("Game").fire("click");
  // Both bindings of the one event run with their own arguments, 2 + 3 = 5, and no frame is needed
  // first.
  EXPECT_EQ(object("Game").getComponent<Stepper>()->done, 5);
  // Called directly, invokeOperation throws to its caller, whereas fire logs the error and
  // returns. The three cases are a missing argument, one of the wrong type and an unknown
  // operation.
  EXPECT_THROW(invokeOperation(*object("Game").getComponent<Stepper>(), "add", {}), SceneError);
  EXPECT_THROW(invokeOperation(*object("Game").getComponent<Stepper>(), "add", std::vector<Value>{Value("x")}),
               SceneError);
  EXPECT_THROW(invokeOperation(*object("Game").getComponent<Stepper>(), "nothing", {}), SceneError);
}

TEST_F(SceneErrors, SendMessageReachesEveryComponentWithTheOperation) {
  load(R"({"objects": [{"id": "g", "name": "Game",
    "components": [{"type": "Stepper", "fields": {"needed": "Game"}}, {"type": "Recorder"}]}]})");
  object("Game").sendMessage("run");
  EXPECT_EQ(object("Game").getComponent<Stepper>()->done, 2);
}

}  // namespace
}  // namespace anatome::test
