#!/usr/bin/env python3
"""Writes scenes/anatomy/layers_views.json: the layer menu, the male/female switch, the
views panel, the brain modes and the teeth, cavity and vertebra modes of the anatomy scene.

The fragment refers to the generated content by its ids (body_root, male_root, ...) and to
the core objects (canvas, topbar, sidemenu, ...). Buttons that must switch several objects
at once do it through an "action" object: an Animator whose parameter "go" drives one
AnimatorTransition per object; a click sets "go" false and then true, so every click runs
the transitions again. The output is deterministic (standard library only).

Usage: make_fragment.py [OUT_FILE]   (default: ../layers_views.json beside this folder)
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the scene files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_tools import image, rect, side_row_rect  # noqa: E402

REGULAR = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
ICONS = "anatomy/layers_views/"  # sprites are relative to the scene folder

PANEL = [0.06, 0.08, 0.11, 0.95]
BUTTON = [0.16, 0.2, 0.26, 1]
WHITE = [1, 1, 1, 1]
DARK_TEXT = [0.06, 0.08, 0.11, 1]
LAYER_DONE = [0.9, 0.93, 0.96, 1]  # a complete layer; one with a hidden part turns cyan
CYAN = [0, 1, 1, 1]
DIM = [0.7, 0.76, 0.82, 1]

objects = []
materials = []


def text(value, size, color=WHITE, align="MiddleCenter", bold=False, wrap=False):
    return {"type": "Text", "fields": {"text": value, "font": BOLD if bold else REGULAR,
                                       "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False, "wrap": wrap}}


def obj(oid, name, parent=None, components=None, bindings=None, active=True, **extra):
    o = {"id": oid, "name": name}
    if parent:
        o["parent"] = parent
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = components or []
    if bindings:
        o["bindings"] = bindings
    objects.append(o)
    return o


def call(target, component, op, *args):
    b = {"event": "click", "target": target, "component": component, "op": op}
    if args:
        b["args"] = list(args)
    return b


def caption(oid, parent, value, size, color=WHITE, align="MiddleCenter", bold=False,
            amin=(0, 0), amax=(1, 1), pos=(0, 0), sz=(0, 0), wrap=False):
    obj(oid, oid, parent, [rect(list(amin), list(amax), [0.5, 0.5], list(pos), list(sz)),
                           text(value, size, color, align, bold, wrap)])


def action(oid, switches):
    """An object whose Animator parameter "go" sets each (object id, active) at once."""
    comps = [{"type": "Animator", "fields": {"parameters": ["go"]}}]
    for target, active in switches:
        comps.append({"type": "AnimatorTransition", "fields": {
            "parameter": "go", "when": True, "object": target, "property": "active",
            "to": [1 if active else 0], "duration": 0}})
    obj(oid, oid, None, comps)


def run(action_id):
    """The bindings that run an action object's switches once."""
    return [call(action_id, "Animator", "setBool", "go", False),
            call(action_id, "Animator", "setBool", "go", True)]


def close_side_menu():
    return [call("sidemenu", "viewpanhide", "getbackviewmenu")]


# ---------------------------------------------------------------------------------------
# Shared objects looked up by name.

obj("lv_myapp", "Myapp")  # its presence lets the layer menu recolour its buttons

# ---------------------------------------------------------------------------------------
# Layer menu: "layerSideMenuInOut" slides in from the right below the top bar; "Layer menu"
# holds the male/female switch and two columns of layer buttons.

obj("lv_layerslide", "LayerMenuSlide", None, [
    {"type": "Animator", "fields": {"parameters": ["back", "seetstop"]}}])

obj("lv_layerside", "layerSideMenuInOut", "canvas", [
    rect([1, 1], [1, 1], [0, 1], [20, -96], [340, 460]),
    image(PANEL),
    {"type": "Animator", "fields": {"parameters": ["back"]}},
    {"type": "AnimatorTransition", "fields": {"parameter": "back", "when": True,
                                              "property": "anchoredPosition",
                                              "to": [-340, -96], "duration": 0.25}},
    {"type": "AnimatorTransition", "fields": {"parameter": "back", "when": False,
                                              "property": "anchoredPosition",
                                              "to": [20, -96], "duration": 0.25}},
    {"type": "layermenu_script", "fields": {"Canvasob": "lv_layerslide"}}])

# Body systems and the names of their groups in the generated content. The reproductive
# and urinary buttons start on the male groups; "MF" rewires them for the female model.
SKELETON_GROUPS = ["Bones of the Head", "Vertebral Column", "Thoracic Cage",
                   "Shoulder Girdle", "Right Arm Bones", "Left Arm Bones", "Right Hand Bones",
                   "Left Hand Bones", "Pelvic Girdle", "Right Leg Bones", "Left Leg Bones",
                   "Right Foot Bones", "Left Foot Bones"]
LAYERS = [
    # id, object name, caption, groups by number, initial status
    ("lv_layer_skin", "SkinLayer", "Skin", {1: "Skin"}, False),
    ("lv_layer_skeleton", "SkeletonLayer", "Skeleton",
     {k + 1: g for k, g in enumerate(SKELETON_GROUPS)}, True),
    ("lv_layer_muscle", "Brainl_img_ (1)", "Muscles",
     {1: "Muscle System", 2: "Female Muslce_Ok"}, True),
    ("lv_layer_nervous", "NervousLayer", "Nerves", {1: "Nervous System"}, True),
    ("lv_layer_circulatory", "CirculatoryLayer", "Heart & vessels",
     {1: "Circulatory System"}, True),
    ("lv_layer_respiratory", "RespiratoryLayer", "Lungs & airways",
     {1: "Respiratory System"}, True),
    ("lv_layer_digestive", "DigestiveLayer", "Digestive", {1: "Digestive System"}, True),
    ("lv_layer_urinary", "UrinaryLayer", "Urinary",
     {1: "Kidneys and Ureters", 3: "Urinary System ."}, True),
    ("lv_layer_repro", "ReproductiveLayer", "Reproductive", {1: "Reproductive System"}, True),
    ("lv_layer_endocrine", "EndocrineLayer", "Glands", {1: "Endocrine System"}, True),
    ("lv_layer_eyes", "EyesLayer", "Eyes", {1: "Eyes"}, True),
]

obj("lv_layermenu", "Layer menu", "lv_layerside", [
    rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
    {"type": "layer_manage", "fields": {"Gstatus": [l[0] for l in LAYERS],
                                        "Gstatus_sta": [1 if l[4] else 0 for l in LAYERS],
                                        "myColor": LAYER_DONE}}])
caption("lv_layer_title", "lv_layermenu", "Body systems", 24, bold=True, align="MiddleLeft",
        amin=(0, 1), amax=(1, 1), pos=(8, -30), sz=(-40, 44))

# The male/female switch: the chosen button is tinted cyan by "MF".
for k, (oid, name, label, op) in enumerate([("lv_male_btn", "MaleButton", "Male", "M"),
                                             ("lv_female_btn", "FemaleButton", "Female", "F")]):
    obj(oid, name, "lv_layermenu", [
        rect([0.5 * k, 1], [0.5 * (k + 1), 1], [0.5, 1], [0, -52], [-16, 40]),
        image(WHITE), {"type": "Button"}],
        [call("lv_mf", "Malefemalescript", op)])
    caption(oid + "_cap", oid, label, 20, DARK_TEXT, bold=True)

ROW = 46
for i, (oid, name, label, groups, status) in enumerate(LAYERS):
    col, row = i % 2, i // 2
    fields = {"objname1": groups[1], "status": status}
    for k, g in sorted(groups.items()):
        if k > 1:
            fields["onjname_%d_" % k] = True
            fields["objname%d" % k] = g
    sprite = ICONS + "layer_male.png" if oid == "lv_layer_repro" else None
    obj(oid, name, "lv_layermenu", [
        rect([0.5 * col, 1], [0.5 * (col + 1), 1], [0.5, 1], [0, -100 - row * ROW], [-16, 40]),
        image(LAYER_DONE if status else CYAN, sprite), {"type": "Button"},
        {"type": "layer_show_hide", "fields": fields}],
        [call(oid, "layer_show_hide", "onclick")])
    left = 0.3 if sprite else 0.0
    caption(oid + "_cap", oid, label, 16 if sprite else 18, DARK_TEXT, amin=(left, 0),
            amax=(1, 1), sz=(-8, 0))

hint_y = -100 - ((len(LAYERS) + 1) // 2) * ROW
caption("lv_layer_hint", "lv_layermenu", "White: all shown   Cyan: some hidden", 15, DIM,
        amin=(0, 1), amax=(1, 1), pos=(0, hint_y - 12), sz=(-16, 26))
obj("lv_layer_close", "LayerMenuClose", "lv_layermenu", [
    rect([0.5, 1], [0.5, 1], [0.5, 1], [0, hint_y - 30], [200, 40]),
    image(BUTTON), {"type": "Button"}],
    [call("lv_layerside", "layermenu_script", "hidek")])
caption("lv_layer_close_cap", "lv_layer_close", "Close", 20)

# ---------------------------------------------------------------------------------------
# Male and female: "MF" keeps the chosen model shown every frame (its counterparts are the
# two model roots), so the detail modes can hide both and leave the restore to it.

obj("lv_mf", "MF", None, [{"type": "Malefemalescript", "fields": {
    "Male": "male_root", "FeMale": "female_root",
    "Malemasal": "male_root", "FeMalemasal": "female_root",
    "mi": "lv_male_btn", "fi": "lv_female_btn",
    "s1": ICONS + "layer_male.png", "s2": ICONS + "layer_female.png",
    "male_fe_oganicon_levelpan": "lv_layer_repro",
    "male_fe_oganicon_levelpankidny": "lv_layer_urinary"}}])

# ---------------------------------------------------------------------------------------
# Views: the top-bar button (slot 3) and the panel of the main and the cavity view.

obj("lv_viewsbtn", "ViewsButton", "topbar", [
    rect([3 / 8, 0], [4 / 8, 1], [0.5, 0.5], [0, 0], [-8, -12]),
    image(BUTTON), {"type": "Button"}],
    [call("canvas", "viewscript", "click_"), call("lv_views", "View_select", "viewselectdouble")])
caption("lv_viewsbtn_icon", "lv_viewsbtn", "\u25a3", 30, amin=(0, 0.4), amax=(1, 1))
caption("lv_viewsbtn_cap", "lv_viewsbtn", "Views", 16, amin=(0, 0), amax=(1, 0.4), pos=(0, 2))
# Tinted by viewscript: cyan while the views panel is shown.
obj("lv_viewsbtn_mark", "ViewsButtonMark", "lv_viewsbtn", [
    rect([0.15, 0], [0.85, 0], [0.5, 0], [0, 2], [0, 5]), image(BUTTON, raycast=False)])
obj("lv_skeleton3d", "skeleton3d", None, [], active=False)

obj("lv_views", "Views_select", "canvas", [
    rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [620, 440]),
    image(PANEL),
    {"type": "Animator", "fields": {"parameters": ["SlideOut"]}},
    {"type": "AnimatorTransition", "fields": {"parameter": "SlideOut", "when": True,
                                              "property": "anchoredPosition", "to": [0, 40],
                                              "duration": 0.3}},
    {"type": "AnimatorTransition", "fields": {"parameter": "SlideOut", "when": False,
                                              "property": "anchoredPosition",
                                              "to": [-1400, 40], "duration": 0.3}},
    {"type": "View_select", "fields": {"Gamem": "game", "G_main": "body_root",
                                       "gagaum": "body_root", "cavity": "cavity_root",
                                       "G_mainskeleton": "body_g_skeletal_system"}}])
caption("lv_views_title", "lv_views", "Choose a view", 28, bold=True,
        amin=(0, 1), amax=(1, 1), pos=(0, -40), sz=(-32, 50))
VIEWS = [("lv_view_main", "MainView", "Body", "Organs, muscles\nand skeleton", "G_colorf",
          "lv_act_cavity_out"),
         ("lv_view_cavity", "CavityView", "Body cavities", "Chest, belly\nand pelvis",
          "G_maltycolorf", "lv_act_cavity_in")]
for k, (oid, name, title, sub, op, act) in enumerate(VIEWS):
    obj(oid, name, "lv_views", [
        rect([0.5 * k, 0], [0.5 * (k + 1), 1], [0.5, 0.5], [0, -30], [-32, -120]),
        image(BUTTON), {"type": "Button"}],
        run("lv_act_teeth_out") + [call("lv_views", "View_select", op)] + run(act))
    caption(oid + "_title", oid, title, 26, bold=True, amin=(0, 0.5), amax=(1, 1),
            sz=(-16, 0))
    caption(oid + "_sub", oid, sub, 18, DIM, amin=(0, 0), amax=(1, 0.5), sz=(-16, 0),
            wrap=True)

objects.append({"extends": "canvas", "components": [
    {"type": "viewscript", "fields": {"skeleton3d": "lv_skeleton3d", "ii": "lv_viewsbtn_mark",
                                      "c": BUTTON}}]})

# The cavity view hides the chosen sex model as well; "MF" brings it back afterwards.
action("lv_act_cavity_in", [("lv_mf", False), ("male_root", False), ("female_root", False),
                            ("lv_cavity_back", True), ("lv_vbutton", False),
                            ("lv_vartibrapan", False)])
action("lv_act_cavity_out", [("lv_mf", True), ("lv_cavity_back", False)])

# ---------------------------------------------------------------------------------------
# Brain modes: the one-colour brain of the body or the region model, whole or in part.

obj("lv_brain_tag_one", "GameBrain_color")
obj("lv_brain_tag_regions", "GameBrainmulty_color", active=False)
obj("lv_brainpanel", "BrainModes", "canvas", [
    rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [620, 460]),
    image(PANEL),
    {"type": "Viewscene_Script", "fields": {
        "Brain_color": "body_g_brain", "GameBrain_color": "lv_brain_tag_one",
        "Brainmulty_color": "brainregions_root", "GameBrainmulty_color": "lv_brain_tag_regions",
        "paneleview": "lv_brainpanel", "ii": "lv_row_brain_icon"}}], active=False)
caption("lv_brain_title", "lv_brainpanel", "Brain", 28, bold=True,
        amin=(0, 1), amax=(1, 1), pos=(0, -36), sz=(-32, 50))
# Each mode first shows every hemisphere again (a mode hides some), then switches.
BRAIN_HALVES = ["body_g_leftbrain", "body_g_rightbrain", "body_g_left_cerebellum",
                "brainregions_g_leftbrain", "brainregions_g_rightbrain",
                "brainregions_g_left_cerebellum"]
action("lv_act_brain_whole", [(h, True) for h in BRAIN_HALVES])
MODES = [("lv_brain_mode1", "BrainModeOneColour", "One colour", "lodescene1"),
         ("lv_brain_mode2", "BrainModeRegions", "Regions", "lodescene2"),
         ("lv_brain_mode3", "BrainModeRightHalf", "Right half", "lodescene3"),
         ("lv_brain_mode4", "BrainModeDeep", "Cerebellum &\nbrainstem", "lodescene4")]
for k, (oid, name, label, op) in enumerate(MODES):
    col, row = k % 2, k // 2
    obj(oid, name, "lv_brainpanel", [
        rect([0.5 * col, 1], [0.5 * (col + 1), 1], [0.5, 1], [0, -70 - row * 84], [-32, 74]),
        image(BUTTON), {"type": "Button"}],
        run("lv_act_brain_whole") + [call("lv_brainpanel", "Viewscene_Script", op)])
    caption(oid + "_cap", oid, label, 22, bold=True, sz=(-12, 0), wrap=True)
# The brainstem of the region model on or off (tinted cyan while shown).
obj("lv_brainstem_toggle", "BrainstemToggle", "lv_brainpanel", [
    rect([0, 1], [1 / 3, 1], [0.5, 1], [0, -240], [-24, 50]),
    image(CYAN), {"type": "Button"},
    {"type": "male_femaleLavel", "fields": {"m_f": "brainregions_g_brainstem"}}],
    [call("lv_brainstem_toggle", "male_femaleLavel", "_click")])
caption("lv_brainstem_cap", "lv_brainstem_toggle", "Brainstem", 18, DARK_TEXT)
# The one-colour brain's own colours again, whatever X-ray or selection left on it.
BRAIN_PARTS = ["body_left_cerebral_hemisphere", "body_right_cerebral_hemisphere",
               "body_left_cerebellar_hemisphere", "body_right_cerebellar_hemisphere",
               "body_cerebellar_vermis", "body_brainstem"]
obj("lv_brain_restore", "BrainOwnColours", "lv_brainpanel", [
    rect([2 / 3, 1], [1, 1], [0.5, 1], [0, -240], [-24, 50]), image(BUTTON), {"type": "Button"},
    {"type": "malescriptforactive", "fields": {"parentchild": BRAIN_PARTS}}],
    [call("lv_brain_restore", "malescriptforactive", "click")])
caption("lv_brain_restore_cap", "lv_brain_restore", "Own colours", 18)
# The legend: a chip that opens it, and a chip inside it that closes it again.
obj("lv_legend_open", "BrainLegendOpen", "lv_brainpanel", [
    rect([1 / 3, 1], [2 / 3, 1], [0.5, 1], [0, -240], [-24, 50]),
    image([1, 235 / 255, 4 / 255, 1]), {"type": "Button"},
    {"type": "Malefemale", "fields": {"hideobject": "lv_legend_open",
                                      "ActivateObject": "lv_legend"}}],
    [call("lv_legend_open", "Malefemale", "getclick")])
caption("lv_legend_open_cap", "lv_legend_open", "Legend", 18, DARK_TEXT, bold=True)
obj("lv_legend", "BrainLegend", "lv_brainpanel", [
    rect([0, 0], [1, 0], [0.5, 0], [0, 8], [-32, 112]), image([0, 0, 0, 1])], active=False)
caption("lv_brain_hint", "lv_brainpanel",
        "The skull covers the brain: switch the skeleton off in Body systems to see it.", 16,
        DIM, amin=(0, 1), amax=(1, 1), pos=(0, -312), sz=(-40, 44), wrap=True)
caption("lv_legend_text", "lv_legend",
        "One colour: hemispheres, cerebellum and vermis of the body.\n"
        "Regions: the atlas regions of the cortex, cerebellum and brainstem.", 16,
        align="MiddleLeft", amin=(0, 0), amax=(0.72, 1), sz=(-16, -8), wrap=True)
obj("lv_legend_close", "BrainLegendClose", "lv_legend", [
    rect([1, 0.5], [1, 0.5], [1, 0.5], [-8, 0], [140, 48]),
    image([1, 235 / 255, 4 / 255, 1]), {"type": "Button"},
    {"type": "Malefemale", "fields": {"hideobject": "lv_legend",
                                      "ActivateObject": "lv_legend_open"}}],
    [call("lv_legend_close", "Malefemale", "getclick")])
caption("lv_legend_close_cap", "lv_legend_close", "Close", 18, DARK_TEXT, bold=True)
action("lv_act_brain_close", [("lv_brainpanel", False)])
obj("lv_brain_close", "BrainModesClose", "lv_brainpanel", [
    rect([1, 1], [1, 1], [1, 1], [-12, -12], [56, 56]), image(BUTTON), {"type": "Button"}],
    run("lv_act_brain_close"))
caption("lv_brain_close_cap", "lv_brain_close", "\u00d7", 24)
action("lv_act_brain_open", [("lv_brainpanel", True)])
# The detail models and the cavity view start from the one-colour brain of the body: the
# region model is not part of the body and would stay in the view above them.
action("lv_act_brain_one", [(h, True) for h in BRAIN_HALVES] +
       [("body_g_brain", True), ("lv_brain_tag_one", True),
        ("brainregions_root", False), ("lv_brain_tag_regions", False)])
# The teeth and the vertebrae write no parent label: the label of the last body part goes.
CLEAR_PARENT_LABEL = [call("parentname", "Text", "setText", "")]

# ---------------------------------------------------------------------------------------
# Teeth and cavity modes: the body and both sex models hide while the detail model shows;
# a back button returns, and "MF" shows the chosen model again.

action("lv_act_teeth_in", [("teeth_root", True), ("body_root", False), ("lv_mf", False),
                           ("cavity_root", False), ("lv_cavity_back", False),
                           ("male_root", False), ("female_root", False),
                           ("lv_teeth_back", True), ("lv_vbutton", False),
                           ("lv_vartibrapan", False)])
action("lv_act_teeth_out", [("teeth_root", False), ("body_root", True), ("lv_mf", True),
                            ("lv_teeth_back", False)])


def back_button(oid, name, label, bindings):
    obj(oid, name, "canvas", [
        rect([1, 1], [1, 1], [1, 1], [-12, -108], [240, 60]), image(CYAN), {"type": "Button"}],
        bindings, active=False)
    caption(oid + "_cap", oid, label, 20, DARK_TEXT, bold=True)


back_button("lv_teeth_back", "TeethBack", "\u2039  Back to body",
            run("lv_act_teeth_out") + [call("gisolet", "SmoothOrbitViewchanger12", "onclick")])
back_button("lv_cavity_back", "CavityBack", "\u2039  Back to body",
            [call("lv_views", "View_select", "viewselectdouble"),
             call("canvas", "viewscript", "click_"),
             call("lv_views", "View_select", "G_colorf")] + run("lv_act_cavity_out"))

# ---------------------------------------------------------------------------------------
# Vertebra mode: "vartibrapan" explains the vertebra button, a marker beside the head in
# the 3D view (a press on it, not a control, enters and leaves the mode). Its first
# SCRIPTQUID switches the vertebrae, the body and "MF", the second the two sex models and
# the vertebra picker, so the vertebrae show alone; leaving re-activates "MF", which shows
# the chosen model again.

materials.append({"id": "lv_vbutton_mat", "name": "Vertebra button",
                  "color": [0, 0.85, 1, 1], "shader": "unlit"})
obj("lv_vbutton", "VertebraButton", None, [
    image(WHITE, ICONS + "vertebra.png"),
    {"type": "SCRIPTQUID", "fields": {
        "vertibrag": "vertebra_root", "skeleton": "body_root", "question": "lv_mf",
        "toppanel": "lv_viewsbtn", "infopan": "infopanel",
        "m1": ICONS + "vertebra.png", "m2": ICONS + "skeleton.png"}},
    {"type": "SCRIPTQUID", "fields": {
        "vertibrag": "lv_vert_picker", "skeleton": "male_root", "question": "female_root",
        "toppanel": "lv_vartibrapan", "infopan": "infopanel",
        "m1": ICONS + "vertebra.png", "m2": ICONS + "skeleton.png"}},
    # Red while the mouse is over it: a desktop user sees that the cube is pressable.
    {"type": "colorchangex", "fields": {"components": ["lv_vbutton"]}}],
    active=False, position=[1.7, 15, 0], mesh={"primitive": "box", "size": [0.5, 0.5, 0.5]},
    renderer={"material": "lv_vbutton_mat"}, collider={"shape": "box", "size": [0.5, 0.5, 0.5]})

# In vertebra mode a strip of buttons selects a vertebra (a tap on a vertebra only opens the
# double-tap window; its selection is this scene event). The second SCRIPTQUID shows it.
VERTEBRAE = ["c1__atlas_", "c2__axis_"] + ["c%d" % k for k in range(3, 8)] + \
    ["t%d" % k for k in range(1, 13)] + ["l%d" % k for k in range(1, 6)] + ["sacrum", "coccyx"]
# On a wide screen the strip keeps to the left, clear of the column in the middle and of
# the information panel on the right.
picker_place = rect([0, 0], [1, 0], [0.5, 0], [0, 196], [-16, 104])
picker_place["fields"].update({"useWide": True, "wideAnchorMin": [0, 0], "wideAnchorMax": [0.40, 0],
                               "wideSizeDelta": [-16, 104]})
obj("lv_vert_picker", "VertebraPicker", "canvas", [picker_place, image(PANEL)], active=False)
PER_ROW = 13
for k, v in enumerate(VERTEBRAE):
    col, row = k % PER_ROW, k // PER_ROW
    label = {"sacrum": "S", "coccyx": "Co"}.get(v, v.split("_")[0].upper())
    oid = "lv_vert_pick_" + v.strip("_")
    obj(oid, "VertebraPick " + label, "lv_vert_picker", [
        rect([col / PER_ROW, 1 - (row + 1) / 2], [(col + 1) / PER_ROW, 1 - row / 2], [0.5, 0.5],
             [0, 0], [-6, -8]), image(BUTTON), {"type": "Button"}],
        [call("vertebra_" + v, "Script_qVertibraiclick", "backclick")])
    caption(oid + "_cap", oid, label, 17)

obj("lv_vartibrapan", "vartibrapan", "canvas", [
    rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 196], [640, 160]), image(PANEL)], active=False)
caption("lv_vartibrapan_text", "lv_vartibrapan",
        "Vertebrae: tap the blue cube beside the head to see them alone; tap it again to "
        "return to the body.", 18, align="MiddleLeft", amin=(0, 0.4), amax=(1, 1),
        sz=(-100, -12), pos=(-40, 0), wrap=True)
# The cube's size: the slider's value is added to its scale at each press of "Resize".
caption("lv_vsize_label", "lv_vartibrapan", "Cube size", 17, DIM, align="MiddleLeft",
        amin=(0, 0), amax=(0, 0.4), pos=(66, 0), sz=(110, 0))
obj("lv_vsize", "VertebraCubeSize", "lv_vartibrapan", [
    rect([0, 0], [0, 0.4], [0, 0.5], [130, 0], [300, -20]), image(BUTTON),
    {"type": "Slider", "fields": {"minValue": -0.5, "maxValue": 0.5, "value": 0.25}},
    {"type": "newscript", "fields": {"g": "lv_vbutton", "s": "lv_vsize"}}])
obj("lv_vsize_apply", "VertebraCubeResize", "lv_vartibrapan", [
    rect([0, 0], [0, 0.4], [0, 0.5], [446, 0], [110, -16]), image(BUTTON), {"type": "Button"}],
    [call("lv_vsize", "newscript", "Startch")])
caption("lv_vsize_apply_cap", "lv_vsize_apply", "Resize", 18)
# The vertebrae and the brain modes are offered on the body: from the teeth or the cavity
# model these rows first return to it ("MF" shows the chosen model again).
action("lv_act_to_body", [("teeth_root", False), ("lv_teeth_back", False),
                          ("cavity_root", False), ("lv_cavity_back", False),
                          ("body_root", True), ("lv_mf", True)])
action("lv_act_vert_offer", [("lv_vbutton", True), ("lv_vartibrapan", True)])
# Closing the hint keeps the cube: a plain two-object switch.
obj("lv_vartibrapan_close", "VertebraHintClose", "lv_vartibrapan", [
    rect([1, 0.5], [1, 0.5], [1, 0.5], [-10, 0], [64, 64]), image(BUTTON), {"type": "Button"},
    {"type": "Script_vertibra", "fields": {"vertibrag": "lv_vbutton",
                                           "skeleton": "lv_vartibrapan"}}],
    [call("lv_vartibrapan_close", "Script_vertibra", "click")])
caption("lv_vartibrapan_close_cap", "lv_vartibrapan_close", "\u00d7", 24)

# ---------------------------------------------------------------------------------------
# Side-menu rows (row k at y = -64 k): 0 layers, 1 views, 2 brain modes, 7 teeth, 8 cavity,
# 9 vertebra.

ROWS = [
    (0, "lv_row_layers", "LayersRow", "Body systems",
     close_side_menu() + [call("lv_layerside", "layermenu_script", "hidek")]),
    (1, "lv_row_views", "ViewsRow", "Views",
     close_side_menu() + [call("lv_views", "View_select", "viewselectdouble"),
                          call("canvas", "viewscript", "click_")]),
    (2, "lv_row_brain", "BrainModesRow", "Brain modes",
     close_side_menu() + run("lv_act_to_body") + run("lv_act_brain_open")),
    (7, "lv_row_teeth", "TeethRow", "Teeth",
     close_side_menu() + run("lv_act_brain_one") + run("lv_act_teeth_in") +
     CLEAR_PARENT_LABEL + [call("teeth_root", "SmoothOrbitViewchanger", "onclick")]),
    (8, "lv_row_cavity", "CavityRow", "Body cavities",
     close_side_menu() + run("lv_act_teeth_out") +
     [call("lv_views", "View_select", "viewselectdouble"),
      call("canvas", "viewscript", "click_"),
      call("lv_views", "View_select", "G_maltycolorf")] +
     run("lv_act_brain_one") + run("lv_act_cavity_in")),
    (9, "lv_row_vertebra", "VertebraRow", "Vertebrae",
     close_side_menu() + run("lv_act_to_body") + run("lv_act_brain_one") +
     run("lv_act_vert_offer") + CLEAR_PARENT_LABEL),
]
for k, oid, name, label, bindings in ROWS:
    obj(oid, name, "sidemenu_list", [side_row_rect(k), image(BUTTON), {"type": "Button"}],
        bindings)
    obj(oid + "_icon", oid + "_icon", oid, [
        rect([0, 0.5], [0, 0.5], [0, 0.5], [14, 0], [10, 36]), image(WHITE, raycast=False)])
    caption(oid + "_cap", oid, label, 22, align="MiddleLeft", amin=(0, 0), amax=(1, 1),
            pos=(18, 0), sz=(-36, 0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "layers_views.json")
    lines = ['{\n  "materials": [']
    lines.append(",\n".join("    " + json.dumps(m, ensure_ascii=False) for m in materials))
    lines.append('  ],\n  "objects": [')
    lines.append(",\n".join("    " + json.dumps(o, ensure_ascii=False) for o in objects))
    lines.append("  ]\n}\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
