/*
 * Keeps the objects of one scene and runs the hooks of their components. objects_ owns the
 * objects, while order_, byName_ and byId_ are plain pointers that must change together with it. A
 * component waits in pendingInit_ until it is active, and from then on the per-frame walks reach
 * it through one list per hook. Destruction has two steps: destroy() marks and deactivates, and
 * flushDestroyed() frees at the end of the frame, so pointers held by a running walk stay valid.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/runtime.h"

namespace anatome {

Scene::Scene(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), sequences_(runtime.log()) {}

Scene::~Scene() {
  // Sequences first: their frames may refer to components.
  for (GameObject* o : order_) {
    for (auto& c : o->components_) sequences_.stopAll(*c);
  }
  // Components are destroyed while all objects still exist; the objects themselves are freed
  // afterwards with objects_.
  for (auto& o : objects_) o->components_.clear();
}

// The returned reference stays valid until the object is destroyed: each object is allocated on
// its own, so growth of objects_ does not move it.
GameObject& Scene::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *object;
  objects_.push_back(std::move(object));
  order_.push_back(&o);
  byName_[o.name()].push_back(&o);
  if (parent) o.setParent(parent, false);
  noteChange();
  return o;
}

// The mark is set before deactivation, so a repeated call on the same object returns at once.
// Until flushDestroyed() runs, findAny() and findById() can still return the object.
void Scene::destroy(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.setActive(false);
  pendingDestroy_ = true;
  for (GameObject* child : object.children_) destroy(*child);
}

GameObject* Scene::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (GameObject* o : it->second) {
    if (o->activeInHierarchy()) return o;
  }
  return nullptr;
}

GameObject* Scene::findAny(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  // A name's list can be empty, because renaming and destruction remove entries but leave the key.
  return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

GameObject* Scene::findById(std::string_view id) const {
  auto it = byId_.find(std::string(id));
  return it == byId_.end() ? nullptr : it->second;
}

void Scene::registerId(GameObject& o) {
  // With a repeated id the last registered object is the one found.
  if (!o.id().empty()) byId_[o.id()] = &o;
}

void Scene::nameChanged(GameObject& o, const std::string& oldName) {
  std::erase(byName_[oldName], &o);
  auto& list = byName_[o.name()];
  // Keep creation order within a name.
  list.insert(std::upper_bound(list.begin(), list.end(), &o,
                               [this](GameObject* a, GameObject* b) {
                                 // Positions in order_ serve as the sort key. If A, B and C were
                                 // created in that order and B takes the name shared by A and C,
                                 // the list becomes A, B, C.
                                 return std::find(order_.begin(), order_.end(), a) <
                                        std::find(order_.begin(), order_.end(), b);
                               }),
              &o);
}

Material& Scene::addMaterial(Material material) {
  materials_.push_back(std::make_unique<Material>(std::move(material)));
  return *materials_.back();
}

Material* Scene::material(std::string_view id) const {
  for (const auto& m : materials_) {
    if (m->id == id) return m.get();
  }
  return nullptr;
}

const Mesh& Scene::addMesh(Mesh mesh) {
  meshes_.push_back(std::make_unique<Mesh>(std::move(mesh)));
  return *meshes_.back();
}

const std::vector<Component*>& Scene::componentsOf(const ComponentTypeInfo& type) const {
  // A shared empty list lets the function return a reference even for a class without components.
  static const std::vector<Component*> none;
  auto it = byType_.find(&type);
  return it == byType_.end() ? none : it->second;
}

void Scene::componentAdded(Component& c) {
  pendingInit_.push_back(&c);
  byType_[&c.type()].push_back(&c);
  const unsigned hooks = c.type().hooks;
  if (hooks & kHookTick) tickers_.push_back(&c);
  if (hooks & kHookLateTick) lateTickers_.push_back(&c);
  if (hooks & kHookOverlay) overlays_.push_back(&c);
  if (hooks & kHookAfterRender) afterRenders_.push_back(&c);
  if (hooks & kHookQuitting) quitters_.push_back(&c);
}

void Scene::componentRemoved(Component& c) {
  sequences_.stopAll(c);
  std::erase(byType_[&c.type()], &c);
  // Slots are set to null instead of erased because a walk may be under way. If B in A, B, C
  // removed A by erasing, C would move to index 1 and the walk, going on at index 2, would miss
  // it.
  for (auto* list : {&pendingInit_, &tickers_, &lateTickers_, &overlays_, &afterRenders_, &quitters_}) {
    std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
  }
  listsDirty_ = true;
}

void Scene::initialisePending() {
  // Initialising may activate further objects; their components initialise in this pass too.
  bool progress = true;
  while (progress) {
    progress = false;
    for (size_t i = 0; i < pendingInit_.size(); ++i) {
      Component* c = pendingInit_[i];
      if (c == nullptr || !c->isActiveAndEnabled()) continue;
      // The slot is cleared and the flag set before the call, so an initialise() that throws is
      // logged, not repeated, and the component still takes part in later walks.
      pendingInit_[i] = nullptr;
      c->initialised_ = true;
      guarded(*c, "initialise", [c] { c->initialise(); });
      progress = true;
    }
    std::erase(pendingInit_, nullptr);
  }
}

// Conditions are checked when a component's turn comes, so one disabled by an earlier component in
// the same walk is skipped. An exception is logged by guarded() and the walk goes on.
template <class F>
void Scene::walk(std::vector<Component*>& list, std::string_view what, F&& call) {
  // Index loop: components added during the walk are appended and wait for the next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c == nullptr || !c->initialised_ || !c->enabled_ || !c->object_->activeInHierarchy())
      continue;
    guarded(*c, what, [&] { call(*c); });
  }
}

void Scene::tickAll() { walk(tickers_, "tick", [](Component& c) { c.tick(); }); }
void Scene::lateTickAll() { walk(lateTickers_, "lateTick", [](Component& c) { c.lateTick(); }); }
void Scene::afterRenderAll() {
  walk(afterRenders_, "afterRender", [](Component& c) { c.afterRender(); });
}
void Scene::afterRenderOf(const GameObject& cameraObject) {
  walk(afterRenders_, "afterRender", [&cameraObject](Component& c) {
    if (&c.gameObject() == &cameraObject) c.afterRender();
  });
}
void Scene::drawOverlayAll() {
  walk(overlays_, "drawOverlay", [](Component& c) { c.drawOverlay(); });
}

void Scene::quittingAll() {
  // Unlike walk(), this also reaches disabled, inactive and uninitialised components, and ones
  // added while the hooks run.
  for (size_t i = 0; i < quitters_.size(); ++i) {
    Component* c = quitters_[i];
    if (c != nullptr) guarded(*c, "quitting", [c] { c->quitting(); });
  }
}

void Scene::flushDestroyed() {
  if (pendingDestroy_) {
    pendingDestroy_ = false;
    for (GameObject* o : order_) {
      if (!o->destroyed_) continue;
      for (auto& c : o->components_) componentRemoved(*c);
      o->components_.clear();
      // A parent that is being destroyed too needs no update of its child list.
      if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
      std::erase(byName_[o->name()], o);
      // Another object may have registered the same id since; its entry must stay.
      if (!o->id().empty() && findById(o->id()) == o) byId_.erase(o->id());
    }
    // The predicate reads the objects, so order_ is cleaned before objects_ frees them.
    std::erase_if(order_, [](GameObject* o) { return o->destroyed_; });
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    noteChange();
  }
  if (listsDirty_) {
    listsDirty_ = false;
    // No frame walk is running here, so the null slots can be closed up. pendingInit_ is absent
    // because initialisePending() cleans it itself.
    for (auto* list : {&tickers_, &lateTickers_, &overlays_, &afterRenders_, &quitters_}) {
      std::erase(*list, nullptr);
    }
  }
}

void Scene::reportError(const Component& c, std::string_view what, const std::exception& e) {
  const bool sceneError = dynamic_cast<const SceneError*>(&e) != nullptr;
  runtime_.log().write(std::string(sceneError ? "Scene error" : "Error") + " in " +
                       std::string(c.typeName()) + "." + std::string(what) + " on \"" +
                       c.gameObject().name() + "\": " + e.what());
}

// The binding's target must not be null; only its component is missing.
void Scene::reportMissingTarget(const GameObject& source, const Binding& binding) {
  runtime_.log().write("Scene error in binding " + binding.event + " of \"" + source.name() +
                       "\": \"" + binding.target->name() + "\" has no " + binding.component);
}

}  // namespace anatome
