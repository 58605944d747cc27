/*
 * Reaches the scene, the runtime and the scene's sequences through the owning object, so these
 * calls need object_ set first; it starts null, as does type_, which typeName reads.
 */
#include "platform/component.h"

#include "platform/component_type.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

Component::~Component() = default;

Scene& Component::scene() const { return object_->scene(); }
Runtime& Component::runtime() const { return object_->scene().runtime(); }
std::string_view Component::typeName() const { return type_->name; }

// Changes the flag alone: no hook is called from here, and isActiveAndEnabled sees the new value
// on its next call.
void Component::setEnabled(bool enabled) { enabled_ = enabled; }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::startSequence(std::string name, Sequence sequence) {
  // Frame count and time come from one clock reference, giving the sequence a matching start
  // point.
  const Time& t = runtime().time();
  scene().sequences().start(*this, std::move(name), std::move(sequence), t.frameCount, t.time);
}

void Component::stopSequence(std::string_view name) { scene().sequences().stop(*this, name); }

void Component::stopAllSequences() { scene().sequences().stopAll(*this); }

bool Component::sequenceRunning(std::string_view name) const {
  return scene().sequences().running(*this, name);
}

void Component::log(std::string_view line) const { runtime().log().write(line); }

}  // namespace anatome
