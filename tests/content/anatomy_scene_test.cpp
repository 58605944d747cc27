// The core of the default anatomy scene (scenes/anatomy.json with the generated content):
// it loads without a scene problem, the objects other components look up by name carry
// their components, the selection list holds every part, the model turns by itself until
// touched, and selecting the heart fills the information panel and styles the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "platform/camera.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "scenes/anatomy.json";
const std::string kBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

class AnatomyScene : public RuntimeFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(kScene));
    loadLog = runtime.log().lines();
    run(R"([{"frames": 2}])");
  }

  void run(const std::string& steps) {
    const std::string failed = ScriptRunner(runtime, 1.0 / 60.0, tempFolder("anatomy-scene"))
                                   .run(nlohmann::json::parse(steps));
    ASSERT_EQ(failed, "");
  }

  GameObject& any(const std::string& name) {
    GameObject* o = scene().findAny(name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return *o;
  }
  kmain& game() { return *object("Game").getComponent<kmain>(); }
  Text& textOf(const std::string& name) { return *any(name).getComponent<Text>(); }

  std::vector<std::string> loadLog;  // what loading the scene wrote
};

TEST_F(AnatomyScene, LoadsWithoutProblemsAndEveryLookedUpObjectHasItsComponents) {
  for (const std::string& line : loadLog) ADD_FAILURE() << line;
  for (const std::string& line : runtime.log().lines())
    if (line.find("Scene error") != std::string::npos) ADD_FAILURE() << line;

  struct Expected {
    const char* name;
    std::vector<const char*> components;
  };
  const Expected table[] = {
      {"Game", {"kmain", "mainscript"}},
      {"CameraSystem", {"SmoothOrbitCam", "touchman"}},
      {"Main Camera", {"Camera"}},
      {"transform_skeletontarget", {}},
      {"G_isolet", {"SmoothOrbitViewchanger12"}},
      {"Canvas", {"Canvas", "Animation_scr", "TTSDemoSceneManager", "tts_forscroll"}},
      {"TopBar", {"RectTransform"}},
      {"sidemenu_list", {"RectTransform"}},
      {"SideMenuInOut", {"Animator", "viewpanhide"}},
      {"popup menu", {"Animator"}},
      {"infopananimation", {"conhide", "Animator", "CanvasGroup"}},
      {"Img_info", {"conhide", "Image"}},
      {"Img_Views", {"viewpanhide", "Image"}},
      {"Objectname", {"Text"}},
      {"Parentname", {"Text"}},
      {"Content", {"Text", "textsisefixinfo"}},
      {"Audioicon", {"Image"}},
      {"audio_obj", {"Image", "audio"}},
      {"whiteLabel", {}},
      {"Img_Audio", {"rotatechk"}},
      {"titalText", {"Text"}},
      {"Textinfo", {"Text"}},
      {"infotext", {"Text"}},
      {"BRAIN_FBX", {}},
      {"GameObject", {}},
      {"LeftArm", {"knowobjects"}},
      {"Heart", {"knowobjects"}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    GameObject* o = scene().findAny(e.name);
    ASSERT_NE(o, nullptr);
    for (const char* type : e.components) EXPECT_NE(o->getComponent(type), nullptr) << type;
  }
  // Existence-only look-ups that must fail at start, or the panels refuse to open.
  EXPECT_EQ(scene().find("whiteLabel"), nullptr);
  // The single-selection scheme's Escape handler would quit past the exit panel.
  EXPECT_FALSE(any("Game").getComponent("mainscript")->enabled());
  // Each command caption is the Text on the button the selection controller styles.
  for (const char* caption : {"X-ray", "X-ray Others", "Hide", "Hide Others", "Isolate"})
    EXPECT_NE(any(caption).getComponent("Button"), nullptr) << caption;
}

TEST_F(AnatomyScene, TheSelectionListHoldsEveryPartOnceAndTheGroupsAreMembersOfIt) {
  std::set<const GameObject*> parts;
  for (Component* c : scene().componentsOf(typeInfoOf<knowobjects>()))
    parts.insert(&c->gameObject());
  const std::vector<GameObject*>& brain = game().Brain;
  const std::set<const GameObject*> listed(brain.begin(), brain.end());
  EXPECT_EQ(listed.size(), brain.size()) << "a part is listed twice";
  EXPECT_EQ(listed, parts);
  for (const auto* group : {&game().Group1, &game().Group2}) {
    EXPECT_FALSE(group->empty());
    for (GameObject* member : *group) EXPECT_TRUE(listed.count(member)) << member->name();
  }
  for (GameObject* member : game().Group1)
    for (GameObject* other : game().Group2) EXPECT_NE(member, other);
}

// The body faces the viewer at start as a person does: its right side on the viewer's
// left, the heart right of the middle and the liver left of it.
// Every row of the side menu shows without scrolling on a wide screen (two columns) and
// keeps one column on a portrait phone; no two rows overlap in either.
TEST_F(AnatomyScene, TheSideMenuRowsFitItsViewOnAWideScreenAndNeverOverlap) {
  GameObject& list = object("sidemenu_list");
  std::vector<RectTransform*> rows;
  for (GameObject* o : scene().objects())
    if (o->parent() == &list) rows.push_back(o->getComponent<RectTransform>());
  ASSERT_GE(rows.size(), 11u);
  const RectTransform& view = *object("SideMenuScroll").getComponent<RectTransform>();
  for (const Vec2 screen : {Vec2(720, 1280), Vec2(1280, 720)}) {
    SCOPED_TRACE(screen.x > screen.y ? "wide" : "portrait");
    runtime.setScreenSize(screen);
    const ScreenRect shown = view.rect();
    std::set<float> columns;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ScreenRect r = rows[i]->rect();
      columns.insert(std::round(r.min.x - shown.min.x));
      if (screen.x > screen.y) {
        EXPECT_GE(r.min.y + 0.5f, shown.min.y) << rows[i]->gameObject().name() << " is cut off";
      }
      for (size_t j = 0; j < i; ++j) {
        const ScreenRect o = rows[j]->rect().intersect(r);
        EXPECT_FALSE(o.width() > 1.0f && o.height() > 1.0f)
            << rows[i]->gameObject().name() << " overlaps " << rows[j]->gameObject().name();
      }
    }
    EXPECT_EQ(columns.size(), screen.x > screen.y ? 2u : 1u);
  }
}

TEST_F(AnatomyScene, TheBodyFacesTheViewerWithItsRightSideOnTheViewersLeft) {
  const Camera& camera = *object("Main Camera").getComponent<Camera>();
  const auto screenX = [&](const std::string& name) {
    return camera.worldToScreenPoint(any(name).worldBounds().center()).x;
  };
  EXPECT_LT(screenX("Right Humerus"), screenX("Left Humerus"));
  EXPECT_LT(screenX("Liver"), screenX("Heart"));
  EXPECT_LT(screenX("Right Kidney"), screenX("Left Kidney"));
}

// The scene's scale suits the orbit camera's pinch range: the start view and the views of
// organs lie inside it, so a pinch zooms in steadily from the whole body and, after a part's
// view, goes on from there instead of jumping to the edge of the range.
TEST_F(AnatomyScene, TheStartViewAndOrgansViewsLieInsideThePinchRange) {
  const auto& orbit = *object("CameraSystem").getComponent<SmoothOrbitCam>();
  const Camera& camera = *object("Main Camera").getComponent<Camera>();
  const auto inRange = [&](float size) {
    return size >= orbit.zoomOutMin && size <= orbit.zoomOutMax;
  };
  EXPECT_TRUE(inRange(camera.orthographicSize)) << camera.orthographicSize;
  for (const char* organ : {"Heart", "Liver", "Stomach", "Left Kidney", "Left Lung"}) {
    const auto* view = any(organ).getComponent<SmoothOrbitViewchanger>();
    ASSERT_TRUE(view) << organ;
    EXPECT_TRUE(inRange(view->CamDistance)) << organ << ": " << view->CamDistance;
  }
  // Fingers 100 px apart spread by 20 px a frame for ten frames: in by 0.4 a frame.
  const float start = camera.orthographicSize;
  run(R"([{"touch": "began", "finger": 0, "x": 310, "y": 800},
          {"touch": "began", "finger": 1, "x": 410, "y": 800}, {"frames": 1}])");
  for (int i = 1; i <= 10; ++i)
    run(fmt::format(R"([{{"touch": "moved", "finger": 0, "x": {}, "y": 800}},
                        {{"touch": "moved", "finger": 1, "x": {}, "y": 800}}, {{"frames": 1}}])",
                    310 - 10 * i, 410 + 10 * i));
  EXPECT_NEAR(camera.orthographicSize, start - 4.0f, 1e-3f);
}

TEST_F(AnatomyScene, TheModelTurnsByItselfPastAFullCircleUntilTheFirstTouch) {
  auto& orbit = *object("CameraSystem").getComponent<SmoothOrbitCam>();
  const auto yaw = [this] { return object("CameraSystem").eulerAngles().y; };
  EXPECT_TRUE(orbit.enableAutomaticOrbiting);
  // Unlimited yaw: the turn does not stop at a full circle.
  run(R"([{"wait": 30}])");
  const float turned = yaw();
  run(R"([{"frames": 30}])");
  EXPECT_NE(yaw(), turned);

  // The first touch ends it; the view then comes to rest.
  run(R"([{"touch": "began", "x": 40, "y": 700}, {"frames": 1},
          {"touch": "ended", "x": 40, "y": 700}, {"wait": 6}])");
  EXPECT_FALSE(orbit.enableAutomaticOrbiting);
  const float rest = yaw();
  run(R"([{"frames": 30}])");
  EXPECT_NEAR(yaw(), rest, 0.01f);
}

TEST_F(AnatomyScene, SelectingTheHeartFillsTheInformationPanelAndTheCommandsShowTheirState) {
  GameObject& heart = object("Heart");
  const auto& record = *heart.getComponent<knowobjects>();
  run(R"([{"call": "Heart", "component": "knowobjects", "op": "backclick"}, {"frames": 2}])");

  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_EQ(textOf("Objectname").text, "Heart");
  EXPECT_EQ(textOf("Content").text, record.objectinfo.at(0));
  EXPECT_EQ(textOf("Parentname").text, record.parentobject->name());
  ASSERT_NE(heart.renderer()->material(), nullptr);
  EXPECT_TRUE(heart.renderer()->hasInstance());
  EXPECT_EQ(heart.renderer()->material()->id, "body_select");
  // The information button shows with a selection; the description box fits its text.
  EXPECT_TRUE(any("Img_info").activeInHierarchy());
  EXPECT_GT(any("Content").getComponent<RectTransform>()->sizeDelta.y, 60.0f);

  // X-ray Others through its button: the caption takes the applied look.
  run(R"([{"click": "X-ray Others"}, {"frames": 1}])");
  const Text& caption = textOf("X-ray Others");
  EXPECT_EQ(caption.font, kBold);
  EXPECT_EQ(caption.drawColor(), Color(0.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(object("Liver").getComponent<knowobjects>()->knmaterial, kCodeXray);
  EXPECT_EQ(record.knmaterial, kCodeNormal);
}

}  // namespace
}  // namespace anatome::test
