/*
 * Owns the ImGui context and sends draw lists to its OpenGL backend. init() must succeed before
 * uploadAtlas() or draw(), and uploadAtlas() has to run again whenever the font atlas is rebuilt.
 */
#include "render/ui_pass.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace anatome {

UiPass::UiPass() {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // No imgui.ini: runs must not depend on or leave behind window positions.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
}

// The backend keeps its state in the current context, so it shuts down before the context is
// destroyed.
UiPass::~UiPass() {
  ImGui::SetCurrentContext(context_);
  if (backend_) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

bool UiPass::init(std::string& error) {
  ImGui::SetCurrentContext(context_);
  backend_ = ImGui_ImplOpenGL3_Init("#version 300 es");
  if (!backend_) error = "the ImGui OpenGL ES 3 backend did not start";
  return backend_;
}

// The first call creates everything, the atlas texture included; later calls replace only that
// texture.
void UiPass::uploadAtlas() {
  if (!deviceObjects_) {
    // The backend's first frame makes its programs and the atlas texture.
    ImGui_ImplOpenGL3_NewFrame();
    deviceObjects_ = true;
    return;
  }
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

size_t UiPass::draw(const std::vector<ImDrawList*>& lists, Vec2 size) {
  if (lists.empty()) return 0;
  // Wraps the lists without copying them, so they must live until the draw returns. Scale 1 makes
  // one ImGui unit one target pixel.
  ImDrawData data;
  data.Valid = true;
  data.CmdLists = const_cast<ImDrawList**>(lists.data());
  data.CmdListsCount = static_cast<int>(lists.size());
  for (const ImDrawList* l : lists) {
    data.TotalVtxCount += l->VtxBuffer.Size;
    data.TotalIdxCount += l->IdxBuffer.Size;
  }
  data.DisplayPos = ImVec2(0.0f, 0.0f);
  data.DisplaySize = ImVec2(size.x, size.y);
  data.FramebufferScale = ImVec2(1.0f, 1.0f);
  return draw(data);
}

size_t UiPass::draw(ImDrawData& data) {
  if (!data.Valid || data.CmdListsCount == 0) return 0;
  ImGui_ImplOpenGL3_RenderDrawData(&data);
  size_t calls = 0;
  for (int i = 0; i < data.CmdListsCount; ++i) {
    // Commands without indices draw nothing and are not counted.
    for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) calls += cmd.ElemCount > 0 ? 1 : 0;
  }
  return calls;
}

}  // namespace anatome
