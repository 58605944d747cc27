/*
 * Draws batches of coloured clip-space vertices straight into the bound framebuffer. init must
 * succeed first: it links the program and records the vertex layout in a vertex array. submit then
 * turns each batch into a flat triangle list, uploads it and issues one draw call, which is
 * counted until takeDrawCalls resets the count.
 */
#include "render/immediate_renderer.h"

#include <cmath>

namespace anatome {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = aClip;
}
)";

const char* kFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, 1.0); }
)";

// Four position floats and four colour floats make 32 bytes, with the colour starting at byte 16.
constexpr GLsizei kStride = 8 * sizeof(float);

}  // namespace

bool ImmediateRenderer::init(std::string& error) {
  program_ = gl::linkProgram(kVertex, kFragment, error);
  if (!program_) return false;
  vao_ = gl::makeVertexArray();
  buffer_ = gl::makeBuffer();
  glBindVertexArray(vao_.id());
  // glVertexAttribPointer records the buffer bound at that moment, so this bind must come before
  // it.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void ImmediateRenderer::submit(const ImmediateBatch& batch) {
  const std::vector<uint32_t> triangles = immediateTriangles(batch);
  if (triangles.empty()) return;
  // Clearing keeps the capacity, so later batches can reuse the memory.
  data_.clear();
  // Indices are expanded into full vertices, because the draw below has no index buffer: six
  // indices become 48 floats.
  for (uint32_t i : triangles) {
    const ImmediateVertex& v = batch.vertices[i];
    data_.insert(data_.end(), {v.clip.x, v.clip.y, v.clip.z, v.clip.w, v.color.r, v.color.g,
                               v.color.b, v.color.a});
  }
  const ScreenRect& r = batch.viewport;
  glViewport(static_cast<GLint>(std::lround(r.min.x)), static_cast<GLint>(std::lround(r.min.y)),
             static_cast<GLsizei>(std::lround(r.width())),
             static_cast<GLsizei>(std::lround(r.height())));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // Respecifying the whole store lets earlier draws keep the data they were issued with.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
  glBindVertexArray(0);
  ++drawCalls_;
}

}  // namespace anatome
