// Test support for the camera components: a small rig scene ("CameraSystem" with the orbit
// camera, its child "Main Camera", the pivot "transform_skeletontarget") built as JSON so
// each test adds only the fields and objects it is about, and touch helpers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "camera/smooth_orbit_cam.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "support/fixture.h"

namespace anatome::test {

using nlohmann::json;

inline json sceneObject(const std::string& id, const std::string& name,
                        json extra = json::object()) {
  json o = {{"id", id}, {"name", name}};
  o.update(extra);
  return o;
}

inline void addObject(json& scene, json object) { scene["objects"].push_back(std::move(object)); }

inline json componentOf(const std::string& type, json fields = json::object()) {
  return {{"type", type}, {"fields", fields}};
}

class CameraFixture : public RuntimeFixture {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  // The rig pitched 20 and turned 30 degrees around a pivot at (0, 1, 0), an orthographic
  // main camera of size `size`; `orbitFields` are added to the orbit camera's fields.
  static json rigScene(json orbitFields = json::object(), float size = 5.0f) {
    json fields = {{"target", "pivot"}};
    fields.update(orbitFields);
    json objects = json::array();
    objects.push_back(sceneObject("pivot", "transform_skeletontarget", {{"position", {0, 1, 0}}}));
    objects.push_back(sceneObject(
        "rig", "CameraSystem",
        {{"euler", {20, 30, 0}}, {"components", {componentOf("SmoothOrbitCam", fields)}}}));
    objects.push_back(sceneObject(
        "cam", "Main Camera",
        {{"parent", "rig"},
         {"components",
          {componentOf("Camera",
                       {{"orthographic", true}, {"orthographicSize", size}, {"isMain", true}})}}}));
    return {{"objects", objects}};
  }

  // Loads the scene and runs its first frame, which initialises every component. Fingers
  // still down from an earlier scene are lifted first.
  void start(const json& scene) {
    if (runtime.scene() != nullptr && runtime.input().touchCount() > 0) {
      for (const Touch& t : runtime.input().touches())
        touch(TouchPhase::Ended, t.fingerId, t.position);
      frames(1);
    }
    load(scene.dump());
    frames(1);
  }

  GameObject& rig() { return object("CameraSystem"); }
  SmoothOrbitCam& orbit() { return *rig().getComponent<SmoothOrbitCam>(); }
  Camera& mainCamera() { return *object("Main Camera").getComponent<Camera>(); }

  void touch(TouchPhase phase, int finger, Vec2 at) {
    runtime.input().touchEvent(phase, finger, at);
  }
  // One finger down at `from`, then one frame per step moving by `step`; stays down.
  void dragOneFinger(Vec2 from, Vec2 step, int steps) {
    touch(TouchPhase::Began, 0, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      touch(TouchPhase::Moved, 0, from + step * static_cast<float>(i));
      frames(1);
    }
  }
  void lift(int finger, Vec2 at) {
    touch(TouchPhase::Ended, finger, at);
    frames(1);
  }
  // Two fingers down at `a` and `b` (one frame), then one frame moving them by `da`, `db`.
  void twoFingerStep(Vec2 a, Vec2 b, Vec2 da, Vec2 db) {
    touch(TouchPhase::Began, 0, a);
    touch(TouchPhase::Began, 1, b);
    frames(1);
    touch(TouchPhase::Moved, 0, a + da);
    touch(TouchPhase::Moved, 1, b + db);
    frames(1);
  }
};

}  // namespace anatome::test
