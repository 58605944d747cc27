#!/usr/bin/env bash
# Renders headless screenshots of the generated anatomy content into out/content-shots/:
# the male and female body from the front, the side and the back, and the skeleton alone;
# plus the brain, teeth, cavity and vertebra scenes when the content folder has them.
# Usage: scripts/content-shots.sh [BUILD_DIR]   (default: build)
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
      front) pos="[0, 0.9, -4]"; euler="[0, 0, 0]" ;;
      side)  pos="[-4, 0.9, 0]"; euler="[0, 90, 0]" ;;
      back)  pos="[0, 0.9, 4]";  euler="[0, 180, 0]" ;;
    esac
    cat > "$work/$name-$view.scene.json" <<JSON
{"name": "$name-$view", "include": [$includes],
 "objects": [{"id": "shotcam", "name": "Main Camera", "position": $pos, "euler": $euler,
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 0.95,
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

# Scenes of the detail models, when built.
for extra in brain_regions teeth cavity vertebra; do
  [ -f "$content/$extra.scene.json" ] || continue
  scene "$extra" "content:$extra.scene.json"
  shot "$work/$extra-front.scene.json" "$extra-front.png"
done
echo "content-shots: screenshots in $out/"
