// Animators: named true/false parameters that behaviours set and read, and, as scene data,
// what a change of one does. AnimatorTransition components move, fade or switch an object
// over a duration; AnimatorClip components hold keyframed tracks (from the scene file or a
// glTF node animation). Both sit on the Animator's object, which plays them in its tick.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class ComponentTypes;

// When `parameter` becomes `when`, animates `property` of `object` from its value then to
// `to` over `duration` seconds (linearly). Properties: localPosition, localScale,
// localEulerAngles; position (the RectTransform's anchoredPosition when the object has one,
// else localPosition); anchoredPosition; alpha (the CanvasGroup's); active (switched when
// the duration ends; to [1] or [0]); or "Type.field" for a number or vector field of the
// object's component of that type. A `to` shorter than a vector moves its first components.
class AnimatorTransition : public Component {
 public:
  static constexpr const char* kTypeName = "AnimatorTransition";

  std::string parameter;
  bool when = true;
  GameObject* object = nullptr;  // the Animator's object when not set
  std::string property;
  std::vector<float> to;
  float duration = 0.0f;

  void describe(FieldVisitor& v) override;
};

// A clip: tracks over one time line `times` (seconds). Track i animates `properties[i]`
// (localPosition, localScale or localEulerAngles) of `objects[i]`; `values` holds three
// numbers per key, track after track. A clip may instead, or as well, take the node
// animation `animation` (the first when empty) of the glTF file `gltf` beside the scene;
// its nodes are the Animator's object and its descendants of the same names.
class AnimatorClip : public Component {
 public:
  static constexpr const char* kTypeName = "AnimatorClip";

  std::string name;
  std::string parameter;  // becoming true plays the clip from its start; false stops it
  bool loop = false;
  float speed = 1.0f;
  std::vector<float> times;
  std::vector<GameObject*> objects;
  std::vector<std::string> properties;
  std::vector<float> values;
  std::string gltf;
  std::string animation;

  void describe(FieldVisitor& v) override;
};

// Keys of one animated transform property; rotations as quaternions (x, y, z, w).
struct Keyframes {
  enum class Kind { Position, Rotation, Scale };
  enum class Interpolation { Linear, Step, CubicSpline };
  Kind kind = Kind::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  // One value per time; CubicSpline keeps three per time: in-tangent, value, out-tangent.
  std::vector<Vec4> values;
};

// The value at `time`, held at the first and last keys outside their range. Rotations come
// back normalised.
Vec4 sampleKeyframes(const Keyframes& keys, float time);

// The parameters and the player of an object's transitions and clips. Setting a parameter
// to the value it has does nothing. Transitions of the same object and property replace
// each other, starting from where the running one got to; a transition with no duration
// applies at once, inside setBool, so it can wake the Animator's own inactive object.
// One clip plays at a time (`state`).
class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";

  // Names of the parameters; those the transitions and clips name count as well.
  std::vector<std::string> parameters;
  // The parameters that are true; in a scene file, those that start true.
  std::vector<std::string> trueParameters;
  // The clip playing; in a scene file, the clip that plays from the start.
  std::string state;

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Animator>& ops);

  // Unknown names do nothing (and false) with a log line, once per name.
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name);
  // Plays the clip `stateName` from its start.
  void play(const std::string& stateName);
  void stop();
  // Whether a transition or a clip is still under way.
  bool animating() const { return !tweens_.empty() || !state.empty(); }

 private:
  struct Track {
    GameObject* object;
    Keyframes keys;
  };
  struct Clip {
    std::string name;
    const AnimatorClip* source;
    std::vector<Track> tracks;
    float length = 0.0f;
  };
  // A property of an object, as a transition names it.
  struct Target {
    enum class Kind { LocalPosition, LocalRotation, LocalScale, Active, Field };
    Kind kind = Kind::LocalPosition;
    GameObject* object = nullptr;
    std::string component;  // Field: the component's type name and the field's name
    std::string field;
    bool operator==(const Target&) const = default;
  };
  struct Tween {
    const AnimatorTransition* source;
    Target target;
    Vec4 from;  // rotations as quaternions (x, y, z, w)
    Vec4 to;
    int size;
    double elapsed = 0.0;
  };

  void prepare();
  bool known(const std::string& name) const;
  // Writes a line naming this Animator to the log, once per distinct line.
  void problem(const std::string& text);
  void compileClip(const AnimatorClip& source);
  void addSceneTracks(const AnimatorClip& source, Clip& clip);
  void addGltfTracks(const AnimatorClip& source, Clip& clip);
  bool resolve(const AnimatorTransition& transition, Target& target);
  std::optional<Tween> makeTween(const AnimatorTransition& transition);
  void startTransition(const AnimatorTransition& transition);
  void advanceTweens(double dt);
  void advanceClip(double dt);
  static bool read(const Target& target, Vec4& value, int& size, std::string& why);
  static bool write(const Target& target, Vec4 value, int size);
  const Clip* findClip(const std::string& name) const;
  std::string describeTransition(const AnimatorTransition& transition) const;

  bool prepared_ = false;
  std::vector<Clip> clips_;
  std::vector<Tween> tweens_;
  double clipTime_ = 0.0;
  std::set<std::string, std::less<>> reported_;
};

void registerAnimatorComponents(ComponentTypes& types);

}  // namespace anatome
