// What a generator produces: parts (one selectable scene object each) organised in group
// objects, with the materials they use. Scene fragments and glb files are written from it.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/mesh.h"

namespace anatome::content {

// The camera view that frames a part: orbit rotation as Euler angles in degrees (pitch,
// yaw, roll), the orthographic half height that fits it, and the pan offset.
struct ViewPreset {
  glm::vec3 rotation{0.0f};
  float distance = 1.0f;
  glm::vec2 pan{0.0f};
};

// A material pair for a family of parts: the own (lit) colour and the see-through X-ray
// colour. `key` is the id the scene fragment gives the own material; the X-ray one is
// `key + "_xray"`.
struct MaterialDef {
  std::string key;
  std::string name;
  glm::vec4 color{1.0f};
  glm::vec4 xrayColor{0.6f, 0.8f, 1.0f, 0.3f};
  float opacity = 1.0f;  // below 1 for see-through own materials (the skin)
  bool withXray = true;  // false for single materials (selection, hide)
  std::string shader;    // empty: the renderer's default (lit)
};

struct Part {
  std::string name;         // scene object name: unique among all selectable parts
  std::string group;        // name of the group object it belongs to (a Group's name)
  std::string system;       // body system, e.g. "Skeletal", for checks and statistics
  std::string material;     // MaterialDef key
  std::string description;  // two to four sentences
  TriMesh mesh;             // model space: metres, +y up, front -z, right +x, feet at 0
  size_t triangleBudget = 4000;
  bool selectable = true;   // false for decorative pieces without a part record
  // Filled in by finishModel: the object's position (mesh centre) and the mesh moved
  // into that local frame, and the view preset.
  glm::vec3 origin{0.0f};
  ViewPreset view;
  bool viewSet = false;     // a generator may set its own view
};

// A group object (carries `childActive` listing its parts in order). Groups may nest:
// `parent` names the enclosing group, empty for a root of the model.
struct Group {
  std::string name;
  std::string parent;
  std::string system;
  // False: the group's parts start inactive (the group object itself stays active, so
  // its childActive can show them).
  bool active = true;
};

struct Model {
  std::string name;         // e.g. "male": file names body_male.glb / body_male.scene.json
  std::string rootName;     // scene object name of the model's root
  std::vector<MaterialDef> materials;
  std::vector<Group> groups;
  std::vector<Part> parts;

  Group* findGroup(const std::string& name);
  const Part* findPart(const std::string& name) const;
  // Adds the group unless one of that name exists; returns it.
  Group& group(const std::string& name, const std::string& parent, const std::string& system);
  void addMaterial(const MaterialDef& material);  // ignored when the key exists
};

// Simplifies, optimises and recentres every part, computes default view presets
// (framePart) where the generator set none.
void finishModel(Model& model);

// A view preset that frames `bounds` (model space) from the front, `yawDegrees` about +y.
ViewPreset frameBounds(const Bounds& bounds, float yawDegrees = 0.0f);

// The view preset of a selected part: `bounds` framed from the front in the screen band
// that the top bar and the information panel leave free.
ViewPreset framePart(const Bounds& bounds);

// Model space holds the body as the data describe it: its right side at +x, its front
// towards -z, where the scene's camera stands. That camera has +x on its right, so the
// scene takes the mirror image (right side at -x) for the body to face the viewer as a
// person does, heart on the viewer's right. finishModel mirrors the meshes; a generator
// that places a scene object from model-space coordinates passes them through here.
glm::vec3 modelToScene(const glm::vec3& p);

}  // namespace anatome::content
