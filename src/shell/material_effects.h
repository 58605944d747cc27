// Material effects on 3D objects: colorchangex reddens a set of objects while the pointer
// is over its collider, meterialcolor holds a fixed second material, smothmaterial pulses
// between two materials, and ReverseNormals turns its object's mesh inside out once.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Renderer;
struct Material;
struct Mesh;

// The material between `a` (t = 0) and `b` (t = 1): colour and numeric properties
// interpolated linearly, t clamped to [0, 1]; the rest (texture, shader, names) from `a`.
Material lerpMaterial(const Material& a, const Material& b, float t);

// The mesh turned inside out: every normal negated and every triangle's winding reversed,
// in every sub-mesh. A trailing partial triangle is left as it is.
void reverseNormals(Mesh& mesh);

class colorchangex : public Component {
 public:
  static constexpr const char* kTypeName = "colorchangex";

  std::vector<GameObject*> components;  // objects with renderers reddened on hover

  void initialise() override;
  void pointerHover() override;
  void pointerLeft() override;
  void describe(FieldVisitor& v) override;

 private:
  std::vector<Color> originalColor;  // the own colour of each entry of components
};

class meterialcolor : public Component {
 public:
  static constexpr const char* kTypeName = "meterialcolor";

  std::vector<Material*> materials;  // entry 1 is shown every frame when there are two

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  Renderer* rend = nullptr;
};

class smothmaterial : public Component {
 public:
  static constexpr const char* kTypeName = "smothmaterial";

  Material* material1 = nullptr;  // the pulse's ends
  Material* material2 = nullptr;
  bool ok = false;  // the pulse runs

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  float duration = 4.0f;  // seconds from one end to the other
  Renderer* rend = nullptr;
};

// Works on a copy of its object's mesh owned by the scene, so other objects that share
// the mesh stay as they are and the renderer uploads the copy as a mesh of its own.
class ReverseNormals : public Component {
 public:
  static constexpr const char* kTypeName = "ReverseNormals";

  void initialise() override;
};

}  // namespace anatome
