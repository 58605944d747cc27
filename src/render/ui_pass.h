// The interface on the GPU through Dear ImGui's OpenGL ES 3 backend: the ImGui context,
// the font atlas texture, and drawing lists of ImGui vertices over the frame.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

struct ImDrawData;
struct ImDrawList;
struct ImGuiContext;

namespace anatome {

class UiPass {
 public:
  UiPass();
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Starts the GL backend; needs a current context.
  bool init(std::string& error);
  // Uploads the font atlas (again, after it was rebuilt).
  void uploadAtlas();
  // Draws `lists` over the bound framebuffer of `size` pixels; returns the draw calls.
  size_t draw(const std::vector<ImDrawList*>& lists, Vec2 size);
  size_t draw(ImDrawData& data);

 private:
  ImGuiContext* context_ = nullptr;
  bool backend_ = false;
  bool deviceObjects_ = false;
};

}  // namespace anatome
