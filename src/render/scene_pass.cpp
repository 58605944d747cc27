/*
 * Draws one camera's view from a prepared draw list. draw() packs the opaque items and then the
 * transparent ones into one vertex buffer, so an item's place in that order is also its instance
 * number. drawItems() takes the program, texture and mesh from the first item of a run, aims the
 * instance attributes at the run and issues one instanced call. useProgram() sends the view's
 * uniforms at each program switch, so the view must stay the same throughout a draw.
 */
#include "render/scene_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/scene_file.h"
#include "render/draw_list.h"

namespace anatome {

namespace {

// Per instance: model matrix (4 columns), normal matrix (3 columns of 3), colour.
constexpr size_t kInstanceFloats = 16 + 9 + 4;
// 29 floats, so 116 bytes from one instance to the next. appendInstance() writes this layout and
// pointInstances() reads it, so both must change together.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// These match the locations in kVertex. A matrix takes one location per column: the model fills 3
// to 6, the normal matrix 7 to 9.
constexpr GLuint kModel = 3, kNormalMatrix = 7, kColor = 10;

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// One source for three programs: init() puts a SHADING define in front, 0 for lit, 1 for unlit, 2
// for X-ray. Lit writes alpha 1 whatever the colour holds. In X-ray, rim is 0 for a face seen
// head-on and 1 for one seen edge-on, so an alpha of 0.3 rises to 0.3 + 0.7 * 0.7 = 0.79 at the
// outline.
const char* kFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uKeyDirection;
uniform vec3 uFillDirection;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  vec3 base = vColor.rgb * texel.rgb;
  float alpha = vColor.a * texel.a;
#if SHADING == 1
  fragColor = vec4(base, alpha);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPosition - vWorld);
  float key = max(dot(n, uKeyDirection), 0.0);
#if SHADING == 0
  float fill = max(dot(n, uFillDirection), 0.0);
  vec3 ambient = mix(vec3(0.22, 0.2, 0.19), vec3(0.38, 0.4, 0.45), 0.5 + 0.5 * n.y);
  vec3 h = normalize(uKeyDirection + v);
  float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.15;
  vec3 light = ambient + key * vec3(0.72, 0.7, 0.67) + fill * vec3(0.2, 0.23, 0.27);
  fragColor = vec4(base * light + specular, 1.0);
#else
  // X-ray: faces seen edge-on brighten and thicken, so outlines read through each other.
  float rim = pow(1.0 - abs(dot(n, v)), 2.0);
  vec3 color = base * (0.55 + 0.45 * key) + rim * 0.5 * mix(base, vec3(1.0), 0.5);
  fragColor = vec4(color, clamp(alpha + rim * (1.0 - alpha) * 0.7, 0.0, 1.0));
#endif
#endif
}
)";

void appendInstance(const DrawItem& item, std::vector<float>& out) {
  const float* m = glm::value_ptr(item.model);
  out.insert(out.end(), m, m + 16);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale, where
  // the model matrix itself would tilt them.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  const float* n = glm::value_ptr(normal);
  out.insert(out.end(), n, n + 9);
  const float* c = glm::value_ptr(item.look.color);
  out.insert(out.end(), c, c + 4);
}

// Makes instance 0 of the next draw read record `base`. GL ES 3.0 has no base-instance draw, so
// the offset goes into the pointers: for base 3 the records start at byte 348 and the colour at
// 348 + 25 * 4 = 448.
void pointInstances(size_t base) {
  const size_t at = base * kInstanceStride;
  auto offset = [at](size_t floats) {
    return reinterpret_cast<const void*>(at + floats * sizeof(float));
  };
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kModel + i);
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, offset(4 * i));
    // Divisor 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(kModel + i, 1);
  }
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(kNormalMatrix + i);
    glVertexAttribPointer(kNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                          offset(16 + 3 * i));
    glVertexAttribDivisor(kNormalMatrix + i, 1);
  }
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, kInstanceStride, offset(25));
  glVertexAttribDivisor(kColor, 1);
}

}  // namespace

bool ScenePass::init(std::string& error) {
  // The index is the shading value that drawItems() casts to int, so the order here must follow
  // that enum.
  for (int s = 0; s < 3; ++s) {
    const std::string define = "#define SHADING " + std::to_string(s) + "\n";
    Program& p = programs_[s];
    p.program = gl::linkProgram(kVertex, define + kFragment, error);
    if (!p.program) return false;
    const GLuint id = p.program.id();
    // A variant that does not use a uniform gets location -1, which GL ignores when set;
    // useProgram() can therefore treat the three programs alike.
    p.viewProjection = glGetUniformLocation(id, "uViewProjection");
    p.cameraPosition = glGetUniformLocation(id, "uCameraPosition");
    p.keyDirection = glGetUniformLocation(id, "uKeyDirection");
    p.fillDirection = glGetUniformLocation(id, "uFillDirection");
    p.texture = glGetUniformLocation(id, "uTexture");
  }
  instances_ = gl::makeBuffer();
  return true;
}

void ScenePass::useProgram(const Program& p, const ViewSetup& view) {
  if (current_ == &p) return;
  current_ = &p;
  glUseProgram(p.program.id());
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  const Mat4& toWorld = view.cameraToWorld;
  // The fourth column is the camera's position. The light vectors below have w = 0, so they turn
  // with the camera but are not moved by it.
  const Vec3 eye(toWorld[3]);
  // Camera space: x right, y up, z forward; the lights sit behind the viewer.
  const Vec3 key = glm::normalize(Vec3(toWorld * Vec4(-0.45f, 0.6f, -0.66f, 0.0f)));
  const Vec3 fill = glm::normalize(Vec3(toWorld * Vec4(0.7f, -0.15f, -0.7f, 0.0f)));
  glUniform3fv(p.cameraPosition, 1, glm::value_ptr(eye));
  glUniform3fv(p.keyDirection, 1, glm::value_ptr(key));
  glUniform3fv(p.fillDirection, 1, glm::value_ptr(fill));
  glUniform1i(p.texture, 0);
}

void ScenePass::uploadInstances(const DrawList& list) {
  instanceData_.clear();
  instanceData_.reserve((list.opaque.size() + list.transparent.size()) * kInstanceFloats);
  for (const DrawItem& item : list.opaque) appendInstance(item, instanceData_);
  for (const DrawItem& item : list.transparent) appendInstance(item, instanceData_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
  // Orphaning: the driver may still read last frame's data.
  const auto bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());
}

// Falls back to white for a missing, unresolved or unreadable texture; white times the item's
// colour leaves that colour unchanged.
GLuint ScenePass::textureFor(const DrawItem& item, const ViewSetup& view, TextureCache& textures) {
  if (item.look.texture == nullptr) return textures.white();
  const std::filesystem::path given(*item.look.texture);
  const std::filesystem::path file =
      given.is_absolute() ? given : resolveAssetPath(view.assetFolder, *item.look.texture);
  const GpuTexture* t = file.empty() ? nullptr : textures.get(file, true);
  return t != nullptr ? t->texture.id() : textures.white();
}

// Draws `count` items starting at `first`, which must share shading, texture, mesh and submesh,
// because only the first is looked at. `instanceBase` is the position in the uploaded buffer, not
// in `items`.
size_t ScenePass::drawItems(const std::vector<DrawItem>& items, size_t first, size_t count,
                            size_t instanceBase, const ViewSetup& view, MeshCache& meshes,
                            TextureCache& textures) {
  const DrawItem& item = items[first];
  useProgram(programs_[static_cast<int>(item.look.shading)], view);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureFor(item, view, textures));
  const GpuMesh& gpu = meshes.get(*item.mesh);
  const GpuMesh::Range& range = gpu.subMeshes[item.subMesh];
  if (range.count == 0) return 0;
  // glVertexAttribPointer records the buffer bound at the time of the call, so this must come
  // before pointInstances().
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
  pointInstances(instanceBase);
  glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(range.byteOffset),
                          static_cast<GLsizei>(count));
  return 1;
}

size_t ScenePass::draw(const DrawList& list, const ViewSetup& view, MeshCache& meshes,
                       TextureCache& textures) {
  if (list.opaque.empty() && list.transparent.empty()) return 0;
  // Forgets the last program, so the first item sends this view's uniforms even if the previous
  // camera ended on the same program.
  current_ = nullptr;
  uploadInstances(list);
  size_t calls = 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Mesh triangles wind counter-clockwise about their outward normal; the left-handed
  // projection shows that as clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawBatch& b : list.opaqueBatches) {
    calls += drawItems(list.opaque, b.first, b.count, b.first, view, meshes, textures);
  }
  glEnable(GL_BLEND);
  // Alpha uses factor ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 =
  // 1, where SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const size_t base = list.opaque.size();
  // One call per item keeps the list's order, which blending depends on. With 5 opaque items, the
  // third transparent one reads instance 5 + 2 = 7.
  for (size_t i = 0; i < list.transparent.size(); ++i) {
    calls += drawItems(list.transparent, i, 1, base + i, view, meshes, textures);
  }
  // Clearing depth obeys this mask; left off, the next depth clear would do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return calls;
}

}  // namespace anatome
