#!/usr/bin/python3
"""Makes the labelled pictures of the display panel.

Renders the male body from the front without its muscles, on the dark and on the white
background, with the app itself (label_render.scene.json, render.script.json), and writes
labels.json: the two label views (dark labels for the white background, light ones for the
dark background), each the picture with its part names and leader lines placed from the
parts' positions in the render's state dump, on a canvas of their own. Run it from the
project folder after a build:

    /usr/bin/python3 scenes/anatomy/media_display/make_labels.py build

The output depends only on the build's content, so a second run writes the same files.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The render's orthographic camera (label_render.scene.json): centre height, half height,
# and the picture size in pixels. The camera looks at the body's front, so the body's
# right (+x) is on the picture's left. Scene units: tenths of a metre.
CAM_Y, HALF_H = 8.8, 9.2
PIC_W, PIC_H = 540, 900

# The picture's place on the label board, in canvas units (board origin bottom left).
BOARD_W, BOARD_H = 680, 660
# The board hangs this far below the top of the screen: clear of the top bar, which is 96
# units of the main canvas and, on a 16:9 landscape screen, 171 of the label canvas.
BOARD_TOP = 180
PIC_X0, PIC_Y0, PIC_UW, PIC_UH = 160, 20, 360, 600

# Labels by column; each sits at the height of its part and shows the name without its side.
LEFT = ["Skull", "Right Clavicle", "Right Lung", "Liver", "Right Hip Bone", "Right Femur",
        "Right Patella", "Right Tibia"]
RIGHT = ["Trachea", "Heart", "Stomach", "Large Intestine", "Male Urinary Bladder",
         "Left Fibula"]

# Sprite paths in component fields are read relative to the scene that includes the
# fragments (scenes/anatomy.json), not relative to this folder.
LOOKS = {
    # id suffix: picture, board colour, text colour, line colour
    "white": ("anatomy/media_display/labels_white.png", [1, 1, 1, 1], [0.08, 0.1, 0.13, 1],
              [0.25, 0.3, 0.36, 1]),
    "dark": ("anatomy/media_display/labels_dark.png", [30 / 255, 50 / 255, 70 / 255, 1],
             [0.93, 0.96, 1, 1], [0.7, 0.8, 0.9, 1]),
}
DOT = [0, 0.75, 0.9, 1]


def render(build):
    out = tempfile.mkdtemp(prefix="md-labels-")
    env = dict(os.environ, ANATOME_CONTENT_DIR=os.path.join(build, "content"))
    subprocess.run([os.path.join(build, "anatome"), "--headless", "--quiet",
                    "--size", f"{PIC_W}x{PIC_H}", "--script",
                    os.path.join(HERE, "render.script.json"), "--out", out],
                   check=True, env=env)
    for name in ("labels_white.png", "labels_dark.png"):
        os.replace(os.path.join(out, name), os.path.join(HERE, name))
    with open(os.path.join(out, "label_render.dump.json"), encoding="utf-8") as f:
        return json.load(f)


def board_point(position):
    """A world position as a point of the board, through the render camera."""
    width = 2 * HALF_H * PIC_W / PIC_H
    u = 0.5 - position[0] / width
    v = (position[1] - (CAM_Y - HALF_H)) / (2 * HALF_H)
    return round(PIC_X0 + u * PIC_UW), round(PIC_Y0 + v * PIC_UH)


def shown(name):
    """The name as the label shows it: without its side or sex."""
    for side in ("Left ", "Right ", "Male "):
        if name.startswith(side):
            return name[len(side):]
    return name


def rect(anchor, pivot, pos, size):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor,
                                                "pivot": pivot, "anchoredPosition": pos,
                                                "sizeDelta": size}}


def label_objects(look, positions):
    picture, board_color, text_color, line_color = LOOKS[look]
    root = f"md_labels_{look}"
    board = f"{root}_board"
    # Both views are named "whiteLabel": while one is shown, search, languages, views and
    # drawing mode stay closed, as they do for the scene's own "whiteLabel".
    objects = [
        {"id": root, "name": "whiteLabel", "parent": "md_labelcanvas", "active": False,
         "components": [
             {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "pivot": [0.5, 0.5],
                                                  "anchoredPosition": [0, 0],
                                                  "sizeDelta": [0, 0]}},
             {"type": "Image", "fields": {"color": board_color}}]},
        {"id": board, "name": "LabelBoard", "parent": root,
         "components": [rect([0.5, 1], [0.5, 1], [0, -BOARD_TOP], [BOARD_W, BOARD_H])]},
        {"id": f"{board}_picture", "name": "LabelPicture", "parent": board,
         "components": [rect([0, 0], [0, 0], [PIC_X0, PIC_Y0], [PIC_UW, PIC_UH]),
                        {"type": "Image", "fields": {"sprite": picture, "preserveAspect": True,
                                                     "raycastTarget": False}}]},
        {"id": f"{board}_title", "name": "LabelTitle", "parent": board,
         "components": [rect([0.5, 1], [0.5, 1], [0, 0], [BOARD_W, 36]),
                        {"type": "Text", "fields": {"text": "The body from the front",
                                                    "fontSize": 24, "color": text_color,
                                                    "alignment": "MiddleCenter",
                                                    "raycastTarget": False}}]},
    ]
    for side, names in (("left", LEFT), ("right", RIGHT)):
        for name in names:
            x, y = board_point(positions[name])
            key = f"{board}_{name.lower().replace(' ', '_')}"
            if side == "left":
                text_pos, pivot, align = [PIC_X0 - 6, y], [1, 0.5], "MiddleRight"
                line_x, line_w = PIC_X0 - 2, x - (PIC_X0 - 2)
            else:
                text_pos, pivot, align = [PIC_X0 + PIC_UW + 6, y], [0, 0.5], "MiddleLeft"
                line_x, line_w = x, PIC_X0 + PIC_UW + 2 - x
            objects += [
                {"id": f"{key}_line", "name": "LabelLine", "parent": board,
                 "components": [rect([0, 0], [0, 0.5], [line_x, y], [line_w, 2]),
                                {"type": "Image", "fields": {"color": line_color,
                                                             "raycastTarget": False}}]},
                {"id": f"{key}_dot", "name": "LabelDot", "parent": board,
                 "components": [rect([0, 0], [0.5, 0.5], [x, y], [9, 9]),
                                {"type": "Image", "fields": {"color": DOT,
                                                             "raycastTarget": False}}]},
                {"id": f"{key}_text", "name": "LabelText", "parent": board,
                 "components": [rect([0, 0], pivot, text_pos, [PIC_X0 - 10, 28]),
                                {"type": "Text", "fields": {"text": shown(name), "fontSize": 19,
                                                            "color": text_color,
                                                            "alignment": align,
                                                            "raycastTarget": False}}]},
            ]
    return objects


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    dump = render(build)
    positions = {o["name"]: o["position"] for o in dump["objects"] if o.get("renderer")}
    missing = [n for n in LEFT + RIGHT if n not in positions]
    if missing:
        sys.exit("make_labels: the render has no part named " + ", ".join(missing))
    # The label views get a canvas of their own under the main one, so that the top bar,
    # the side menu (with the labels button) and the info panel stay on top of them. It
    # matches the screen height, so the board clears the info panel on a landscape screen
    # as well.
    canvas = {"id": "md_labelcanvas", "name": "LabelCanvas",
              "components": [{"type": "Canvas", "fields": {"sortOrder": -1,
                                                           "referenceResolution": [720, 1280],
                                                           "matchWidthOrHeight": 1}}]}
    objects = [canvas] + label_objects("white", positions) + label_objects("dark", positions)
    with open(os.path.join(HERE, "labels.json"), "w", encoding="utf-8") as f:
        f.write("{\"objects\": [\n")
        f.write(",\n".join(json.dumps(o, separators=(", ", ": ")) for o in objects))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
