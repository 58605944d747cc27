// The interface event system: which interface element is under each pointer, and the
// presses, clicks, drags and typing that follow from it.
//
// Pointers: the mouse (id -1) and each touch (its finger id). With mouse-to-touch on, the
// emulated touches carry the presses and the mouse only answers "over the interface".
// Hit order: root canvases by sort order, then the hierarchy depth first, so children lie
// over their parent and later siblings over earlier ones. Only objects active in the
// hierarchy count, only raycast targets (enabled graphics with raycastTarget, controls,
// scroll views) are hit, a CanvasGroup with blocksRaycasts off hides its subtree, and a
// scroll view clips the elements under it to its viewport.
// Events go to the first object, from the hit upwards, with an enabled handler of the
// kind (pointer_events.h). A press that moves more than kDragThreshold pixels becomes a
// drag and no longer clicks; a click needs the release over the same click handler.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/pointer_events.h"

namespace anatome {

class FontCache;
class GameObject;
class InputField;
class Runtime;
class Scene;

class EventSystem {
 public:
  static constexpr int kMouse = -1;
  static constexpr float kDragThreshold = 10.0f;  // pixels
  // Keys that edit the focused input field, besides the typed text.
  static constexpr const char* kBackspaceKey = "backspace";
  static constexpr const char* kReturnKey = "return";

  explicit EventSystem(Runtime& runtime);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Runs in the pointer phase of the frame, before the pointer hooks of scene objects.
  void update();
  // Another scene became current: presses, drags and the focus of the old one end.
  void sceneChanged();

  // Whether the pointer (kMouse or a finger id touching this frame) is over an interface
  // element, as of this frame's update.
  bool isPointerOverUI(int pointerId = kMouse) const;
  // The topmost element under the pointer this frame, or null.
  GameObject* hovered(int pointerId = kMouse) const;
  // Every element under `screenPoint` (pixels, origin bottom left), topmost first.
  std::vector<GameObject*> raycastAll(Vec2 screenPoint) const;
  GameObject* raycast(Vec2 screenPoint) const;
  // Whether a wheel turned at `screenPoint` scrolls an interface element (the input layer
  // then makes no pinch of it).
  bool takesWheel(Vec2 screenPoint) const;

  // The input field that receives typing, or null.
  InputField* focused() const;
  // Moves the focus; the field losing it gets endEdit.
  void setFocus(InputField* field);
  // Types UTF-8 into the focused field ('\b' deletes, '\n' ends a single-line edit).
  void typeText(std::string_view utf8);
  // Focuses `field` and types into it.
  void typeInto(InputField& field, std::string_view utf8);

  // The fonts of interface text, shared by every Text of this runtime.
  FontCache& fonts();

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool present = false;  // the finger touches this frame (always true for the mouse)
    bool clickable = false;
    GameObject* pressTarget = nullptr;
    GameObject* clickTarget = nullptr;
    GameObject* dragTarget = nullptr;
  };

  void forgetDeadObjects(const Scene& scene);
  void updateMouse();
  void updateTouches();
  void typeFromInput();
  void press(Pointer& p, Vec2 position);
  void move(Pointer& p, Vec2 position);
  void release(Pointer& p, Vec2 position, bool click);
  void focusFromPress(GameObject* hit);
  bool usesDragThreshold(GameObject& target) const;

  Runtime& runtime_;
  const Scene* scene_ = nullptr;
  std::map<int, Pointer> pointers_;
  GameObject* focus_ = nullptr;
  std::unique_ptr<FontCache> fonts_;
};

}  // namespace anatome
