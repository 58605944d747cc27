/*
 * Builds an ImGui window that lists the scene's objects as a tree and prints the state of the
 * selected one. draw first checks that the selection still exists, then lets tree recurse from the
 * roots and possibly change the selection, and details shows the result in the same frame.
 * Component fields arrive through describe, which calls back into a visitor that formats each
 * value as one text line. The calls must run inside an ImGui frame.
 */
#include "render/inspector.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace anatome {

namespace {

// Quotes set a real name apart from the bare word for a null pointer, even for an object called
// none.
std::string nameOf(const GameObject* o) { return o ? "\"" + o->name() + "\"" : "none"; }
std::string nameOf(const Material* m) { return m ? m->name : "none"; }

// Shows each field as one line "name: value".
class FieldLines final : public FieldVisitor {
 public:
  void field(std::string_view n, bool& v) override { line(n, v ? "true" : "false"); }
  void field(std::string_view n, int& v) override { line(n, std::to_string(v)); }
  void field(std::string_view n, float& v) override { line(n, fmt::format("{:g}", v)); }
  void field(std::string_view n, std::string& v) override { line(n, "\"" + v + "\""); }
  void field(std::string_view n, Vec2& v) override {
    line(n, fmt::format("({:g}, {:g})", v.x, v.y));
  }
  void field(std::string_view n, Vec3& v) override {
    line(n, fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z));
  }
  void field(std::string_view n, Vec4& v) override {
    line(n, fmt::format("({:g}, {:g}, {:g}, {:g})", v.x, v.y, v.z, v.w));
  }
  void field(std::string_view n, Quat& v) override {
    // Shown as Euler angles, since raw quaternion components are hard to read.
    const Vec3 e = quatToEuler(v);
    line(n, fmt::format("euler ({:g}, {:g}, {:g})", e.x, e.y, e.z));
  }
  // Lists show only their length, which keeps every field on one line.
  void field(std::string_view n, std::vector<std::string>& v) override {
    line(n, fmt::format("{} texts", v.size()));
  }
  void field(std::string_view n, std::vector<float>& v) override {
    line(n, fmt::format("{} numbers", v.size()));
  }
  void field(std::string_view n, GameObject*& v) override { line(n, nameOf(v)); }
  void field(std::string_view n, std::vector<GameObject*>& v) override {
    line(n, fmt::format("{} objects", v.size()));
  }
  void field(std::string_view n, Material*& v) override { line(n, nameOf(v)); }
  void field(std::string_view n, std::vector<Material*>& v) override {
    line(n, fmt::format("{} materials", v.size()));
  }
  void field(std::string_view n, ComponentSlot s) override {
    // The slot is read through its own accessor, and the component it yields may be null.
    Component* c = s.get(s.slot);
    line(n, c ? fmt::format("{} on {}", s.typeName, nameOf(&c->gameObject())) : "none");
  }
  void field(std::string_view n, ComponentListSlot s) override {
    line(n, fmt::format("{} x {}", s.size(s.list), s.typeName));
  }

 private:
  static void line(std::string_view name, const std::string& value) {
    // A string_view need not end in NUL, so its length goes in as the precision. The value is
    // passed as an argument, so a percent sign in it is printed literally.
    ImGui::Text("%.*s: %s", static_cast<int>(name.size()), name.data(), value.c_str());
  }
};

}  // namespace

void Inspector::draw(const Scene& scene) {
  if (!visible_) return;
  const auto& objects = scene.objects();
  // Compares addresses only and never dereferences the old selection, which may point to a
  // destroyed object.
  if (selected_ && std::find(objects.begin(), objects.end(), selected_) == objects.end())
    selected_ = nullptr;
  // Position and size apply only on first use, so a window the user has moved stays where it was
  // put.
  ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360.0f, 480.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    ImGui::Text("Scene \"%s\", %zu objects", scene.name().c_str(), objects.size());
    ImGui::Separator();
    if (ImGui::BeginChild("tree", ImVec2(0.0f, 220.0f), true)) {
      for (const GameObject* o : objects) {
        // Starting from roots alone shows each object once; the others are reached through their
        // parents.
        if (o->parent() == nullptr) tree(*o);
      }
    }
    ImGui::EndChild();
    if (selected_) details(*selected_);
  }
  // End must be called even when Begin returns false for a collapsed window, and EndChild follows
  // the same rule.
  ImGui::End();
}

void Inspector::tree(const GameObject& o) {
  // Opening only by the arrow lets a click on the label select an object without unfolding it.
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (&o == selected_) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  // The object's address serves as the ImGui ID, so siblings with equal names keep separate open
  // states.
  const bool open =
      ImGui::TreeNodeEx(&o, flags, "%s%s", o.name().c_str(), o.activeSelf() ? "" : " (inactive)");
  if (!o.activeInHierarchy()) ImGui::PopStyleColor();
  // Refers to the item submitted last, so it must stay ahead of the recursion into the children.
  if (ImGui::IsItemClicked()) selected_ = &o;
  if (!open) return;
  for (const GameObject* child : o.children()) tree(*child);
  // Balances the push made by an open node; a closed node pushes nothing and has already returned.
  ImGui::TreePop();
}

void Inspector::details(const GameObject& o) {
  ImGui::Separator();
  ImGui::Text("%s", o.path().c_str());
  ImGui::Text("activeSelf %s, activeInHierarchy %s", o.activeSelf() ? "true" : "false",
              o.activeInHierarchy() ? "true" : "false");
  const Vec3 p = o.position(), e = o.eulerAngles();
  ImGui::Text("position (%g, %g, %g), euler (%g, %g, %g)", p.x, p.y, p.z, e.x, e.y, e.z);
  if (const Renderer* r = o.renderer()) {
    ImGui::Text("renderer %s, material %s%s", r->enabled ? "on" : "off",
                nameOf(r->material()).c_str(), r->hasInstance() ? " (instance)" : "");
  }
  if (const Collider* c = o.collider()) ImGui::Text("collider %s", c->enabled ? "on" : "off");
  FieldLines lines;
  for (const auto& c : o.components()) {
    const std::string title = fmt::format("{}{}", c->typeName(), c->enabled() ? "" : " (off)");
    // Two components of the same type have the same title, so the address keeps their headers
    // apart.
    ImGui::PushID(c.get());
    // describe() takes fields by reference for the loader; this visitor only reads them.
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) c->describe(lines);
    ImGui::PopID();
  }
}

}  // namespace anatome
