/*
 * Feeds JSON scene files, good and bad, to the scene loader and checks the objects that come out,
 * the problems reported and the way a running scene is replaced. In the include tests,
 * readSceneDocument merges a file with its fragments, then buildScene turns the document into a
 * scene, working with the same list of problems. The reload and asynchronous tests step frames by
 * hand, because the swap to another scene happens inside a frame. Tests that change the content
 * folder, which is set outside any fixture, put the old value back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene_file.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

using SceneFiles = RuntimeFixture;

// One faulty scene and the text its report must contain. Both pointers refer to string literals,
// so the arrays of cases own nothing. Since message is matched as a substring, the wording around
// it may change without breaking a case.
struct BadCase {
  const char* json;
  const char* message;  // a part of the problem reported
};

TEST_F(SceneFiles, EveryProblemNamesTheFileTheObjectAndTheField) {
  // Indices in the messages count from 0, so an id repeated by the second object is reported for
  // object 1. Where a name is given it follows the id in brackets, as in object "a" (A). The speed
  // 1e999 is beyond the range of a double, and the report expected is a JSON error rather than one
  // about the field.
  const BadCase cases[] = {
      {R"({"objects": 3})", "\"objects\" must be an array"},
      {R"({"objects": [{"name": "NoId"}]})", "object 0: needs a non-empty text \"id\""},
      {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "object 1: the id \"a\" is used twice"},
      {R"({"objects": [{"id": "a", "name": "A", "parent": "zz"}]})",
       "object \"a\" (A): parent: no object with id \"zz\""},
      {R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})", "makes a cycle"},
      {R"({"objects": [{"id": "a", "position": [1, 2]}]})", "\"position\" must be an array of 3 numbers"},
      {R"({"objects": [{"id": "a", "active": "yes"}]})", "\"active\" must be true or false"},
      {R"({"objects": [{"id": "a", "colour": 1}]})", "unknown key \"colour\""},
      {R"({"objects": [{"id": "a", "mesh": {"primitive": "torus"}}]})", "unknown primitive \"torus\""},
      {R"({"objects": [{"id": "a", "mesh": {"gltf": "../outside.gltf", "node": "x"}}]})",
       "asset \"../outside.gltf\" lies outside the scene's folder"},
      {R"({"objects": [{"id": "a", "mesh": {"gltf": "/etc/passwd", "node": "x"}}]})",
       "lies outside the scene's folder"},
      {R"({"objects": [{"id": "a", "renderer": {"material": "nope"}}]})",
       "renderer: no material with id \"nope\""},
      {R"({"objects": [{"id": "a", "collider": {"shape": "cone"}}]})", "\"shape\" must be mesh, box"},
      {R"({"objects": [{"id": "a", "collider": {"shape": "mesh"}}]})", "needs the object's mesh"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
       "unknown component type \"Nope\""},
      {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Stepper", "fields": {"done": "x"}}]}]})",
       "object \"a\" (A): component Stepper: field \"done\": expected a 32-bit whole number"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"done": 1.5}}]}]})",
       "field \"done\": expected a 32-bit whole number"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"target": "q"}}]}]})",
       "field \"target\": no object with id \"q\""},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"list": ["a", 4]}}]}]})",
       "field \"list\": expected an object id"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"colour": [1]}}]}]})",
       "field \"colour\": expected an array of 3 or 4 numbers"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"speed": 1e999}}]}]})",
       "not valid JSON"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper", "fields": {"typo": 1}}]}]})",
       "field \"typo\": no such field"},
      {R"({"objects": [{"id": "a", "bindings": [{"event": "click", "target": "a", "component": "Stepper", "op": "run"}]}]})",
       "binding 0: the target \"a\" has no Stepper"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper"}],
           "bindings": [{"event": "click", "target": "a", "component": "Stepper", "op": "fly"}]}]})",
       "Stepper has no operation \"fly\""},
      {R"({"objects": [{"id": "a", "components": [{"type": "Stepper"}],
           "bindings": [{"event": "click", "target": "a", "component": "Stepper", "op": "add"}]}]})",
       "Stepper.add takes 1 argument(s), the binding gives 0"},
      {R"({"materials": [{"id": "m", "color": "red"}]})", "material 0 (m): \"color\" has the wrong type"},
      {R"({"materials": [{"id": "m", "texture": "../../x.png"}]})", "lies outside the scene's folder"},
      {R"([1, 2])", "the top level must be a JSON object"},
      {R"({"objects": [)", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::vector<std::string> problems = problemsOf(c.json);
    // A fatal check, because problems.front() below needs at least one entry. It ends the whole
    // test, so the cases after a silent one are not run.
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const auto& p : problems) {
      found = found || p.find(c.message) != std::string::npos;
      // With position 0, rfind can match only at the very start, which makes this a prefix test.
      // It covers each problem of the case, not just the one that matches.
      EXPECT_EQ(p.rfind("fixture/test.json: ", 0), 0u) << p;
    }
    EXPECT_TRUE(found) << "got: " << problems.front();
  }
}

TEST_F(SceneFiles, AGoodSceneLoadsWithReferencesResolved) {
  // The game object comes first and names heart, which is defined after it, as well as itself. The
  // ids in component fields can therefore be resolved only once the later objects are known.
  Scene& s = load(R"({"name": "demo",
    "materials": [{"id": "bone", "name": "Bone", "color": [1, 0.9, 0.8]}],
    "objects": [
      {"id": "game", "name": "Game", "components": [{"type": "Stepper", "enabled": false,
        "fields": {"target": "heart", "list": ["heart", "game"], "speed": 2.5, "colour": [0, 150, 255, 255]}}]},
      {"id": "heart", "name": "Heart", "position": [0, 1, 0], "mesh": {"primitive": "sphere", "radius": 0.2},
       "renderer": {"material": "bone"}, "collider": {"shape": "mesh", "enabled": false}}]})");
  EXPECT_EQ(s.name(), "demo");
  const Stepper& st = *s.findById("game")->getComponent<Stepper>();
  EXPECT_FALSE(st.enabled());
  EXPECT_EQ(st.target, s.findById("heart"));
  EXPECT_EQ(st.list, (std::vector<GameObject*>{s.findById("heart"), s.findById("game")}));
  EXPECT_FLOAT_EQ(st.speed, 2.5f);
  EXPECT_EQ(st.colour, Vec4(0, 150, 255, 255));  // kept as written; clamped only when drawn
  const GameObject& heart = *s.findById("heart");
  EXPECT_EQ(heart.renderer()->material()->name, "Bone");
  EXPECT_FALSE(heart.collider()->enabled);
  // The bounds are in the mesh's own space: a sphere of radius 0.2 reaches y = 0.2, though the
  // object itself stands at y = 1.
  EXPECT_NEAR(heart.mesh()->bounds.max.y, 0.2f, 1e-5f);
}

TEST_F(SceneFiles, ReloadReturnsEveryComponentToItsStartState) {
  const auto folder = tempFolder("reload");
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before it is loaded. Later tests that write files this way rely on it too.
  std::ofstream(folder / "s.json") << R"({"objects": [{"id": "g", "name": "Game",
      "components": [{"type": "Stepper"}, {"type": "Recorder"}]}]})";
  ASSERT_TRUE(runtime.loadSceneFile(folder / "s.json"));
  frames(1);
  object("Game").getComponent<Stepper>()->done = 7;
  runtime.reloadScene();
  EXPECT_EQ(object("Game").getComponent<Stepper>()->done, 7);  // at the next frame's load phase
  // Entries from the first run go, so the front of the journal belongs to the reloaded scene and
  // shows that initialise ran again.
  journal.clear();
  frames(1);
  EXPECT_EQ(object("Game").getComponent<Stepper>()->done, 0);
  EXPECT_EQ(journal.front(), "r:initialise");
}

TEST_F(SceneFiles, AsyncLoadReportsProgressThenDone) {
  const auto folder = tempFolder("async");
  std::ofstream(folder / "first.json") << R"({"objects": [{"id": "a", "name": "A"}]})";
  std::ofstream(folder / "second.json") << R"({"objects": [{"id": "b", "name": "B"}]})";
  runtime.setSceneFolder(folder);
  ASSERT_TRUE(runtime.loadSceneFile(folder / "first.json"));
  auto load = runtime.loadSceneAsync("second");
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  // The load takes two frames. After the first, progress stands at 0.9 while A is still live; the
  // second swaps the scenes, so A goes and B appears in the same step.
  frames(1);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->done());
  EXPECT_NE(scene().find("A"), nullptr);
  frames(1);
  EXPECT_TRUE(load->done());
  EXPECT_EQ(scene().find("A"), nullptr);
  EXPECT_NE(scene().find("B"), nullptr);

  auto missing = runtime.loadSceneAsync("absent");
  // Three frames are one more than the successful load needed. A failed load reports failed() and
  // leaves done() false, so code that waits for a load has to test both.
  frames(3);
  EXPECT_TRUE(missing->failed());
  EXPECT_FALSE(missing->done());
  EXPECT_TRUE(logHas("cannot open the scene file"));
  EXPECT_NE(scene().find("B"), nullptr);  // the current scene stays
}

TEST_F(SceneFiles, AsyncLoadOnAWorkerThreadGetsThereToo) {
  const auto folder = tempFolder("thread");
  std::ofstream(folder / "next.json") << R"({"objects": [{"id": "n", "name": "Next"}]})";
  runtime.setDeterministicLoads(false);
  runtime.setSceneFolder(folder);
  // This call has to come before the local variable load below, whose name hides the fixture's
  // method from there on.
  load(R"({"objects": []})");
  auto load = runtime.loadSceneAsync("next");
  // With a worker thread the number of frames is not fixed, so the test polls. The 1 ms pause
  // gives the worker time, and the limit of 2000 rounds keeps a stuck load from hanging the test.
  for (int i = 0; i < 2000 && !load->done(); ++i) {
    frames(1);
    // Progress may reach 1 only together with done(); until the swap it stays at or below 0.9.
    EXPECT_LE(load->progress(), load->done() ? 1.0f : 0.9f);
    if (!load->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(load->done());
  EXPECT_NE(scene().find("Next"), nullptr);
}

// An empty path is the refusal. The files named in the accepted cases are not created here, so a
// path is resolved without the file having to exist.
TEST(AssetPaths, StayInsideTheSceneFolder) {
  const auto folder = tempFolder("assets");
  std::filesystem::create_directories(folder / "meshes");
  EXPECT_EQ(resolveAssetPath(folder, "meshes/body.gltf"), folder / "meshes/body.gltf");
  // Going up is allowed while the result stays inside: this path goes down one level and up one.
  // The refused meshes/../../body.gltf goes up two and ends above the folder.
  EXPECT_EQ(resolveAssetPath(folder, "meshes/../body.gltf"), folder / "body.gltf");
  EXPECT_TRUE(resolveAssetPath(folder, "../body.gltf").empty());
  EXPECT_TRUE(resolveAssetPath(folder, "meshes/../../body.gltf").empty());
  EXPECT_TRUE(resolveAssetPath(folder, "/etc/passwd").empty());
  EXPECT_TRUE(resolveAssetPath(folder, "").empty());
  // As text, link/passwd stays in the folder, and only following the link shows that it leads out.
  // Comparing path text alone would let it through.
  std::filesystem::create_directory_symlink("/etc", folder / "link");
  EXPECT_TRUE(resolveAssetPath(folder, "link/passwd").empty());
}

// A one-triangle glTF named "Tri", with its buffer embedded.
constexpr const char* kTriangleGltf = R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "nodes": [{"name": "Tri", "mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Scenes place generated content by including fragments; "content:" paths point into the
// content folder, and the included file's own asset paths stay relative to it.
class SceneIncludes : public RuntimeFixture {
 protected:
  // The old content folder is saved before it is replaced. Each glTF file sits beside the JSON
  // that names it, so "tri.gltf" in parts/arm.json means parts/tri.gltf. The heart's parent, body,
  // is defined in the file that includes it, so parents have to be resolved after merging.
  void SetUp() override {
    root = tempFolder("includes");
    content = tempFolder("includes-content");
    previousContent = contentDirectory();
    setContentDirectory(content);
    writeText(root / "parts/tri.gltf", kTriangleGltf);
    writeText(content / "body.gltf", kTriangleGltf);
    writeText(root / "parts/arm.json", R"({"materials": [{"id": "skin", "color": [1, 0.8, 0.7]}],
      "objects": [{"id": "arm", "name": "Arm", "mesh": {"gltf": "tri.gltf", "node": "Tri"},
                   "renderer": {"material": "skin"}}]})");
    writeText(content / "body.json", R"({"include": "sub/organs.json",
      "objects": [{"id": "body", "name": "Body", "mesh": {"gltf": "body.gltf", "node": "Tri"}}]})");
    writeText(content / "sub/organs.json", R"({"objects": [{"id": "heart", "name": "Heart", "parent": "body"}]})");
  }
  void TearDown() override { setContentDirectory(previousContent); }

  // Gives the problems from both stages, reading and building. Each call overwrites scene.json,
  // while the fragments beside it stay, and the built scene is ignored.
  std::vector<std::string> problemsFor(const std::string& scene) {
    writeText(root / "scene.json", scene);
    auto doc = readSceneDocument(root / "scene.json");
    std::vector<std::string> problems = doc->problems;
    if (doc->readable) buildScene(*doc, runtime, problems);
    return problems;
  }

  std::filesystem::path root, content, previousContent;
};

TEST_F(SceneIncludes, FragmentsMergeWithTheirAssetsAndTheContentFolder) {
  writeText(root / "scene.json", R"({"include": ["parts/arm.json", "content:body.json"],
    "objects": [{"id": "game", "name": "Game", "parent": "body"}]})");
  auto doc = readSceneDocument(root / "scene.json");
  ASSERT_TRUE(doc->readable);
  std::vector<std::string> problems = doc->problems;
  auto scene = buildScene(*doc, runtime, problems);
  ASSERT_TRUE(scene);
  // The streamed front() is evaluated only if the check fails, and then the list has an entry.
  EXPECT_TRUE(problems.empty()) << problems.front();
  const GameObject* arm = scene->findById("arm");
  ASSERT_TRUE(arm && arm->mesh());
  EXPECT_NEAR(arm->mesh()->bounds.max.x, 1.0f, 1e-6f);
  EXPECT_EQ(arm->renderer()->material()->id, "skin");
  ASSERT_TRUE(scene->findById("body") && scene->findById("body")->mesh());
  // Nested include inside the content folder, and the including file's own objects.
  EXPECT_EQ(scene->findById("heart")->parent(), scene->findById("body"));
  EXPECT_EQ(scene->findById("game")->parent(), scene->findById("body"));
}

// menu.json only extends game, which is defined in the file that includes it, so extensions have
// to be applied after merging. Its field also names arm from a third file. One component from
// scene.json and one from menu.json make two, and both may be of the same type.
TEST_F(SceneIncludes, AFragmentExtendsAnObjectOfAnotherFile) {
  writeText(root / "menu.json", R"({"objects": [{"extends": "game",
    "components": [{"type": "childActive", "fields": {"Childgameobject": ["arm"]}}]}]})");
  writeText(root / "scene.json", R"({"include": ["parts/arm.json", "menu.json"],
    "objects": [{"id": "game", "name": "Game", "components": [{"type": "childActive"}]}]})");
  auto doc = readSceneDocument(root / "scene.json");
  std::vector<std::string> problems = doc->problems;
  auto scene = buildScene(*doc, runtime, problems);
  ASSERT_TRUE(scene);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The object keeps its own component and gains the fragment's, after it.
  EXPECT_EQ(scene->findById("game")->components().size(), 2u);

  // An extension listed after its object, in the same file, reaches it as well.
  writeText(root / "after.json", R"({"objects": [
    {"id": "menu", "name": "Menu", "components": [{"type": "childActive"}]},
    {"extends": "menu", "components": [{"type": "childActive"}]}]})");
  auto after = readSceneDocument(root / "after.json");
  std::vector<std::string> afterProblems = after->problems;
  auto afterScene = buildScene(*after, runtime, afterProblems);
  ASSERT_TRUE(afterScene);
  EXPECT_TRUE(afterProblems.empty()) << afterProblems.front();
  EXPECT_EQ(afterScene->findById("menu")->components().size(), 2u);
}

TEST_F(SceneIncludes, BadIncludesAreReportedAndTheRestLoads) {
  // The cycle is closed through a second file: scene.json includes loop.json, that includes
  // loop2.json, and that includes loop.json again.
  writeText(root / "loop.json", R"({"include": "loop2.json"})");
  writeText(root / "loop2.json", R"({"include": "loop.json"})");
  writeText(root / "broken.json", R"({"objects": [)");
  writeText(root / "list.json", R"([1])");
  writeText(content / "escape.json", R"({"objects": [{"id": "x", "mesh": {"gltf": "../../outside.gltf", "node": "Tri"}}]})");
  const BadCase cases[] = {
      {R"({"include": "missing.json"})", "include \"missing.json\": cannot open"},
      {R"({"include": "../outside.json"})", "include \"../outside.json\": lies outside the scene's folder"},
      {R"({"include": "content:../x.json"})", "lies outside the scene's folder"},
      {R"({"include": "loop.json"})", "includes itself"},
      {R"({"include": "broken.json"})", "not valid JSON"},
      {R"({"include": "list.json"})", "the top level must be a JSON object"},
      {R"({"include": 5})", "\"include\" must be a path or a list of paths"},
      {R"({"include": "content:escape.json"})", "lies outside the scene's folder"},
      {R"({"objects": [{"extends": "nobody", "components": []}]})", "extends \"nobody\": no object has that id"},
      {R"({"objects": [{"id": "a"}, {"extends": "a", "components": 3}]})", "\"components\" must be an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto problems = problemsFor(c.json);
    bool found = false;
    for (const auto& p : problems) found = found || p.find(c.message) != std::string::npos;
    // No fatal check guards this list, so it may be empty when the message is built; the loop then
    // goes on to the next case.
    EXPECT_TRUE(found) << (problems.empty() ? "no problem reported" : problems.front());
  }
  // The same fragment reached twice merges once (no duplicate ids); the scene loads.
  writeText(root / "a.json", R"({"include": "parts/arm.json"})");
  EXPECT_TRUE(problemsFor(R"({"include": ["a.json", "parts/arm.json"]})").empty());
}

// The scene folder /nowhere plays no part once a path starts with "content:". No fatal checks are
// used, so the last line restores the old folder even when an expectation fails.
TEST(AssetPaths, ContentPathsStayInsideTheContentFolder) {
  const auto content = tempFolder("content-paths");
  std::filesystem::create_directories(content / "meshes");
  const auto previous = contentDirectory();
  setContentDirectory(content);
  EXPECT_EQ(resolveAssetPath("/nowhere", "content:meshes/body.glb"), content / "meshes/body.glb");
  EXPECT_TRUE(resolveAssetPath("/nowhere", "content:../body.glb").empty());
  EXPECT_TRUE(resolveAssetPath("/nowhere", "content:/etc/passwd").empty());
  setContentDirectory(previous);
}

}  // namespace
}  // namespace anatome::test
