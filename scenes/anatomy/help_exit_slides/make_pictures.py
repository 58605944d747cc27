#!/usr/bin/python3
"""Renders the pictures of the help panel, the slide panel and the loading screen.

The app renders them itself, headless, from the generated content: this script writes the
render scenes and scripts into render/ (slides, help on the dark and on the white
background), runs `anatome --headless --script` on each and copies the screenshots into
slides/, help/ and ../../loading/. It also draws the two page-indicator dots. Run it from
the project folder after a build (scripts/render-shell-pictures.sh does):

    /usr/bin/python3 scenes/anatomy/help_exit_slides/make_pictures.py build

The same build gives the same pictures, so a second run rewrites nothing that changed.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ beside the scene files
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pages import GROUPS, PAGES  # noqa: E402
from scene_tools import png_rgba  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RENDER = os.path.join(HERE, "render")
LOADING = os.path.normpath(os.path.join(HERE, "..", "..", "loading"))

SLIDE_PX = 600
HELP_PX = 800
CAMERA_DISTANCE = 4.0
# The pages give centres, half heights and distances in metres; the scene measures in
# tenths of a metre (the content builder's kSceneUnitsPerMetre).
SCENE_UNITS_PER_METRE = 10
DARK = [0.1176, 0.1961, 0.2745, 1]  # the app's dark background
WHITE = [1, 1, 1, 1]
CYAN = [0, 0.75, 0.9, 1]
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"

# Stand-ins for the objects the generated part records refer to.
STUBS = [
    {"id": "game", "name": "Game", "components": [{"type": "kmain"}]},
    {"id": "camsys", "name": "CameraSystem"},
    {"id": "content", "name": "Content", "components": [{"type": "Text"}]},
    {"id": "parentname", "name": "Parentname", "components": [{"type": "Text"}]},
]
INCLUDES = ["content:body_shared.scene.json", "content:body_male.scene.json",
            "content:brain_regions.scene.json"]


def camera_place(centre, yaw):
    """Where an orthographic camera with this yaw stands to look at `centre`."""
    a = math.radians(yaw)
    forward = (math.sin(a), 0.0, math.cos(a))
    x, y = centre
    k = SCENE_UNITS_PER_METRE
    return [round((x - forward[0] * CAMERA_DISTANCE) * k, 4), round(y * k, 4),
            round(-forward[2] * CAMERA_DISTANCE * k, 4)]


def camera(background, centre, half, yaw, extra=()):
    return {"id": "camera", "name": "Main Camera", "position": camera_place(centre, yaw),
            "euler": [0, yaw % 360, 0],
            "components": [{"type": "Camera", "fields": {
                "orthographic": True, "orthographicSize": half * SCENE_UNITS_PER_METRE,
                "isMain": True, "nearClipPlane": 0.1 * SCENE_UNITS_PER_METRE,
                "farClipPlane": 20 * SCENE_UNITS_PER_METRE, "backgroundColor": background}},
                *extra]}


def slides_scene():
    """One camera whose animator frames page k when the parameter "pk" turns true."""
    transitions = []
    for k, p in enumerate(PAGES):
        param = f"p{k}"
        for prop, to in (("localPosition", camera_place(p["centre"], p["yaw"])),
                         ("localEulerAngles", [0, p["yaw"] % 360, 0]),
                         ("Camera.orthographicSize", [p["half"] * SCENE_UNITS_PER_METRE])):
            transitions.append({"type": "AnimatorTransition", "fields": {
                "parameter": param, "when": True, "property": prop, "to": to}})
        if p["brain_regions"]:
            for when, to in ((True, 1), (False, 0)):
                transitions.append({"type": "AnimatorTransition", "fields": {
                    "parameter": param, "when": when, "object": "brainregions_root",
                    "property": "active", "to": [to]}})
    animator = {"type": "Animator",
                "fields": {"parameters": [f"p{k}" for k in range(len(PAGES))]}}
    first = PAGES[0]
    return {"name": "slides_render", "include": INCLUDES,
            "objects": STUBS + [camera(DARK, first["centre"], first["half"], first["yaw"],
                                       [animator] + transitions)]}


def slides_script():
    steps = [{"frames": 2}]
    for k, p in enumerate(PAGES):
        for group in GROUPS:
            op = "Activeall" if group in p["groups"] else "DeActivechild"
            steps.append({"call": group, "component": "childActive", "op": op})
        steps.append({"call": "Main Camera", "component": "Animator", "op": "setBool",
                      "args": [f"p{k}", True]})
        steps.append({"frames": 3})
        steps.append({"screenshot": f"{k + 1:02d}_{p['key']}.png"})
        if p["brain_regions"]:
            steps.append({"call": "Main Camera", "component": "Animator", "op": "setBool",
                          "args": [f"p{k}", False]})
    return {"scene": "slides.scene.json", "steps": steps}


# The help picture: the body in the middle, the gestures beside it.
HELP_CENTRE, HELP_HALF = [0, 0.93], 1.05
HELP_LEFT = [("Turn", "Drag with one finger"),
             ("Zoom", "Pinch with two fingers"),
             ("Move", "Drag with two fingers")]
HELP_RIGHT = [("Select", "Tap a part to see its name and description"),
              ("Fly to it", "Double tap the selected part"),
              ("Deselect", "Tap or double tap empty space")]


def picture_point(world):
    """A scene position as a pixel of the help picture (the camera looks at the front)."""
    scale = HELP_PX / (2 * HELP_HALF)
    x = HELP_PX / 2 - (world[0] / SCENE_UNITS_PER_METRE - HELP_CENTRE[0]) * scale
    y = HELP_PX / 2 + (world[1] / SCENE_UNITS_PER_METRE - HELP_CENTRE[1]) * scale
    return round(x), round(y)


def ui(id_, parent, pos, size, pivot, component):
    return {"id": id_, "name": id_, "parent": parent, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                             "pivot": pivot, "anchoredPosition": pos,
                                             "sizeDelta": size}},
        component]}


def text(value, size, colour, align, font=FONT):
    return {"type": "Text", "fields": {"text": value, "font": font, "fontSize": size,
                                       "color": colour, "alignment": align, "wrap": True,
                                       "raycastTarget": False}}


def image(colour):
    return {"type": "Image", "fields": {"color": colour, "raycastTarget": False}}


def help_scene(look, heart):
    background, ink = (DARK, [0.93, 0.96, 1, 1]) if look == "dark" else (WHITE, [0.08, 0.1, 0.13, 1])
    accent = CYAN if look == "dark" else [0, 0.45, 0.6, 1]
    objects = STUBS + [camera(background, HELP_CENTRE, HELP_HALF, 0),
                       {"id": "canvas", "name": "Canvas",
                        "components": [{"type": "Canvas", "fields": {"scaleFactor": 1}}]}]
    objects.append(ui("title", "canvas", [HELP_PX / 2, HELP_PX - 18], [HELP_PX - 40, 50],
                      [0.5, 1], text("How to use Anatome", 34, ink, "MiddleCenter", BOLD)))
    rows = [600, 430, 260]
    for side, items in (("left", HELP_LEFT), ("right", HELP_RIGHT)):
        x, pivot, align = ((24, [0, 0.5], "UpperLeft") if side == "left"
                           else (HELP_PX - 24, [1, 0.5], "UpperRight"))
        for i, (head, line) in enumerate(items):
            y = rows[i]
            objects.append(ui(f"{side}{i}_head", "canvas", [x, y + 30], [262, 40], pivot,
                              text(head, 28, accent, align, BOLD)))
            objects.append(ui(f"{side}{i}_line", "canvas", [x, y - 22], [262, 64], pivot,
                              text(line, 21, ink, align)))
    # The tap hint points at the heart.
    hx, hy = heart
    objects.append(ui("heart_line", "canvas", [hx, hy], [HELP_PX - 24 - 262 - hx - 8, 3],
                      [0, 0.5], image(accent)))
    objects.append(ui("heart_dot", "canvas", [hx, hy], [14, 14], [0.5, 0.5], image(accent)))
    return {"name": f"help_{look}", "include": INCLUDES, "objects": objects}


def help_script(look):
    return {"scene": f"help_{look}.scene.json",
            "steps": [{"frames": 3}, {"screenshot": f"help_{look}.png"}]}


def dot(size, colour):
    """A filled circle with a soft edge, `size` pixels across."""
    r = size / 2

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        a = max(0.0, min(1.0, r - d + 0.5))
        return [*colour, round(255 * a)]
    return png_rgba(size, size, pixel)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path))


def write_json(path, value):
    write_if_changed(path, (json.dumps(value, indent=1, ensure_ascii=False) + "\n").encode())


def run(build, script, size, out):
    env = dict(os.environ, ANATOME_CONTENT_DIR=os.path.join(build, "content"))
    subprocess.run([os.path.join(build, "anatome"), "--headless", "--quiet", "--size", size,
                    "--script", os.path.join(RENDER, script), "--out", out],
                   check=True, env=env)


def heart_position(build, out):
    """The heart's centre, from a state dump of the help render's scene."""
    with open(os.path.join(out, "probe.scene.json"), "w") as f:
        json.dump(help_scene("dark", (0, 0)), f)
    probe = os.path.join(out, "probe.script.json")
    with open(probe, "w") as f:
        json.dump({"scene": "probe.scene.json", "steps": [{"frames": 1}, {"dump": "probe.json"}]}, f)
    env = dict(os.environ, ANATOME_CONTENT_DIR=os.path.join(build, "content"))
    subprocess.run([os.path.join(build, "anatome"), "--headless", "--quiet", "--no-render",
                    "--script", probe, "--out", out], check=True, env=env)
    with open(os.path.join(out, "probe.json")) as f:
        for o in json.load(f)["objects"]:
            if o["name"] == "Heart" and o.get("renderer"):
                return o["position"]
    sys.exit("make_pictures: the content has no part named Heart")


def copy(src, dst):
    with open(src, "rb") as f:
        write_if_changed(dst, f.read())


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    out = tempfile.mkdtemp(prefix="hs-pictures-")
    try:
        write_json(os.path.join(RENDER, "slides.scene.json"), slides_scene())
        write_json(os.path.join(RENDER, "slides.script.json"), slides_script())
        # The help scenes place a pointer at the heart, found in a probe of the same scene.
        heart = picture_point(heart_position(build, out))
        for look in ("dark", "white"):
            write_json(os.path.join(RENDER, f"help_{look}.scene.json"), help_scene(look, heart))
            write_json(os.path.join(RENDER, f"help_{look}.script.json"), help_script(look))

        run(build, "slides.script.json", f"{SLIDE_PX}x{SLIDE_PX}", out)
        for k, p in enumerate(PAGES):
            name = f"{k + 1:02d}_{p['key']}.png"
            copy(os.path.join(out, name), os.path.join(HERE, "slides", name))
        for look in ("dark", "white"):
            run(build, f"help_{look}.script.json", f"{HELP_PX}x{HELP_PX}", out)
            copy(os.path.join(out, f"help_{look}.png"), os.path.join(HERE, "help", f"help_{look}.png"))
        copy(os.path.join(out, f"01_{PAGES[0]['key']}.png"), os.path.join(LOADING, "body.png"))

        write_if_changed(os.path.join(HERE, "slides", "dot.png"), dot(12, [150, 165, 185]))
        write_if_changed(os.path.join(HERE, "slides", "dot-selected.png"), dot(18, [0, 200, 235]))
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
