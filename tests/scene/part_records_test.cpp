// Part records and group objects: what a record makes of its scene values, and the group
// operations that switch their children on and off.
#include <gtest/gtest.h>

#include "camera/smooth_orbit_viewchanger.h"
#include "scene/child_active.h"
#include "scene/parts_fixture.h"

namespace anatome::test {
namespace {

class PartRecordTest : public RuntimeFixture {};

// A part whose scene values say hidden: ACTIVE false, code 3, hide material, no collider.
std::string hiddenPart(const std::string& name, bool active) {
  return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "active": )" +
         (active ? "true" : "false") + R"(, "mesh": {"primitive": "box"},
    "renderer": {"material": "hidden"}, "collider": {"shape": "mesh", "enabled": false},
    "components": [{"type": "knowobjects", "fields": {"ACTIVE": false, "knmaterial": 3}}]})";
}

TEST_F(PartRecordTest, InitialiseMakesThePartNormalButLeavesObjectAndMaterial) {
  load(R"({"materials": [{"id": "hidden", "name": "Hidden"}], "objects": [)" +
       hiddenPart("Shown", true) + "," + hiddenPart("Later", false) + "]}");
  frames(1);
  const auto& shown = *scene().findAny("Shown")->getComponent<knowobjects>();
  EXPECT_TRUE(shown.ACTIVE);
  EXPECT_EQ(shown.knmaterial, kCodeNormal);
  EXPECT_EQ(scene().findAny("Shown")->renderer()->material()->name, "Hidden");
  EXPECT_FALSE(scene().findAny("Shown")->collider()->enabled);
  // A record initialises when its object first becomes active.
  GameObject& later = *scene().findAny("Later");
  EXPECT_EQ(later.getComponent<knowobjects>()->knmaterial, kCodeHidden);
  later.setActive(true);
  frames(1);
  EXPECT_EQ(later.getComponent<knowobjects>()->knmaterial, kCodeNormal);
  EXPECT_TRUE(later.getComponent<knowobjects>()->ACTIVE);
}

class GroupTest : public PartsFixture {
 protected:
  childActive& group(const std::string& name) { return *object(name).getComponent<childActive>(); }
};

TEST_F(GroupTest, GroupOperationsSwitchOnlyTheActiveFlags) {
  select("Skull");
  command("hide");
  call(group("Skeletal System"), "DeActivechild");
  for (const char* name : {"Spine", "Ribs", "Pelvis", "LeftArm", "RightArm"})
    EXPECT_EQ(look(name), shared("Bone", 0, false)) << name;
  EXPECT_TRUE(object("Heart").activeSelf());

  call(group("Skeletal System"), "Activechild");
  for (const char* name : {"Spine", "Ribs", "Pelvis", "LeftArm", "RightArm"})
    EXPECT_EQ(look(name), shared("Bone")) << name;
  // A hidden child comes back active with the hide material, code 3 and no collider.
  EXPECT_EQ(look("Skull"), shared("Hidden", 3, true, false, false));
  // ... and the camera glides to the group.
  EXPECT_TRUE(game().smothzoom);
  EXPECT_TRUE(object("Skeletal System").getComponent<SmoothOrbitViewchanger>()->moving);
}

TEST_F(GroupTest, ActiveallLogsAndActivatesWithoutAGlide) {
  call(group("Muscle System"), "DeActivechild");
  call(group("Muscle System"), "Activeall");
  EXPECT_TRUE(logHas("ok in fadechild"));
  for (const char* name : {"Heart", "Deltoid", "Biceps", "Pectoralis", "Quadriceps", "Calf"})
    EXPECT_TRUE(object(name).activeSelf()) << name;
  EXPECT_FALSE(game().smothzoom);
}

}  // namespace
}  // namespace anatome::test
