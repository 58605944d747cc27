/*
 * Manages an offscreen framebuffer with colour and depth storage that can be read back as an image
 * or copied to the default framebuffer. resize must succeed before the target is usable; until
 * then read gives nothing and blitToScreen does nothing. Both depend on the size that resize
 * recorded.
 */
#include "render/render_target.h"

#include <cstring>
#include <vector>

namespace anatome {

namespace {

gl::Renderbuffer makeStorage(GLenum format, int width, int height) {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return gl::Renderbuffer(id);
}

}  // namespace

bool RenderTarget::resize(int width, int height) {
  // An empty size leaves the existing target and its contents alone.
  if (width <= 0 || height <= 0) return false;
  // This path binds nothing, whereas a new target is left bound, so callers use bind before
  // drawing.
  if (framebuffer_ && width == width_ && height == height_) return true;
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  framebuffer_ = gl::Framebuffer(id);
  color_ = makeStorage(GL_RGBA8, width, height);
  depth_ = makeStorage(GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  width_ = ok ? width : 0;
  height_ = ok ? height : 0;
  // Dropping the handle marks the target as unusable and makes the next resize try again, even at
  // the same size.
  if (!ok) framebuffer_.reset();
  return ok;
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id()); }

std::optional<Image8> RenderTarget::read() const {
  if (!framebuffer_) return std::nullopt;
  // RGBA/UNSIGNED_BYTE is the one read format GL ES guarantees.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  Image8 image{width_, height_, {}};
  image.rgb.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  const auto w = static_cast<size_t>(width_);
  // Flips the rows while copying: with height 3, output row 0 comes from GL row 2.
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
    // GL rows run bottom-up.
    const uint8_t* from = &rgba[(static_cast<size_t>(height_) - 1 - y) * w * 4];
    uint8_t* to = &image.rgb[y * w * 3];
    // Copies three of every four bytes, leaving out alpha: pixel 2 moves from byte 8 to byte 6 of
    // its row.
    for (size_t x = 0; x < w; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
  }
  return image;
}

void RenderTarget::blitToScreen(int width, int height) const {
  if (!framebuffer_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Equal sizes copy pixel for pixel; otherwise the image is stretched with smoothing, without
  // keeping its aspect ratio.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace anatome
