// The developer inspector, an ImGui window over the frame (F1 shows and hides it; hidden
// at start): the scene tree with each object's active flags, and for the chosen object its
// renderer, collider and every component's reflected fields, read only.
#pragma once

namespace anatome {

class GameObject;
class Scene;

class Inspector {
 public:
  static constexpr const char* kToggleKey = "F1";

  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  void toggle() { visible_ = !visible_; }
  // Draws the window; needs a current ImGui frame.
  void draw(const Scene& scene);
  // The scene went away: forget the chosen object.
  void forget() { selected_ = nullptr; }

 private:
  void tree(const GameObject& o);
  void details(const GameObject& o);

  bool visible_ = false;
  const GameObject* selected_ = nullptr;
};

}  // namespace anatome
