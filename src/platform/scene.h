// A loaded scene: its objects in creation order, the assets it owns (meshes,
// materials), look-ups by name and id, and the per-frame walks over component hooks.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/sequence_scheduler.h"

namespace anatome {

class Runtime;

class Scene {
 public:
  Scene(Runtime& runtime, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& runtime() const { return runtime_; }
  const std::string& name() const { return name_; }
  // The file the scene came from; empty for scenes built in code.
  const std::filesystem::path& file() const { return file_; }
  void setFile(std::filesystem::path file) { file_ = std::move(file); }

  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Marks `object` and its children for destruction at the end of the frame.
  void destroy(GameObject& object);

  // The first object active in the hierarchy with exactly this name, or null.
  GameObject* find(std::string_view name) const;
  // The first object with this name, active or not, or null.
  GameObject* findAny(std::string_view name) const;
  GameObject* findById(std::string_view id) const;
  // Makes `o` findable by its id (set the id first).
  void registerId(GameObject& o);
  // Live objects in creation order.
  const std::vector<GameObject*>& objects() const { return order_; }

  // Assets.
  Material& addMaterial(Material material);
  Material* material(std::string_view id) const;
  const std::vector<std::unique_ptr<Material>>& materials() const { return materials_; }
  const Mesh& addMesh(Mesh mesh);

  // Components of exactly this class, in creation order: the runtime's own walks (canvases,
  // cameras) use it so that they do not visit every object each frame.
  const std::vector<Component*>& componentsOf(const ComponentTypeInfo& type) const;

  // Counts transform, activation and collider changes (for caches such as physics).
  unsigned long changeCount() const { return changes_; }
  void noteChange() { ++changes_; }

  SequenceScheduler& sequences() { return sequences_; }

  // Frame phases, called by the runtime.
  void initialisePending();
  void tickAll();
  void lateTickAll();
  void afterRenderAll();
  // The afterRender hooks of the components on `cameraObject` (after its camera rendered).
  void afterRenderOf(const GameObject& cameraObject);
  void drawOverlayAll();
  void quittingAll();
  void flushDestroyed();

  // Runs `call` for component `c`, turning a scene error into a log line.
  template <class F>
  void guarded(Component& c, std::string_view what, F&& call);
  void reportError(const Component& c, std::string_view what, const std::exception& e);
  // A binding of `source` names a component its target does not have.
  void reportMissingTarget(const GameObject& source, const Binding& binding);

 private:
  friend class GameObject;
  void componentAdded(Component& c);
  void componentRemoved(Component& c);
  void nameChanged(GameObject& o, const std::string& oldName);
  template <class F>
  void walk(std::vector<Component*>& list, std::string_view what, F&& call);

  Runtime& runtime_;
  std::string name_;
  std::filesystem::path file_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> order_;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  std::unordered_map<std::string, GameObject*> byId_;
  std::vector<std::unique_ptr<Material>> materials_;
  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<Component*> pendingInit_;
  std::unordered_map<const ComponentTypeInfo*, std::vector<Component*>> byType_;
  std::vector<Component*> tickers_;
  std::vector<Component*> lateTickers_;
  std::vector<Component*> overlays_;
  std::vector<Component*> afterRenders_;
  std::vector<Component*> quitters_;
  bool listsDirty_ = false;
  bool pendingDestroy_ = false;
  unsigned long changes_ = 0;
  SequenceScheduler sequences_;
};

template <class F>
void Scene::guarded(Component& c, std::string_view what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    reportError(c, what, e);
  }
}

}  // namespace anatome
