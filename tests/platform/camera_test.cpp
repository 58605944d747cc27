/*
 * Checks how a Camera converts between screen, viewport and world space, along with its rays,
 * matrices, choice of main camera and handling of unusable fields. Scenes are given as JSON text,
 * and results are compared either with values worked out by hand or with another of the camera's
 * own methods. Screen points hold pixels in x and y, counted from the lower left corner, and in z
 * the distance along the camera's forward axis. The setups in kKinds are shared by the round trip,
 * ray and matrix tests, so a new entry is covered by all three.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/field_json.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public RuntimeFixture {
 protected:
  CameraTest() {
    registerPhysicsComponents(runtime.types());
    // 4:3 and wider than high, the shape under which wideCentre has an effect.
    runtime.setScreenSize({800.0f, 600.0f});
  }

  // A scene with one camera object "Cam" placed by `placement` (JSON object keys).
  Camera& camera(const std::string& fields,
                 const std::string& placement = R"("position": [0, 0, 0])") {
    // Loads a new scene on each call, so the tests are done with one camera before they ask for
    // the next.
    load(R"({"objects": [{"id": "c", "name": "Cam", )" + placement +
         R"(, "components": [{"type": "Camera", "fields": )" + fields + "}]}]}");
    frames(1);
    return *object("Cam").getComponent<Camera>();
  }
};

// One camera setup: JSON for the component's fields and for the object's placement, with a label
// for failure traces.
struct Kind {
  const char* what;
  const char* fields;
  const char* placement;
};

// Mixes both projections with plain and turned placements and an axis off centre, so that an error
// hidden by symmetry or by an identity transform shows up.
const Kind kKinds[] = {
    {"perspective", R"({})", R"("position": [0, 0, 0])"},
    {"perspective, narrow, placed and turned", R"({"fieldOfView": 30, "nearClipPlane": 0.05})",
     R"("position": [1, -2, 3], "euler": [20, 30, 10])"},
    {"orthographic", R"({"orthographic": true, "orthographicSize": 3})",
     R"("position": [0, 0, -5])"},
    {"orthographic, placed and turned", R"({"orthographic": true, "orthographicSize": 0.5})",
     R"("position": [4, 5, 6], "euler": [-35, 200, 0])"},
    {"orthographic, axis left of centre",
     R"({"orthographic": true, "orthographicSize": 2, "wideCentre": 0.3})",
     R"("position": [1, 2, -5], "euler": [10, 20, 0])"},
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  // Two opposite corners, an arbitrary pixel and the centre, each at another depth, because z must
  // survive the trip as well as x and y.
  const Vec3 screenPoints[] = {
      {0.0f, 0.0f, 1.0f}, {800.0f, 600.0f, 10.0f}, {123.0f, 456.0f, 7.5f}, {400.0f, 300.0f, 0.5f}};
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    Camera& cam = camera(k.fields, k.placement);
    for (const Vec3& p : screenPoints) {
      const Vec3 world = cam.screenToWorldPoint(p);
      // Tolerances depend on the unit: pixels here, world units and fractions of the viewport
      // further down.
      expectNear(cam.worldToScreenPoint(world), p, 2e-3f);
      // z is the distance along the forward axis.
      EXPECT_NEAR(glm::dot(world - cam.gameObject().position(), cam.gameObject().forward()), p.z,
                  1e-4f);
      const Vec3 viewport = cam.screenToViewportPoint(p);
      expectNear(cam.viewportToScreenPoint(viewport), p, 1e-3f);
      expectNear(cam.viewportToWorldPoint(viewport), world, 1e-4f);
      expectNear(cam.worldToViewportPoint(world), viewport, 1e-5f);
    }
  }
}

TEST_F(CameraTest, ScreenEdgesLieWhereTheProjectionPutsThem) {
  // Tangent of half the vertical angle, about 0.577: at depth 10 the top edge lies 5.77 above the
  // axis.
  const float halfFov = std::tan(glm::radians(30.0f));  // default 60 degrees, vertical
  Camera& perspective = camera("{}");
  EXPECT_NEAR(perspective.aspect(), 800.0f / 600.0f, 1e-6f);
  expectNear(perspective.screenToWorldPoint({400.0f, 300.0f, 10.0f}), {0.0f, 0.0f, 10.0f}, 1e-5f);
  expectNear(perspective.screenToWorldPoint({400.0f, 600.0f, 10.0f}),
             {0.0f, 10.0f * halfFov, 10.0f}, 1e-4f);
  // The horizontal extent is the vertical one times the aspect: 2 x 0.577 x 4/3 is about 1.54.
  expectNear(perspective.screenToWorldPoint({800.0f, 300.0f, 2.0f}),
             {2.0f * halfFov * 800.0f / 600.0f, 0.0f, 2.0f}, 1e-4f);
  // Pixel (0, 0) is the lower left corner, hence the two negative signs.
  expectNear(perspective.screenToWorldPoint({0.0f, 0.0f, 1.0f}),
             {-halfFov * 800.0f / 600.0f, -halfFov, 1.0f}, 1e-4f);
  // A point behind the camera has a negative depth.
  EXPECT_NEAR(perspective.worldToScreenPoint({0.0f, 0.0f, -4.0f}).z, -4.0f, 1e-5f);

  Camera& ortho =
      camera(R"({"orthographic": true, "orthographicSize": 2})", R"("position": [0, 0, -5])");
  // orthographicSize is half the visible height, so the top edge is at y = 2 and the left one at x
  // = -2.67 whatever the depth. World z is the depth minus 5, as the camera stands at z = -5.
  for (float z : {0.5f, 5.0f, 50.0f}) {
    expectNear(ortho.screenToWorldPoint({400.0f, 600.0f, z}), {0.0f, 2.0f, z - 5.0f}, 1e-4f);
    expectNear(ortho.screenToWorldPoint({0.0f, 300.0f, z}),
               {-2.0f * 800.0f / 600.0f, 0.0f, z - 5.0f}, 1e-4f);
  }
}

// On a wide screen an orthographic camera shows its axis at `wideCentre` of the width; an
// upright screen centres it whatever the field says.
TEST_F(CameraTest, AWideScreenShowsTheAxisWhereWideCentreSays) {
  const char* fields = R"({"orthographic": true, "orthographicSize": 2, "wideCentre": 0.25})";
  Camera& wide = camera(fields, R"("position": [0, 0, -5])");
  // 0.25 of 800 pixels puts the axis at x = 200. The view is 2 x 2 x 4/3 = 5.33 units wide, so 4
  // units lie to the right of the axis.
  expectNear(wide.worldToScreenPoint({0.0f, 0.0f, 0.0f}), {200.0f, 300.0f, 5.0f}, 1e-3f);
  // The view still spans the same width: the right edge is 3/4 of it from the axis.
  expectNear(wide.screenToWorldPoint({800.0f, 300.0f, 5.0f}),
             {0.75f * 2.0f * 2.0f * 800.0f / 600.0f, 0.0f, 0.0f}, 1e-4f);
  // Now higher than wide: the same field has no effect and the axis returns to the middle, 300 of
  // 600.
  runtime.setScreenSize({600.0f, 800.0f});
  Camera& upright = camera(fields, R"("position": [0, 0, -5])");
  expectNear(upright.worldToScreenPoint({0.0f, 0.0f, 0.0f}), {300.0f, 400.0f, 5.0f}, 1e-3f);
}

TEST_F(CameraTest, RaysLeaveTheNearPlaneThroughTheScreenPoint) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    Camera& cam = camera(k.fields, k.placement);
    const GameObject& o = cam.gameObject();
    // Off centre in both directions, so that the slant of perspective rays counts.
    const Vec2 pixel(640.0f, 120.0f);
    const Ray ray = cam.screenPointToRay(pixel);
    // The ray starts on the near plane, not at the camera's position.
    expectNear(ray.origin, cam.screenToWorldPoint(Vec3(pixel, cam.nearClip())), 1e-4f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Every point seen at this pixel lies on the ray.
    const Vec3 far = cam.screenToWorldPoint(Vec3(pixel, 40.0f));
    // The direction has length 1, so the dot product is the distance to the far point, and the ray
    // must reach that point at this distance.
    const float along = glm::dot(far - ray.origin, ray.direction);
    expectNear(ray.point(along), far, 1e-3f);
    // Orthographic rays run parallel to the axis; perspective rays spread from the camera's
    // position.
    if (cam.orthographic)
      expectNear(ray.direction, o.forward(), 1e-5f);
    else
      expectNear(ray.direction, glm::normalize(far - o.position()), 1e-5f);
    // This holds for the kind with its axis off centre too, because orthographic rays share one
    // direction.
    expectNear(cam.screenPointToRay({400.0f, 300.0f}).direction, o.forward(), 1e-5f);
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  // Given in camera space with z forward and moved to world space in the loop, so they lie in
  // front of each camera wherever it stands.
  const Vec3 worldPoints[] = {{0.3f, -0.2f, 4.0f}, {2.0f, 1.0f, 9.0f}, {-1.0f, 3.0f, 20.0f}};
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    Camera& cam = camera(k.fields, k.placement);
    // The matrix on the right applies first: world to camera, then projection.
    const Mat4 viewProjection = cam.projectionMatrix() * cam.worldToCameraMatrix();
    expectNear(
        Vec3(cam.worldToCameraMatrix() * cam.cameraToWorldMatrix() * Vec4(1.0f, 2.0f, 3.0f, 1.0f)),
        {1.0f, 2.0f, 3.0f}, 1e-4f);
    for (const Vec3& local : worldPoints) {
      const Vec3 world(cam.cameraToWorldMatrix() * Vec4(local, 1.0f));
      const Vec4 clip = viewProjection * Vec4(world, 1.0f);
      // Dividing by w gives -1 to 1 across the screen; halving and adding 0.5 makes this a
      // fraction of its size, so 0 becomes pixel 400 of 800.
      const Vec2 screen = (Vec2(clip) / clip.w * 0.5f + 0.5f) * cam.pixelSize();
      const Vec3 expected = cam.worldToScreenPoint(world);
      EXPECT_NEAR(screen.x, expected.x, 1e-2f);
      EXPECT_NEAR(screen.y, expected.y, 1e-2f);
      // The z of a screen point is the plain distance along the axis, not the clip depth.
      EXPECT_NEAR(expected.z, local.z, 1e-4f);
    }
    // Depth runs from -1 at the near plane to 1 at the far one.
    const Vec3 forward = cam.gameObject().forward(), at = cam.gameObject().position();
    const Vec4 nearClip = viewProjection * Vec4(at + forward * cam.nearClip(), 1.0f);
    const Vec4 farClip = viewProjection * Vec4(at + forward * cam.farClip(), 1.0f);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-3f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
  }
}

TEST_F(CameraTest, MainCameraIsTheMarkedOneElseTheFirstEnabled) {
  struct Case {
    const char* what;
    const char* objects;
    const char* expected;  // object name, "" for none
  };
  // A mark is ignored on a camera that is disabled or under an inactive parent, and the search
  // then falls back to file order. In the inactive parent case B comes before A, so taking the
  // first camera regardless of its state would give B.
  const Case cases[] = {
      {"marked wins over earlier", R"(
        {"id": "a", "name": "A", "components": [{"type": "Camera"}]},
        {"id": "b", "name": "B", "components": [{"type": "Camera", "fields": {"isMain": true}}]})",
       "B"},
      {"marked but disabled", R"(
        {"id": "a", "name": "A", "components": [{"type": "Camera"}]},
        {"id": "b", "name": "B",
         "components": [{"type": "Camera", "enabled": false, "fields": {"isMain": true}}]})",
       "A"},
      {"marked but under an inactive parent", R"(
        {"id": "p", "name": "P", "active": false},
        {"id": "b", "name": "B", "parent": "p",
         "components": [{"type": "Camera", "fields": {"isMain": true}}]},
        {"id": "a", "name": "A", "components": [{"type": "Camera"}]})",
       "A"},
      {"none marked", R"(
        {"id": "a", "name": "A", "components": [{"type": "Camera"}]},
        {"id": "b", "name": "B", "components": [{"type": "Camera"}]})",
       "A"},
      {"no camera", R"({"id": "a", "name": "A"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene& s = load(std::string(R"({"objects": [)") + c.objects + "]}");
    // Null when the scene has no camera, hence the check before the name is read.
    Camera* main = Camera::main(s);
    EXPECT_EQ(main ? main->gameObject().name() : "", c.expected);
  }
}

TEST_F(CameraTest, FieldsLoadFromTheSceneFileAndAppearInTheDump) {
  Camera& cam = camera(R"({"orthographic": true, "fieldOfView": 45, "orthographicSize": 2.5,
    "nearClipPlane": 0.1, "farClipPlane": 50, "backgroundColor": [0.1, 0.2, 0.3, 1],
    "depth": 2, "isMain": true})");
  EXPECT_TRUE(cam.orthographic);
  // Compared exactly: the JSON numbers must arrive as the same floats that the literals give.
  EXPECT_EQ(cam.fieldOfView, 45.0f);
  EXPECT_EQ(cam.orthographicSize, 2.5f);
  EXPECT_EQ(cam.nearClipPlane, 0.1f);
  EXPECT_EQ(cam.farClipPlane, 50.0f);
  EXPECT_EQ(cam.backgroundColor, Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(cam.depth, 2.0f);
  EXPECT_TRUE(cam.isMain);
  JsonFieldWriter writer;
  // The writer is one more field visitor, so a field that describe() leaves out is absent from the
  // result.
  cam.describe(writer);
  for (const char* field : {"orthographic", "fieldOfView", "orthographicSize", "nearClipPlane",
                            "farClipPlane", "backgroundColor", "depth", "isMain"})
    EXPECT_TRUE(writer.result.contains(field)) << field;
}

TEST_F(CameraTest, UnusableFieldsAreReportedAndReplaced) {
  // Three unusable values at once; each must be reported, so one problem must not hide the next.
  Camera& cam = camera(R"({"fieldOfView": 0, "nearClipPlane": -1, "farClipPlane": -2})",
                       R"("position": [0, 0, 0])");
  EXPECT_TRUE(
      logHas("Camera on \"Cam\": fieldOfView must lie between 0 and 180 degrees (it is 0); "
             "60 is used"));
  EXPECT_TRUE(logHas("Camera on \"Cam\": nearClipPlane must be above 0 in perspective (it is -1)"));
  EXPECT_TRUE(logHas("Camera on \"Cam\": farClipPlane must lie beyond the near plane (it is -2)"));
  // With the replacements in use the conversions still invert each other, although a field of view
  // of 0 has no usable projection.
  const Vec3 p = cam.screenToWorldPoint({100.0f, 200.0f, 3.0f});
  expectNear(cam.worldToScreenPoint(p), {100.0f, 200.0f, 3.0f}, 1e-3f);
  Camera& ortho = camera(R"({"orthographic": true, "orthographicSize": 0})");
  EXPECT_TRUE(logHas("orthographicSize must be a number other than 0 (it is 0); 5 is used"));
  // Taken as given, a size of 0 would leave a view without height to divide by.
  EXPECT_TRUE(std::isfinite(ortho.screenToWorldPoint({1.0f, 2.0f, 3.0f}).x));
  // A zero-sized screen does not divide by zero.
  runtime.setScreenSize({0.0f, 0.0f});
  EXPECT_TRUE(std::isfinite(ortho.worldToScreenPoint({0.0f, 0.0f, 5.0f}).x));
}

}  // namespace
}  // namespace anatome::test
