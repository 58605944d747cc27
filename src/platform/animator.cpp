/*
 * Moves object properties over time in two ways: tweens, started when a boolean parameter changes,
 * and clips, whose key tracks are sampled against one running clock. Sibling components supply the
 * data; on first use the clips are compiled into tracks and the transitions are tried out, so that
 * mistakes in the scene show up in the log early. Values travel as a Vec4 plus the count of
 * numbers in use, which lets positions, rotations, switches and reflected fields share one path. A
 * tick advances tweens before the clip, so where both drive the same value, the clip's write
 * stays.
 */
#include "platform/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/gltf_import.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scene_file.h"

namespace anatome {

namespace {

// Finds one number or vector field of a component by its name, so that animators can drive
// the fields of components they do not know (RectTransform, CanvasGroup) through their
// reflected descriptions.
class FieldSlot final : public FieldVisitor {
 public:
  // Keeps a view, not a copy, so the string passed in must outlive the slot.
  explicit FieldSlot(std::string_view name) : name_(name) {}

  int size() const { return size_; }
  Vec4 read() const {
    Vec4 out(0.0f);
    for (int i = 0; i < size_; ++i) out[i] = at(i);
    return out;
  }
  // Writes no more numbers than the field has: a count of 3 on a Vec2 field changes two.
  void write(Vec4 v, int count) {
    for (int i = 0; i < std::min(count, size_); ++i) at(i) = v[i];
  }

  using FieldVisitor::field;
  void field(std::string_view name, float& value) override { take(name, &value, 1); }
  void field(std::string_view name, Vec2& value) override { take(name, &value[0], 2); }
  void field(std::string_view name, Vec3& value) override { take(name, &value[0], 3); }
  void field(std::string_view name, Vec4& value) override { take(name, &value[0], 4); }
  // Fields of these types are passed over, so asking for one by name leaves size() at 0, which the
  // callers treat as not found.
  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Quat&) override {}
  void field(std::string_view, std::vector<std::string>&) override {}
  void field(std::string_view, std::vector<float>&) override {}
  void field(std::string_view, GameObject*&) override {}
  void field(std::string_view, std::vector<GameObject*>&) override {}
  void field(std::string_view, Material*&) override {}
  void field(std::string_view, std::vector<Material*>&) override {}
  void field(std::string_view, ComponentSlot) override {}
  void field(std::string_view, ComponentListSlot) override {}

 private:
  // The first match wins. The pointer leads into the visited component itself, so the slot must
  // not be used after that component is gone.
  void take(std::string_view name, float* first, int size) {
    if (name != name_ || size_ != 0) return;
    first_ = first;
    size_ = size;
  }
  // glm keeps a vector's components contiguous; indexing through the first one is how
  // glm::value_ptr hands them out too.
  float& at(int i) const { return first_[i]; }

  std::string_view name_;
  float* first_ = nullptr;
  int size_ = 0;
};

// The Vec4 order is x, y, z, w, as in glTF, while glm's constructor takes w first; these two
// functions keep the orders apart.
Vec4 toVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Normalising matters because blended or hand-written key values need not have unit length, which
// a rotation requires.
Quat toQuat(Vec4 v) { return glm::normalize(Quat(v.w, v.x, v.y, v.z)); }

// Cubic Hermite blend: u = 0 gives p0 and u = 1 gives p1. At u = 0.5 the weights are 0.5 for each
// point, 0.125 for m0 and -0.125 for m1.
Vec4 hermite(Vec4 p0, Vec4 m0, Vec4 p1, Vec4 m1, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
         (u3 - u2) * m1;
}

std::optional<Keyframes::Kind> sceneTrackKind(const std::string& property) {
  if (property == "localPosition") return Keyframes::Kind::Position;
  if (property == "localEulerAngles") return Keyframes::Kind::Rotation;
  if (property == "localScale") return Keyframes::Kind::Scale;
  return std::nullopt;
}

std::optional<Keyframes::Kind> gltfKind(const std::string& path) {
  if (path == "translation") return Keyframes::Kind::Position;
  if (path == "rotation") return Keyframes::Kind::Rotation;
  if (path == "scale") return Keyframes::Kind::Scale;
  return std::nullopt;
}

// Any other name, "LINEAR" and an empty one included, counts as linear, which is also glTF's
// default.
Keyframes::Interpolation gltfInterpolation(const std::string& name) {
  if (name == "STEP") return Keyframes::Interpolation::Step;
  if (name == "CUBICSPLINE") return Keyframes::Interpolation::CubicSpline;
  return Keyframes::Interpolation::Linear;
}

// Searches for a neighbouring pair that fails to rise. Equal times fail too, so {0, 0.5, 0.5} is
// refused and no interval has zero length. An empty list passes, which is why the caller checks
// the key count itself.
bool increasing(const std::vector<float>& times) {
  return std::adjacent_find(times.begin(), times.end(), std::greater_equal<float>()) == times.end();
}

// Depth first and starting with root itself; where several objects share the name, the first one
// met is taken.
GameObject* findBelow(GameObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (GameObject* child : root.children()) {
    if (GameObject* found = findBelow(*child, name)) return found;
  }
  return nullptr;
}

void apply(GameObject& object, const Keyframes& keys, float time) {
  const Vec4 v = sampleKeyframes(keys, time);
  switch (keys.kind) {
    case Keyframes::Kind::Position:
      object.setLocalPosition(Vec3(v));
      break;
    case Keyframes::Kind::Rotation:
      object.setLocalRotation(toQuat(v));
      break;
    case Keyframes::Kind::Scale:
      object.setLocalScale(Vec3(v));
      break;
  }
}

template <class T>
std::vector<T*> siblings(const GameObject& object) {
  std::vector<T*> out;
  for (const auto& c : object.components()) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

}  // namespace

// Sampling.

Vec4 sampleKeyframes(const Keyframes& keys, float time) {
  // Outside the key range the first or last key is held. With no keys, or too few values for them,
  // the result is the identity rotation or zero rather than a read past the end.
  const bool rotation = keys.kind == Keyframes::Kind::Rotation;
  const bool cubic = keys.interpolation == Keyframes::Interpolation::CubicSpline;
  const size_t n = keys.times.size();
  if (n == 0 || keys.values.size() < n * (cubic ? 3 : 1))
    return rotation ? toVec4(kIdentity) : Vec4(0.0f);
  // A cubic key stores three entries: incoming tangent, value, outgoing tangent. Key 2 therefore
  // has its value at index 7, with its tangents at 6 and 8.
  const auto value = [&](size_t i) { return keys.values[cubic ? i * 3 + 1 : i]; };
  const auto finish = [&](Vec4 v) { return rotation ? toVec4(toQuat(v)) : v; };
  // These two returns also protect the search below: past them time lies strictly between the
  // first and last key, so both i and i + 1 are valid.
  if (time <= keys.times.front()) return finish(value(0));
  if (time >= keys.times.back()) return finish(value(n - 1));
  // upper_bound finds the first key later than time, and the one before it opens the interval.
  // With times {0, 1, 3} and time 1.5 it finds index 2, so i is 1, span 2 and u 0.25.
  const size_t i =
      static_cast<size_t>(std::upper_bound(keys.times.begin(), keys.times.end(), time) -
                          keys.times.begin()) -
      1;
  const float span = keys.times[i + 1] - keys.times[i];
  const float u = (time - keys.times[i]) / span;
  switch (keys.interpolation) {
    case Keyframes::Interpolation::Step:
      return finish(value(i));
    case Keyframes::Interpolation::Linear:
      // slerp turns at an even rate along the shorter arc, which mixing the four numbers would not
      // do.
      if (rotation) return toVec4(glm::slerp(toQuat(value(i)), toQuat(value(i + 1)), u));
      return glm::mix(value(i), value(i + 1), u);
    case Keyframes::Interpolation::CubicSpline:
      // glTF's tangents are per second: scaled by the key interval.
      return finish(hermite(value(i), keys.values[i * 3 + 2] * span, value(i + 1),
                            keys.values[(i + 1) * 3] * span, u));
  }
  return finish(value(i));
}

// Descriptions.

void AnimatorTransition::describe(FieldVisitor& v) {
  v.field("parameter", parameter);
  v.field("when", when);
  v.field("object", object);
  v.field("property", property);
  v.field("to", to);
  v.field("duration", duration);
}

void AnimatorClip::describe(FieldVisitor& v) {
  v.field("name", name);
  v.field("parameter", parameter);
  v.field("loop", loop);
  v.field("speed", speed);
  v.field("times", times);
  v.field("objects", objects);
  v.field("properties", properties);
  v.field("values", values);
  v.field("gltf", gltf);
  v.field("animation", animation);
}

void Animator::describe(FieldVisitor& v) {
  v.field("parameters", parameters);
  v.field("trueParameters", trueParameters);
  v.field("state", state);
}

void Animator::describeOps(Ops<Animator>& ops) {
  ops.add("setBool", &Animator::setBool);
  ops.add("getBool", &Animator::getBool);
  ops.add("play", &Animator::play);
  ops.add("stop", &Animator::stop);
}

// Parameters.

void Animator::initialise() {
  // Clips have to be compiled before play can find one.
  prepare();
  // Passes a copy because play clears state before it reports an unknown name; a reference to
  // state itself would then print as empty.
  if (!state.empty()) play(std::string(state));
}

// Each distinct line is logged once, so a fault met again on later calls does not flood the log.
void Animator::problem(const std::string& text) {
  std::string line = fmt::format("Animator on \"{}\": {}", gameObject().path(), text);
  if (reported_.insert(line).second) log(line);
}

// A parameter need not be listed in parameters: being used by a transition or clip on the same
// object is enough.
bool Animator::known(const std::string& name) const {
  if (std::find(parameters.begin(), parameters.end(), name) != parameters.end()) return true;
  for (const AnimatorTransition* t : siblings<AnimatorTransition>(gameObject())) {
    if (t->parameter == name) return true;
  }
  for (const AnimatorClip* c : siblings<AnimatorClip>(gameObject())) {
    if (c->parameter == name) return true;
  }
  return false;
}

bool Animator::getBool(const std::string& name) {
  if (!known(name)) {
    problem(fmt::format("no parameter \"{}\"", name));
    return false;
  }
  return std::find(trueParameters.begin(), trueParameters.end(), name) != trueParameters.end();
}

void Animator::setBool(const std::string& name, bool value) {
  // Makes sure clips_ is filled even if this call comes before initialise.
  prepare();
  if (!known(name)) return problem(fmt::format("no parameter \"{}\"", name));
  const auto it = std::find(trueParameters.begin(), trueParameters.end(), name);
  // Setting the value a parameter already has does nothing, so a repeated true does not restart
  // its clip or transitions.
  if ((it != trueParameters.end()) == value) return;
  if (value)
    trueParameters.push_back(name);
  else
    trueParameters.erase(it);
  for (const AnimatorTransition* t : siblings<AnimatorTransition>(gameObject())) {
    if (t->parameter == name && t->when == value) startTransition(*t);
  }
  // A false stops the clip only while it is still the current one: if A was turned on and then B,
  // turning A off leaves B's clip running. When several clips share the parameter, a true ends
  // with the last of them, because each play replaces the state.
  for (const Clip& clip : clips_) {
    if (clip.source->parameter != name) continue;
    if (value)
      play(clip.name);
    else if (state == clip.name)
      stop();
  }
}

// Playing the current clip again restarts it from 0. An unknown name also ends the clip that was
// running, since the state is cleared.
void Animator::play(const std::string& stateName) {
  prepare();
  if (findClip(stateName) == nullptr) {
    state.clear();
    return problem(fmt::format("no clip \"{}\"", stateName));
  }
  state = stateName;
  clipTime_ = 0.0;
}

// Objects keep the pose last applied; nothing is put back.
void Animator::stop() { state.clear(); }

void Animator::tick() {
  const double dt = runtime().time().deltaTime;
  advanceTweens(dt);
  advanceClip(dt);
}

// Preparation: clips compiled, transitions checked, once.

void Animator::prepare() {
  if (prepared_) return;
  prepared_ = true;
  for (const AnimatorClip* clip : siblings<AnimatorClip>(gameObject())) compileClip(*clip);
  // The tweens built here are thrown away: building one is the check. startTransition builds it
  // afresh, because the starting value has to be the one at that moment.
  for (const AnimatorTransition* t : siblings<AnimatorTransition>(gameObject())) makeTween(*t);
  // Parameters the scene starts as true are checked but start neither transitions nor clips; those
  // react to setBool.
  for (const std::string& name : trueParameters) {
    if (!known(name)) problem(fmt::format("trueParameters: no parameter \"{}\"", name));
  }
}

const Animator::Clip* Animator::findClip(const std::string& name) const {
  for (const Clip& clip : clips_) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

void Animator::compileClip(const AnimatorClip& source) {
  // A clip without a name goes by its parameter, so play and the state field can still refer to
  // it.
  Clip clip{source.name.empty() ? source.parameter : source.name, &source, {}, 0.0f};
  if (clip.name.empty()) return problem("a clip needs a name or a parameter");
  // The first clip of a name is kept and the later one dropped.
  if (findClip(clip.name) != nullptr)
    return problem(fmt::format("two clips are named \"{}\"", clip.name));
  // The clip is kept all the same; advanceClip treats the negative speed as 0, so it stands at its
  // starting pose.
  if (source.speed < 0.0f)
    problem(fmt::format("clip \"{}\": \"speed\" must not be negative", clip.name));
  addSceneTracks(source, clip);
  if (!source.gltf.empty()) addGltfTracks(source, clip);
  // The longest track sets the length: tracks ending at 1.5 and 2 give 2, and the shorter one
  // holds its last key meanwhile. back() needs at least one key, which both track builders check
  // before adding a track.
  for (const Track& track : clip.tracks)
    clip.length = std::max(clip.length, track.keys.times.back());
  clips_.push_back(std::move(clip));
}

void Animator::addSceneTracks(const AnimatorClip& source, Clip& clip) {
  const size_t tracks = source.objects.size();
  const size_t keys = source.times.size();
  const std::string at = fmt::format("clip \"{}\": ", clip.name);
  // No scene tracks at all is no mistake: the clip may take its motion from a glTF file.
  if (tracks == 0 && source.properties.empty() && source.values.empty()) return;
  // A mismatch in the counts drops all scene tracks of the clip, since the flat lists could no
  // longer be matched up. A single bad track further down is skipped alone.
  if (source.properties.size() != tracks)
    return problem(at +
                   fmt::format("{} objects but {} properties", tracks, source.properties.size()));
  if (keys == 0 || !increasing(source.times))
    return problem(at + "\"times\" must rise from key to key");
  if (source.values.size() != tracks * keys * 3)
    return problem(at +
                   fmt::format("\"values\" has {} numbers, expected {} ({} tracks x {} keys x 3)",
                               source.values.size(), tracks * keys * 3, tracks, keys));
  for (size_t i = 0; i < tracks; ++i) {
    const std::optional<Keyframes::Kind> kind = sceneTrackKind(source.properties[i]);
    if (!kind) {
      problem(at +
              fmt::format("track {}: cannot animate \"{}\" (localPosition, localEulerAngles or "
                          "localScale)",
                          i, source.properties[i]));
      continue;
    }
    if (source.objects[i] == nullptr) {
      problem(at + fmt::format("track {} has no object", i));
      continue;
    }
    Track track{source.objects[i], {*kind, Keyframes::Interpolation::Linear, source.times, {}}};
    for (size_t k = 0; k < keys; ++k) {
      // Numbers are laid out track by track, then key by key, three at a time. With 3 keys, key 2
      // of track 1 starts at (1 * 3 + 2) * 3 = 15.
      const float* v = &source.values[(i * keys + k) * 3];
      const Vec3 key(v[0], v[1], v[2]);
      // Angles become quaternions here, so playback takes the shorter way between two keys. Keys
      // at 0 and 360 degrees are the same rotation and show no turn; a full turn needs keys in
      // between.
      track.keys.values.push_back(*kind == Keyframes::Kind::Rotation ? toVec4(eulerToQuat(key))
                                                                     : Vec4(key, 0.0f));
    }
    clip.tracks.push_back(std::move(track));
  }
}

void Animator::addGltfTracks(const AnimatorClip& source, Clip& clip) {
  const std::string at = fmt::format("clip \"{}\": ", clip.name);
  const std::filesystem::path file = resolveAssetPath(scene().file().parent_path(), source.gltf);
  if (file.empty())
    return problem(at + fmt::format("\"{}\" lies outside the scene's folder", source.gltf));
  GltfResult imported = importGltf(file);
  if (!imported.asset) return problem(at + imported.error);
  const GltfAsset& asset = *imported.asset;
  const auto found =
      std::find_if(asset.animations.begin(), asset.animations.end(), [&](const GltfAnimation& a) {
        // Without an animation name the file's first animation is taken.
        return source.animation.empty() || a.name == source.animation;
      });
  if (found == asset.animations.end())
    return problem(at +
                   fmt::format("\"{}\" has no animation{}", source.gltf,
                               source.animation.empty() ? "" : " \"" + source.animation + "\""));
  for (const GltfAnimation::Channel& channel : found->channels) {
    const std::optional<Keyframes::Kind> kind = gltfKind(channel.path);
    // Channels that animate something else, such as morph weights, or point at no valid node are
    // passed over without a message.
    if (!kind || channel.node < 0 || channel.node >= static_cast<int>(asset.nodes.size())) continue;
    const Keyframes::Interpolation interpolation = gltfInterpolation(channel.interpolation);
    // Two cubic keys need six values, two keys of the other kinds need two; a channel that does
    // not match is skipped.
    const size_t perKey = interpolation == Keyframes::Interpolation::CubicSpline ? 3 : 1;
    if (channel.times.empty() || channel.values.size() != channel.times.size() * perKey) continue;
    const std::string& node = asset.nodes[static_cast<size_t>(channel.node)].name;
    GameObject* object = findBelow(gameObject(), node);
    if (object == nullptr) {
      problem(at + fmt::format("no object named \"{}\" for the glTF node", node));
      continue;
    }
    // Times and values are copied, because the imported asset is gone when this function returns.
    clip.tracks.push_back({object, {*kind, interpolation, channel.times, channel.values}});
  }
}

// Clips.

void Animator::advanceClip(double dt) {
  if (state.empty()) return;
  const Clip* clip = findClip(state);
  // state is also a described field, so it can hold a name that did not come through play and
  // matches no clip.
  if (clip == nullptr) return stop();
  clipTime_ += dt * std::max(clip->source->speed, 0.0f);
  const double length = clip->length;
  // fmod by a zero length would give NaN, so a looping clip of length 0 takes the other branch and
  // holds its pose.
  const bool loop = clip->source->loop && length > 0.0;
  // With length 2 and clipTime_ 5, a looping clip is sampled at 1, any other at 2.
  const double time = loop ? std::fmod(clipTime_, length) : std::min(clipTime_, length);
  for (const Track& track : clip->tracks)
    apply(*track.object, track.keys, static_cast<float>(time));
  // Stops after the tracks were applied, so the clip's last keys are what remains on the objects.
  if (!clip->source->loop && clipTime_ >= length) stop();
}

// Transitions.

std::string Animator::describeTransition(const AnimatorTransition& t) const {
  return fmt::format("transition {}={} of \"{}\"", t.parameter, t.when, t.property);
}

// Turns the property text into a target. Besides the fixed names it accepts "Component.field",
// split at the first dot; a dot at the very start or end makes the name unknown. Whether the
// component and field exist is found out later, by read.
bool Animator::resolve(const AnimatorTransition& t, Target& target) {
  // A transition that names no object acts on the animator's own.
  GameObject& object = t.object ? *t.object : gameObject();
  const std::string& p = t.property;
  const auto field = [&](std::string component, std::string name) {
    target = Target{Target::Kind::Field, &object, std::move(component), std::move(name)};
  };
  target = Target{Target::Kind::LocalPosition, &object, {}, {}};
  if (p == "localPosition") return true;
  if (p == "position") {
    // On an object with a RectTransform "position" means the anchored position; elsewhere it stays
    // the local position set above.
    if (object.getComponent("RectTransform") != nullptr) field("RectTransform", "anchoredPosition");
    return true;
  }
  if (p == "localEulerAngles")
    target.kind = Target::Kind::LocalRotation;
  else if (p == "localScale")
    target.kind = Target::Kind::LocalScale;
  else if (p == "active")
    target.kind = Target::Kind::Active;
  else if (p == "anchoredPosition")
    field("RectTransform", "anchoredPosition");
  else if (p == "alpha")
    field("CanvasGroup", "alpha");
  else if (const size_t dot = p.find('.');
           dot != std::string::npos && dot > 0 && dot + 1 < p.size())
    field(p.substr(0, dot), p.substr(dot + 1));
  else {
    problem(describeTransition(t) + ": unknown property");
    return false;
  }
  return true;
}

// The value a target has now and how many numbers it has; false, with `why`, when the
// target cannot be reached.
bool Animator::read(const Target& target, Vec4& value, int& size, std::string& why) {
  GameObject& object = *target.object;
  const auto set = [&](Vec4 v, int n) {
    value = v;
    size = n;
    return true;
  };
  switch (target.kind) {
    case Target::Kind::LocalPosition:
      return set(Vec4(object.localPosition(), 0.0f), 3);
    case Target::Kind::LocalScale:
      return set(Vec4(object.localScale(), 0.0f), 3);
    case Target::Kind::LocalRotation:
      return set(toVec4(object.localRotation()), 4);
    case Target::Kind::Active:
      return set(Vec4(object.activeSelf() ? 1.0f : 0.0f), 1);
    case Target::Kind::Field:
      break;
  }
  // The component is looked up by type name at each read and write, and no pointer to it is kept,
  // so one removed during a tween is noticed instead of being written to.
  Component* c = object.getComponent(target.component);
  if (c == nullptr) {
    why = fmt::format("\"{}\" has no {}", object.path(), target.component);
    return false;
  }
  FieldSlot slot(target.field);
  // Describing the component is the search: it offers its fields one by one and the slot catches
  // the one with the right name.
  c->describe(slot);
  if (slot.size() == 0) {
    why = fmt::format("{} has no number field \"{}\"", target.component, target.field);
    return false;
  }
  value = slot.read();
  size = slot.size();
  return true;
}

std::optional<Animator::Tween> Animator::makeTween(const AnimatorTransition& t) {
  Tween tween{&t, {}, Vec4(0.0f), Vec4(0.0f), 0, 0.0};
  if (!resolve(t, tween.target)) return std::nullopt;
  std::string why;
  // The tween begins at the value the target has now, so one that interrupts another carries on
  // from the point reached, without a jump.
  if (!read(tween.target, tween.from, tween.size, why)) {
    problem(describeTransition(t) + ": " + why);
    return std::nullopt;
  }
  const bool rotation = tween.target.kind == Target::Kind::LocalRotation;
  // Rotations and switches need their full count; other targets may give just the leading numbers.
  const bool exact = rotation || tween.target.kind == Target::Kind::Active;
  // A rotation reads as four quaternion numbers but is written in the scene as three angles, so
  // the size just read does not apply.
  const size_t wanted = rotation ? 3 : static_cast<size_t>(tween.size);
  if (t.to.empty() || t.to.size() > wanted || (exact && t.to.size() != wanted)) {
    problem(describeTransition(t) + fmt::format(": \"to\" has {} numbers, expected {}{}",
                                                t.to.size(), exact ? "" : "1 to ", wanted));
    return std::nullopt;
  }
  // Numbers left out of "to" keep their present value: from (1, 2, 3), a "to" of {5} leads to (5,
  // 2, 3).
  tween.to = tween.from;
  if (rotation) {
    tween.to = toVec4(eulerToQuat({t.to[0], t.to[1], t.to[2]}));
  } else {
    for (size_t i = 0; i < t.to.size(); ++i) tween.to[static_cast<int>(i)] = t.to[i];
  }
  return tween;
}

void Animator::startTransition(const AnimatorTransition& t) {
  std::optional<Tween> tween = makeTween(t);
  if (!tween) return;
  // A running tween on the same target gives way, otherwise both would write it on each tick. The
  // new one has already read its starting value by then.
  std::erase_if(tweens_, [&](const Tween& running) { return running.target == tween->target; });
  // Without a duration the value is written at once, which also keeps a zero out of the division
  // in advanceTweens.
  if (t.duration > 0.0f) {
    tweens_.push_back(std::move(*tween));
    return;
  }
  if (!write(tween->target, tween->to, tween->size))
    problem(describeTransition(t) + ": its target went away");
}

void Animator::advanceTweens(double dt) {
  // A write may switch objects active or not; nothing it does reaches back into tweens_.
  std::erase_if(tweens_, [&](Tween& tween) {
    tween.elapsed += dt;
    // With a duration of 0.5, u is 0.4 after 0.2 seconds; a long frame cannot push it past 1.
    const float u = static_cast<float>(std::min(tween.elapsed / tween.source->duration, 1.0));
    // The last step writes the goal itself rather than a blend, so the end value carries no
    // rounding error.
    Vec4 value = tween.to;
    if (u < 1.0f) {
      // A switch has no halfway state, so it waits out the duration and changes at the end.
      if (tween.target.kind == Target::Kind::Active) return false;
      value = tween.target.kind == Target::Kind::LocalRotation
                  ? toVec4(glm::slerp(toQuat(tween.from), toQuat(tween.to), u))
                  : glm::mix(tween.from, tween.to, u);
    }
    // Returning true drops the tween, so a target that went away is not tried again on the next
    // tick.
    if (!write(tween.target, value, tween.size)) {
      problem(describeTransition(*tween.source) + ": its target went away");
      return true;
    }
    return u >= 1.0f;
  });
}

bool Animator::write(const Target& target, Vec4 value, int size) {
  GameObject& object = *target.object;
  switch (target.kind) {
    case Target::Kind::LocalPosition:
      object.setLocalPosition(Vec3(value));
      return true;
    case Target::Kind::LocalScale:
      object.setLocalScale(Vec3(value));
      return true;
    case Target::Kind::LocalRotation:
      object.setLocalRotation(toQuat(value));
      return true;
    case Target::Kind::Active:
      // Any number but 0 switches the object on.
      object.setActive(value.x != 0.0f);
      return true;
    case Target::Kind::Field:
      break;
  }
  Component* c = object.getComponent(target.component);
  // false tells the caller that the component, or below the field, is no longer there; the callers
  // put that in the log.
  if (c == nullptr) return false;
  FieldSlot slot(target.field);
  c->describe(slot);
  if (slot.size() == 0) return false;
  slot.write(value, size);
  return true;
}

void registerAnimatorComponents(ComponentTypes& types) {
  types.add<Animator>();
  types.add<AnimatorTransition>();
  types.add<AnimatorClip>();
}

}  // namespace anatome
