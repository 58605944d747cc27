/*
 * Drives an Animator through bool parameters and clip names, and checks the object and component
 * fields it changes. Scenes are built as JSON text, loaded into the fixture's runtime and stepped
 * with frames(), whose default step is a sixtieth of a second; values are then read back from the
 * objects. Expected values follow from the number of frames run since the last setBool or play.
 * Problems in scene data are checked through the runtime's log. The keyframe test needs no scene,
 * as it calls sampleKeyframes directly.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/fixture.h"

namespace anatome::test {
namespace {

// Stand-ins with the scene names and fields of the interface's components: the Animator
// reaches them only by type name and reflected field.
class FakeRect : public Component {
 public:
  // The name a scene gives as the component's type. With this component on the object, the
  // property "position" drives anchoredPosition; without it, the object's own position.
  static constexpr const char* kTypeName = "RectTransform";
  Vec2 anchoredPosition{0.0f};
  // The string passed to the visitor is the field's name in scene JSON, so both must match.
  void describe(FieldVisitor& v) override { v.field("anchoredPosition", anchoredPosition); }
};

class FakeGroup : public Component {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  // Starts at 1, which the alpha case relies on, as its scene sets no fields for this component.
  float alpha = 1.0f;
  void describe(FieldVisitor& v) override { v.field("alpha", alpha); }
};

// Fixture with the component types that these scenes name. They are registered in the constructor,
// ahead of any load(), because a scene refers to its components by type name.
class Animators : public RuntimeFixture {
 protected:
  Animators() {
    registerAnimatorComponents(runtime.types());
    runtime.types().add<FakeRect>();
    runtime.types().add<FakeGroup>();
  }
  // Looks the component up afresh on each call, so it follows the scene loaded last. The object
  // must have an Animator, since the pointer is dereferenced unchecked.
  Animator& animator(const std::string& name) { return *object(name).getComponent<Animator>(); }
  // Counts lines, not occurrences: a line that holds the fragment twice still adds 1. Tests use it
  // to show that a problem is logged once and not on every frame.
  int logCount(const std::string& fragment) {
    int n = 0;
    for (const std::string& line : runtime.log().lines())
      n += line.find(fragment) != std::string::npos;
    return n;
  }
};

// Compares four components, so shorter values are padded with zeros on both sides. The tolerance
// of 0.001 absorbs rounding summed over the frames.
void expectNear(Vec4 actual, Vec4 expected, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-3f) << what << " [" << i << "]";
}

// One transition there (SlideOut true) and one back (SlideOut false), on one object.
struct TransitionCase {
  const char* name;
  // Either empty or ending in a comma, because transitionScene puts the Animator's JSON straight
  // after it.
  const char* components;  // the object's other components, as scene JSON
  const char* property;
  // JSON array text. It may hold fewer numbers than the property has components, as in the case
  // that moves x and y and leaves z.
  const char* to;
  const char* back;
  std::function<Vec4(GameObject&)> read;
  // Expected values at 0, 0.25 and 0.5 s of the 0.5 s transition; the way back must end at start
  // again.
  Vec4 start, half, end;
};

std::string transitionScene(const TransitionCase& c) {
  // Shared opening of both transitions. It leaves "fields" open, so each use appends its own keys
  // and closes two braces; the second adds "when": false to answer to the parameter turning false.
  const std::string transition =
      R"({"type": "AnimatorTransition", "fields": {"parameter": "SlideOut", "duration": 0.5, )";
  return std::string(R"({"objects": [{"id": "p", "name": "Panel", "position": [1, 2, 3],
      "components": [)") +
         c.components + R"({"type": "Animator"}, )" + transition + R"("property": ")" + c.property +
         R"(", "to": )" + c.to + "}}, " + transition + R"("when": false, "property": ")" +
         c.property + R"(", "to": )" + c.back + "}}]}]}";
}

Vec4 rect(GameObject& o) { return Vec4(o.getComponent<FakeRect>()->anchoredPosition, 0, 0); }

TEST_F(Animators, TransitionsReachTheirTargetAndGoBack) {
  // Each half value is the midpoint of start and end: x from 0 to -300 gives -150, and a turn from
  // 0 to 90 degrees gives 45. The position case without a rect starts at the panel's (1, 2, 3),
  // and z stays 3 because its targets have two numbers.
  const TransitionCase cases[] = {
      {"rect position",
       R"({"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}},)",
       "position",
       "[-300, 40]",
       "[0, 0]",
       rect,
       {0, 0, 0, 0},
       {-150, 20, 0, 0},
       {-300, 40, 0, 0}},
      {"position without a rect, x and y only",
       "",
       "position",
       "[5, 6]",
       "[1, 2]",
       [](GameObject& o) { return Vec4(o.localPosition(), 0); },
       {1, 2, 3, 0},
       {3, 4, 3, 0},
       {5, 6, 3, 0}},
      {"canvas group alpha",
       R"({"type": "CanvasGroup"},)",
       "alpha",
       "[0]",
       "[1]",
       [](GameObject& o) { return Vec4(o.getComponent<FakeGroup>()->alpha, 0, 0, 0); },
       {1, 0, 0, 0},
       {0.5f, 0, 0, 0},
       {0, 0, 0, 0}},
      {"scale",
       "",
       "localScale",
       "[3, 3, 3]",
       "[1, 1, 1]",
       [](GameObject& o) { return Vec4(o.localScale(), 0); },
       {1, 1, 1, 0},
       {2, 2, 2, 0},
       {3, 3, 3, 0}},
      {"rotation",
       "",
       "localEulerAngles",
       "[0, 90, 0]",
       "[0, 0, 0]",
       [](GameObject& o) { return Vec4(o.localEulerAngles(), 0); },
       {0, 0, 0, 0},
       {0, 45, 0, 0},
       {0, 90, 0, 0}},
      {"any component's field",
       R"({"type": "Stepper", "fields": {"speed": 1}},)",
       "Stepper.speed",
       "[5]",
       "[1]",
       [](GameObject& o) { return Vec4(o.getComponent<Stepper>()->speed, 0, 0, 0); },
       {1, 0, 0, 0},
       {3, 0, 0, 0},
       {5, 0, 0, 0}},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads a scene of its own, so the panel has to be fetched after this call.
    load(transitionScene(c));
    GameObject& panel = object("Panel");
    frames(1);
    animator("Panel").setBool("SlideOut", true);
    // No frame has run since setBool, so the value must not have jumped.
    expectNear(c.read(panel), c.start, "at the start");
    frames(15);  // 0.25 s of 0.5
    expectNear(c.read(panel), c.half, "halfway");
    EXPECT_TRUE(animator("Panel").animating());
    // This makes 31 frames, one more than the 30 that 0.5 s takes, so rounding in the summed frame
    // times cannot leave the transition unfinished.
    frames(16);
    expectNear(c.read(panel), c.end, "at the end");
    EXPECT_FALSE(animator("Panel").animating());
    // The second transition now runs from the end value back to the start, again with one frame to
    // spare.
    animator("Panel").setBool("SlideOut", false);
    frames(31);
    expectNear(c.read(panel), c.start, "back");
  }
}

TEST_F(Animators, SwitchingBackMidwayStartsFromWhereTheObjectIs) {
  load(R"({"objects": [{"id": "p", "name": "Panel", "components": [{"type": "Animator"},
    {"type": "AnimatorTransition", "fields": {"parameter": "back", "property": "localPosition",
     "to": [100, 0, 0], "duration": 0.5}},
    {"type": "AnimatorTransition", "fields": {"parameter": "back", "when": false,
     "property": "localPosition", "to": [0, 0, 0], "duration": 0.5}}]}]})");
  frames(1);
  // The arguments are generic values in the order of setBool's parameters, name first.
  const Value on[] = {Value("back"), Value(true)};
  invokeOperation(animator("Panel"), "setBool", on);  // as a button binding calls it
  frames(15);
  EXPECT_NEAR(object("Panel").localPosition().x, 50.0f, 1e-3f);
  // The way back takes its whole 0.5 s from the current 50, so after 0.25 s x is 25. Had it begun
  // at the first target, 100, x would be 50 here.
  animator("Panel").setBool("back", false);
  frames(15);
  EXPECT_NEAR(object("Panel").localPosition().x, 25.0f, 1e-3f);
  // Had this call restarted the transition from 25, the next 15 frames would end at 12.5 instead
  // of 0.
  animator("Panel").setBool("back", false);  // no change: nothing restarts
  frames(15);
  EXPECT_NEAR(object("Panel").localPosition().x, 0.0f, 1e-3f);
  EXPECT_FALSE(animator("Panel").getBool("back"));
}

TEST_F(Animators, SwitchesTheObjectActiveAtOnceOrWhenTheDurationEnds) {
  load(R"({"objects": [{"id": "m", "name": "Menu", "active": false, "components": [
    {"type": "Animator"},
    {"type": "AnimatorTransition", "fields": {"parameter": "seetstop", "property": "active",
     "to": [1]}},
    {"type": "AnimatorTransition", "fields": {"parameter": "seetstop", "when": false,
     "property": "active", "to": [0], "duration": 0.5}}]}]})");
  GameObject& menu = object("Menu");
  frames(1);
  // This transition sets no duration and must take effect inside the call.
  animator("Menu").setBool("seetstop", true);  // the Animator's own object is asleep: no tick
  EXPECT_TRUE(menu.activeSelf());
  animator("Menu").setBool("seetstop", false);
  // 29 frames are about 0.483 s, just short of the 0.5 s duration; the 3 frames after the check
  // bring it to about 0.533 s.
  frames(29);
  EXPECT_TRUE(menu.activeSelf());
  frames(3);
  EXPECT_FALSE(menu.activeSelf());
}

TEST_F(Animators, UnknownParametersAreFalseAndReportedOnce) {
  load(R"({"objects": [{"id": "a", "name": "A", "components": [
    {"type": "Animator", "fields": {"parameters": ["change"], "trueParameters": ["change"]}}]}]})");
  frames(1);
  Animator& a = animator("A");
  // Listed in trueParameters, so it is true without any setBool.
  EXPECT_TRUE(a.getBool("change"));
  EXPECT_FALSE(a.getBool("nope"));
  EXPECT_FALSE(a.getBool("nope"));
  // Setting an unknown parameter does not create it: the next read is still false.
  a.setBool("nope", true);
  EXPECT_FALSE(a.getBool("nope"));
  // Three reads and one write used the unknown name, and together they leave a single line.
  EXPECT_EQ(logCount("Animator on \"A\": no parameter \"nope\""), 1);
  a.setBool("change", false);
  EXPECT_FALSE(a.getBool("change"));
}

TEST_F(Animators, BadDataIsReportedWithTheObjectAndNeverCrashes) {
  struct Case {
    const char* component;
    const char* message;
  };
  // Each component has something wrong with it, and the message must say what. Counts in the
  // messages follow from the data: one track with 2 keys of 3 numbers needs 6 values, so 5 are
  // reported.
  const Case cases[] = {
      {R"({"type": "AnimatorTransition", "fields": {"parameter": "change", "property": "wobble",
          "to": [1]}})",
       "transition change=true of \"wobble\": unknown property"},
      {R"({"type": "AnimatorTransition", "fields": {"parameter": "change", "property": "alpha",
          "to": [1]}})",
       "\"Bad\" has no CanvasGroup"},
      {R"({"type": "AnimatorTransition", "fields": {"parameter": "change",
          "property": "Stepper.needed", "to": [1]}})",
       "Stepper has no number field \"needed\""},
      {R"({"type": "AnimatorTransition", "fields": {"parameter": "change", "property": "position",
          "to": [1, 2, 3, 4]}})",
       "\"to\" has 4 numbers, expected 1 to 3"},
      {R"({"type": "AnimatorTransition", "fields": {"parameter": "change",
          "property": "localEulerAngles", "to": [90]}})",
       "\"to\" has 1 numbers, expected 3"},
      {R"({"type": "AnimatorClip", "fields": {"name": "c", "parameter": "change", "times": [0, 1],
          "objects": ["bad"], "properties": ["localPosition"], "values": [0, 0, 0, 1, 1]}})",
       "clip \"c\": \"values\" has 5 numbers, expected 6 (1 tracks x 2 keys x 3)"},
      {R"({"type": "AnimatorClip", "fields": {"name": "c", "parameter": "change", "times": [1, 0],
          "objects": ["bad"], "properties": ["localPosition"], "values": [0, 0, 0, 1, 1, 1]}})",
       "clip \"c\": \"times\" must rise from key to key"},
      {R"({"type": "AnimatorClip", "fields": {"name": "c", "parameter": "change", "times": [0],
          "objects": ["bad"], "properties": ["colour"], "values": [0, 0, 0]}})",
       "track 0: cannot animate \"colour\""},
      {R"({"type": "AnimatorClip", "fields": {"name": "c", "parameter": "change",
          "gltf": "../x.gltf"}})",
       "\"../x.gltf\" lies outside the scene's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Lines of the previous case would otherwise be counted again.
    runtime.log().clear();
    load(
        std::string(R"({"objects": [{"id": "bad", "name": "Bad", "components": [{"type": "Stepper"},
      {"type": "Animator"}, )") +
        c.component + "]}]}");
    frames(1);
    // Switching the parameter and running 40 frames gives the same problem many chances to be
    // logged again; the count must still be 1.
    animator("Bad").setBool("change", true);
    frames(40);
    // Equal counts mean that the Animator logged nothing about this object apart from the expected
    // message.
    EXPECT_EQ(logCount("Animator on \"Bad\": "), logCount(c.message)) << "other problems";
    EXPECT_EQ(logCount(c.message), 1);
  }
}

// A child moved and turned by a scene clip: x then y over two seconds, a quarter turn a second.
std::string clipScene(bool loop) {
  // Values run track by track, then key by key, three numbers each: 2 tracks x 3 keys x 3 = 18.
  // The first nine take the arm to x = 10 at 1 s and y = 10 at 2 s, the last nine turn it about y.
  // The clip sits on the body and names its target by id.
  return std::string(R"({"objects": [
    {"id": "body", "name": "Body", "components": [{"type": "Animator"},
      {"type": "AnimatorClip", "fields": {"name": "beat", "parameter": "change", "loop": )") +
         (loop ? "true" : "false") + R"(,
       "times": [0, 1, 2], "objects": ["arm", "arm"],
       "properties": ["localPosition", "localEulerAngles"],
       "values": [0, 0, 0, 10, 0, 0, 10, 10, 0,   0, 0, 0, 0, 90, 0, 0, 180, 0]}}]},
    {"id": "arm", "name": "Arm", "parent": "body"}]})";
}

TEST_F(Animators, ClipsSampleTheirKeysAndLoopOrHoldTheEnd) {
  struct Case {
    bool loop;
    Vec3 positionAfter2_5, eulerAfter2_5;
    const char* stateAfter2_5;
  };
  // At 2.5 s the 2 s clip is over. Played once, it holds its last key; looping, it is 0.5 s into
  // the second round, halfway to the second key.
  const Case cases[] = {{false, {10, 10, 0}, {0, 180, 0}, ""},
                        {true, {5, 0, 0}, {0, 45, 0}, "beat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    load(clipScene(c.loop));
    GameObject& arm = object("Arm");
    // Steps of 0.25 s add up exactly in binary, so the samples fall on the intended times.
    frames(1, 0.25);
    animator("Body").setBool("change", true);
    // The state names the clip as soon as setBool returns, before any frame has run.
    EXPECT_EQ(animator("Body").state, "beat");
    frames(2, 0.25);
    expectNear(Vec4(arm.localPosition(), 0), {5, 0, 0, 0}, "position at 0.5 s");
    expectNear(Vec4(arm.localEulerAngles(), 0), {0, 45, 0, 0}, "rotation at 0.5 s");
    frames(4, 0.25);
    // 1.5 s lies between the second and third keys, so x has reached 10 while y is halfway.
    expectNear(Vec4(arm.localPosition(), 0), {10, 5, 0, 0}, "position at 1.5 s");
    expectNear(Vec4(arm.localEulerAngles(), 0), {0, 135, 0, 0}, "rotation at 1.5 s");
    frames(4, 0.25);
    expectNear(Vec4(arm.localPosition(), 0), Vec4(c.positionAfter2_5, 0), "position at 2.5 s");
    expectNear(Vec4(arm.localEulerAngles(), 0), Vec4(c.eulerAfter2_5, 0), "rotation at 2.5 s");
    EXPECT_EQ(animator("Body").state, c.stateAfter2_5);
  }
}

TEST_F(Animators, ClipsStartByNameOrFromTheSceneAndStopWithTheirParameter) {
  std::string scene = clipScene(true);
  // Replaces the bare Animator entry, which is 20 characters long, with one whose state names the
  // clip to start with. Search text and length must follow clipScene if that entry changes.
  scene.replace(scene.find(R"({"type": "Animator"})"), 20,
                R"({"type": "Animator", "fields": {"state": "beat"}})");
  load(scene);
  GameObject& arm = object("Arm");
  frames(3, 0.25);  // playing from the first frame: 0.75 s in
  EXPECT_NEAR(arm.localPosition().x, 7.5f, 1e-3f);
  // The clip was already playing, yet its time starts again: one frame gives 2.5, where running on
  // to 1 s would give 10.
  animator("Body").setBool("change", true);  // restarts from the start
  frames(1, 0.25);
  EXPECT_NEAR(arm.localPosition().x, 2.5f, 1e-3f);
  // Turning the parameter off stops the clip where it is, so x keeps 2.5 through four more frames
  // and nothing is put back.
  animator("Body").setBool("change", false);
  frames(4, 0.25);
  EXPECT_NEAR(arm.localPosition().x, 2.5f, 1e-3f);
  EXPECT_EQ(animator("Body").state, "");
  // A clip can play without its parameter: "change" is still false here. It starts from the
  // beginning, so 0.5 s gives x = 5.
  animator("Body").play("beat");
  frames(2, 0.25);
  EXPECT_NEAR(arm.localPosition().x, 5.0f, 1e-3f);
  // An unknown name ends the clip that was playing and is logged.
  animator("Body").play("missing");
  EXPECT_EQ(animator("Body").state, "");
  EXPECT_TRUE(logHas("Animator on \"Body\": no clip \"missing\""));
}

// Component order x, y, z, w, the one the rotation keys use.
Vec4 quatVec(Quat q) { return {q.x, q.y, q.z, q.w}; }

TEST(Keyframes, SampleByInterpolation) {
  using K = Keyframes;
  const Quat quarter = eulerToQuat({0, 90, 0});
  struct Case {
    const char* name;
    Keyframes keys;
    float time;
    Vec4 expected;
  };
  // Times outside the keys clamp to the first or last value. The spline stores in-tangent, value
  // and out-tangent for each key; halfway, the Hermite weights give 0.5 x 4 for the later value
  // plus 0.125 x 6 for the out-tangent, which is 2.75.
  const Case cases[] = {
      {"linear, between",
       {K::Kind::Position, K::Interpolation::Linear, {0, 2}, {{0, 0, 0, 0}, {4, 0, 0, 0}}},
       0.5f,
       {1, 0, 0, 0}},
      {"linear, before the first key",
       {K::Kind::Position, K::Interpolation::Linear, {1, 2}, {{3, 0, 0, 0}, {4, 0, 0, 0}}},
       0.0f,
       {3, 0, 0, 0}},
      {"linear, after the last key",
       {K::Kind::Position, K::Interpolation::Linear, {0, 2}, {{0, 0, 0, 0}, {4, 0, 0, 0}}},
       9.0f,
       {4, 0, 0, 0}},
      {"step holds the earlier key",
       {K::Kind::Scale, K::Interpolation::Step, {0, 2}, {{1, 1, 1, 0}, {4, 4, 4, 0}}},
       1.99f,
       {1, 1, 1, 0}},
      {"step at the later key",
       {K::Kind::Scale, K::Interpolation::Step, {0, 2}, {{1, 1, 1, 0}, {4, 4, 4, 0}}},
       2.0f,
       {4, 4, 4, 0}},
      // Tangents are per second: out-tangent 3 over a 2 s interval weighs 6.
      {"cubic spline",
       {K::Kind::Position,
        K::Interpolation::CubicSpline,
        {0, 2},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}}},
       1.0f,
       {2.75f, 0, 0, 0}},
      {"rotation, halfway",
       {K::Kind::Rotation,
        K::Interpolation::Linear,
        {0, 1},
        {quatVec(kIdentity), quatVec(quarter)}},
       0.5f,
       quatVec(eulerToQuat({0, 45, 0}))},
      // -q is the same turn as q: the short way stays at 45 degrees, not 225.
      {"rotation, the short way",
       {K::Kind::Rotation,
        K::Interpolation::Linear,
        {0, 1},
        {quatVec(kIdentity), -quatVec(quarter)}},
       0.5f,
       quatVec(eulerToQuat({0, 45, 0}))},
  };
  for (const Case& c : cases) {
    Vec4 v = sampleKeyframes(c.keys, c.time);
    // A quaternion and its negation are the same rotation, so the sign is aligned with the
    // expected one before the components are compared.
    if (c.keys.kind == K::Kind::Rotation && glm::dot(v, c.expected) < 0) v = -v;
    expectNear(v, c.expected, c.name);
  }
}

// One node "Arm" moving from (0, 0, 0) to (2, 4, 0) over a second; buffers inline.
constexpr const char* kWaveGltf = R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 32,
    "uri": "data:application/octet-stream;base64,AAAAAAAAgD8AAAAAAAAAAAAAAAAAAABAAACAQAAAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 8},
                  {"buffer": 0, "byteOffset": 8, "byteLength": 24}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR",
                 "min": [0], "max": [1]},
                {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC3"}],
  "nodes": [{"name": "Arm"}], "scenes": [{"nodes": [0]}], "scene": 0,
  "animations": [{"name": "wave",
                  "samplers": [{"input": 0, "output": 1, "interpolation": "LINEAR"}],
                  "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]})";

TEST_F(Animators, ClipsPlayGltfNodeAnimationsOnObjectsOfTheSameName) {
  load(R"({"objects": [
    {"id": "body", "name": "Body", "components": [{"type": "Animator"},
      {"type": "AnimatorClip", "fields": {"parameter": "change", "gltf": "wave.gltf",
                                          "animation": "wave"}}]},
    {"id": "arm", "name": "Arm", "parent": "body"}]})");
  // Written after load() because the folder is taken from the loaded scene, so the clip must not
  // need its file any earlier. The temporary stream closes, and so flushes, at the end of the
  // statement.
  std::ofstream(scene().file().parent_path() / "wave.gltf") << kWaveGltf;
  frames(1, 0.25);
  animator("Body").setBool("change", true);
  frames(2, 0.25);
  // 0.5 s into a clip of 1 s gives half of (2, 4, 0). The channel finds its object through the
  // node name "Arm".
  expectNear(Vec4(object("Arm").localPosition(), 0), {1, 2, 0, 0}, "halfway");
  // Runs on to 1.5 s, past the end; the clip sets no loop field and keeps its last key.
  frames(4, 0.25);
  expectNear(Vec4(object("Arm").localPosition(), 0), {2, 4, 0, 0}, "at the end");
  EXPECT_EQ(animator("Body").state, "");
  EXPECT_FALSE(logHas("Animator on"));
}

}  // namespace
}  // namespace anatome::test
