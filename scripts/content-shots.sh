#!/usr/bin/env bash
# Renders headless screenshots of the generated anatomy content into out/content-shots/:
# the male and female body from the front, the side and the back, the skeleton alone and the
# body's one-colour brain; plus the region brain, teeth, cavity and vertebra scenes when the
# content folder has them.
# Usage: scripts/content-shots.sh [BUILD_DIR]   (default: build)
# Scenes measure in tenths of a metre: the body stands some 17.5 units tall.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
app="$build/anatome"
content="$(cd "$build/content" && pwd)"
out="out/content-shots"
work="$out/scenes"
mkdir -p "$work"
[ -x "$app" ] || { echo "content-shots: $app not found; build first" >&2; exit 1; }
[ -f "$content/body_shared.scene.json" ] || { echo "content-shots: no content in $content" >&2; exit 1; }

# The female fragment starts inactive (the "MF" switch shows it); a copy shows it at once.
sed '0,/"active": false/s//"active": true/' "$content/body_female.scene.json" \
  > "$work/female_shown.scene.json"

# scene NAME INCLUDES... : a scene with a fixed orthographic camera per view and the includes.
scene() {
  local name=$1; shift
  local includes=""
  for i in "$@"; do includes+="${includes:+, }\"$i\""; done
  for view in front side back; do
    local pos euler
    case $view in
      front) pos="[0, 9, -40]"; euler="[0, 0, 0]" ;;
      side)  pos="[-40, 9, 0]"; euler="[0, 90, 0]" ;;
      back)  pos="[0, 9, 40]";  euler="[0, 180, 0]" ;;
    esac
    cat > "$work/$name-$view.scene.json" <<JSON
{"name": "$name-$view", "include": [$includes],
 "objects": [{"id": "shotcam", "name": "Main Camera", "position": $pos, "euler": $euler,
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 9.5,
     "isMain": true, "backgroundColor": [0.16, 0.18, 0.24, 1]}}]}]}
JSON
  done
}

shot() {  # shot SCENE PNG [STEPS...]
  local scene=$1 png=$2; shift 2
  local steps=""
  for s in "$@"; do steps+="$s, "; done
  cat > "$work/$(basename "$png" .png).script.json" <<JSON
{"scene": "$(basename "$scene")", "steps": [{"frames": 2}, $steps{"frames": 1}, {"screenshot": "$png"}]}
JSON
  "$app" --headless --quiet --size 800x1200 --out "$PWD/$out" \
    --script "$work/$(basename "$png" .png).script.json" || echo "content-shots: $png failed" >&2
}

scene male "content:body_shared.scene.json" "content:body_male.scene.json"
scene female "content:body_shared.scene.json" "female_shown.scene.json"
skin='{"call": "Skin", "component": "childActive", "op": "Activeall"}'
for view in front side back; do
  shot "$work/male-$view.scene.json" "male-$view.png"
  shot "$work/female-$view.scene.json" "female-$view.png"
  shot "$work/male-$view.scene.json" "male-skin-$view.png" "$skin"
done
hide=""
for g in "Muscle System" "Nervous System" "Circulatory System" "Respiratory System" \
         "Endocrine System" "Digestive System" "Kidneys and Ureters" "Eyes" "Brain" \
         "Urinary System ." "Reproductive System"; do
  hide+="${hide:+, }{\"call\": \"$g\", \"component\": \"childActive\", \"op\": \"DeActivechild\"}"
done
shot "$work/male-front.scene.json" "skeleton-front.png" "$hide"
shot "$work/male-side.scene.json" "skeleton-side.png" "$hide"

# The one-colour brain of the body: every other group hidden, the camera on the head.
cat > "$work/brain-front.scene.json" <<JSON
{"name": "brain-front", "include": ["content:body_shared.scene.json", "content:body_male.scene.json"],
 "objects": [{"id": "shotcam", "name": "Main Camera", "position": [0, 16.2, -40], "euler": [0, 0, 0],
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 1.4,
     "isMain": true, "backgroundColor": [0.16, 0.18, 0.24, 1]}}]}]}
JSON
brainonly=""
for g in "Muscle System" "Nervous System" "Circulatory System" "Respiratory System" \
         "Endocrine System" "Digestive System" "Kidneys and Ureters" "Eyes" \
         "Urinary System ." "Reproductive System" "Bones of the Head" "Vertebral Column" \
         "Thoracic Cage" "Shoulder Girdle"; do
  brainonly+="${brainonly:+, }{\"call\": \"$g\", \"component\": \"childActive\", \"op\": \"DeActivechild\"}"
done
shot "$work/brain-front.scene.json" "brain-front.png" "$brainonly"

# The detail models, when built. Their roots start inactive (the scene's modes show them),
# so a copy shows each at once; the camera looks at the root with the root's own framing
# (the region brain has none: it sits in the skull, framed like the brain above).
frame() {  # frame FRAGMENT -> "Y HALF_HEIGHT"
  python3 - "$1" <<'PY'
import json, sys
root = json.load(open(sys.argv[1]))["objects"][0]
preset = [c["fields"] for c in root.get("components", []) if c["type"] == "SmoothOrbitViewchanger"]
y = root.get("position", [0, 16.2, 0])[1]
print(y, preset[0]["CamDistance"] * 1.1 if preset else 1.4)
PY
}
for extra in brain_regions teeth cavity vertebra; do
  [ -f "$content/$extra.scene.json" ] || continue
  sed '0,/"active": false/s//"active": true/' "$content/$extra.scene.json" \
    > "$work/${extra}_shown.scene.json"
  read -r y half < <(frame "$content/$extra.scene.json")
  cat > "$work/$extra-front.scene.json" <<JSON
{"name": "$extra-front", "include": ["${extra}_shown.scene.json"],
 "objects": [{"id": "shotcam", "name": "Main Camera", "position": [0, $y, -40], "euler": [0, 0, 0],
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": $half,
     "isMain": true, "backgroundColor": [0.16, 0.18, 0.24, 1]}}]}]}
JSON
  shot "$work/$extra-front.scene.json" "$extra-front.png"
done
echo "content-shots: screenshots in $out/"
