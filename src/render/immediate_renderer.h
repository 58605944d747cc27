// The renderer's immediate-mode drawing: each primitive draws into the frame as soon as it
// ends, over what is there (no depth test, both sides, vertex colours, opaque). Vertices
// arrive already transformed to clip space by the shared state in ImmediateDrawBase.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/immediate_draw.h"
#include "render/gl.h"

namespace anatome {

class ImmediateRenderer final : public ImmediateDrawBase {
 public:
  bool init(std::string& error);
  // Primitives drawn since the last call.
  size_t takeDrawCalls() { return std::exchange(drawCalls_, 0); }

 protected:
  void submit(const ImmediateBatch& batch) override;

 private:
  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer buffer_;
  std::vector<float> data_;
  size_t drawCalls_ = 0;
};

}  // namespace anatome
