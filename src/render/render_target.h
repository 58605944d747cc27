// The frame the renderer draws into: an offscreen colour and depth target the size of the
// screen. Drawing into it rather than the window's back buffer keeps the last frame
// readable after the swap (screenshot steps between frames) and makes headless and
// windowed runs the same; a window gets it by one blit.
#pragma once

#include <optional>

#include "platform/frame_capture.h"
#include "render/gl.h"

namespace anatome {

class RenderTarget {
 public:
  // (Re)creates the target at `width` x `height` when that differs; false when GL refuses.
  bool resize(int width, int height);
  void bind() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // The target as 8-bit RGB, rows top-down.
  std::optional<Image8> read() const;
  // Copies the target into the default framebuffer of `width` x `height`, scaled to fit.
  void blitToScreen(int width, int height) const;

 private:
  gl::Framebuffer framebuffer_;
  gl::Renderbuffer color_;
  gl::Renderbuffer depth_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace anatome
