// OpenGL ES 3.0 headers and move-only owners of GL objects. Only the GL ES 3.0 API is
// used, so the same renderer runs on phones; all calls need a current context.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace anatome::gl {

// Owns one GL name; `Delete` frees it.
template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() { reset(); }
  Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_ != 0) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteProgram(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Program = Handle<deleteProgram>;
using Framebuffer = Handle<deleteFramebuffer>;
using Renderbuffer = Handle<deleteRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();

// Compiles and links a program from GLSL ES 3.00 sources (the "#version" line is added);
// an empty program with `error` set when that fails.
Program linkProgram(const std::string& vertex, const std::string& fragment, std::string& error);

// An RGBA8 texture with linear filtering and clamped edges from tightly packed pixels.
Texture makeRgbaTexture(int width, int height, const unsigned char* rgba, bool mipmaps);

}  // namespace anatome::gl
