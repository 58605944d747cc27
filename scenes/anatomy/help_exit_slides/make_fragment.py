#!/usr/bin/python3
"""Writes scenes/anatomy/help_exit_slides.json: the anatomy scene's shell fragment.

It holds the first-touch hint, the help panel (helpscript on "Game"), the slide panel
(ScrollSnapRect with the fourteen pages of pages.py, "audio121"), the exit panel
(Exitscript on "Canvas", beside search_) and their top-bar buttons and side-menu rows.
The output is deterministic; run it from the project folder:

    /usr/bin/python3 scenes/anatomy/help_exit_slides/make_fragment.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the scene files
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pages import PAGES  # noqa: E402
from scene_tools import image, rect, side_row_rect  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "help_exit_slides.json")
# Sprites are resolved from the scene's folder (scenes/), not from this fragment's.
ASSETS = "anatomy/help_exit_slides"

FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
SYMBOLS = "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"
WHITE = [1, 1, 1, 1]
INK = [0.08, 0.1, 0.13, 1]
BUTTON = [0.16, 0.2, 0.26, 1]
PANEL = [0.06, 0.08, 0.11, 1]
CYAN_APPLIED = [0, 255, 255, 255]  # clamps to opaque cyan when drawn
TOPBAR_HEIGHT = 96

# The exit panel's links. Anatome has no store listing, no social page and no web site of
# its own, so every link is left empty (opening one logs that there is nothing to open)
# and the panel says so.
NO_LINK = ""
LINKS_NOTE = ("Anatome has no app store listing, social page or web site yet, "
              "so these links open nothing.")


def text(value, size, colour=WHITE, align="MiddleCenter", font=FONT, wrap=False,
         raycast=False):
    fields = {"text": value, "font": font, "fontSize": size, "color": colour,
              "alignment": align, "raycastTarget": raycast}
    if wrap:
        fields["wrap"] = True
    return {"type": "Text", "fields": fields}


def obj(id_, name, parent, *components, active=True, bindings=None):
    o = {"id": id_, "name": name}
    if parent:
        o["parent"] = parent
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if bindings:
        o["bindings"] = bindings
    return o


def click(target, component, op, args=None):
    b = {"event": "click", "target": target, "component": component, "op": op}
    if args is not None:
        b["args"] = args
    return b


def button(id_, name, parent, place, caption, binding, size=22, colour=BUTTON, ink=WHITE):
    """A filled button with a centred caption."""
    return [obj(id_, name, parent, place, image(colour), {"type": "Button"},
                bindings=[binding]),
            obj(f"{id_}_text", f"{name}Caption", id_, rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-8, 0]),
                text(caption, size, ink, wrap=True))]


def topbar_button(id_, name, slot, glyph, caption, binding, glyph_font=SYMBOLS):
    """A top-bar slot like the core's home button: a glyph over a caption."""
    place = rect([slot / 8, 0], [(slot + 1) / 8, 1], [0.5, 0.5], [0, 0], [-8, -12])
    return [
        obj(id_, name, "topbar", place, image(BUTTON), {"type": "Button"}, bindings=[binding]),
        obj(f"{id_}_icon", f"{name}Icon", id_, rect([0, 0.35], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
            text(glyph, 30, WHITE, font=glyph_font)),
        obj(f"{id_}_caption", f"{name}Caption", id_,
            rect([0, 0], [1, 0.4], [0.5, 0.5], [0, 2], [0, 0]), text(caption, 16)),
    ]


def side_row(id_, name, row, caption, *bindings):
    return [obj(id_, name, "sidemenu_list", side_row_rect(row), image(BUTTON), {"type": "Button"},
                bindings=list(bindings)),
            obj(f"{id_}_text", f"{name}Caption", id_,
                rect([0, 0], [1, 1], [0.5, 0.5], [18, 0], [-36, 0]),
                text(caption, 22, align="MiddleLeft"))]


def intro_place():
    """Above the information bar; on a wide screen in the bottom left corner, clear of the
    views panel in the middle and of the bar on the right. The wide layout moves it by its
    anchors only (the position is shared): down by 180 of a 720-unit canvas."""
    r = rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 196], [660, 120])
    r["fields"].update({"useWide": True, "wideAnchorMin": [0.27, -0.25],
                        "wideAnchorMax": [0.27, -0.25], "wideSizeDelta": [660, 120]})
    return r


def first_touch():
    """The introduction shown while the model turns by itself, until the first touch."""
    return [
        obj("hs_intro", "Introduction", "canvas", intro_place(),
            image([0.02, 0.03, 0.05, 0.72], raycast=False)),
        obj("hs_intro_title", "IntroductionTitle", "hs_intro",
            rect([0, 1], [1, 1], [0.5, 1], [0, -8], [-24, 40]),
            text("Welcome to Anatome", 26, WHITE, font=BOLD)),
        obj("hs_intro_text", "IntroductionText", "hs_intro",
            rect([0, 0], [1, 1], [0.5, 0], [0, 8], [-24, -52]),
            text("Touch the screen to stop the turning. Drag to turn the body, pinch to "
                 "zoom, tap a part to learn about it.", 19, [0.85, 0.9, 0.96, 1], wrap=True)),
        obj("hs_firsttouch", "FirstTouch", None,
            {"type": "LOAD2LEVEL", "fields": {"ANIM": "hs_intro", "OBJ": "body_root",
                                              "objname": "objectname", "Content": "content"}}),
    ]


def help_panel():
    objects = topbar_button("hs_helpbtn", "HelpButton", 4, "?", "Help",
                            click("game", "helpscript", "click_"), glyph_font=BOLD)
    # The bar under the help button's caption turns cyan while help is open.
    objects.append(obj("hs_helpmark", "HelpMark", "hs_helpbtn",
                       rect([0.15, 0], [0.85, 0], [0.5, 0], [0, 2], [0, 4]),
                       image(BUTTON, raycast=False)))
    objects += side_row("hs_row_help", "HelpRow", 5, "Help", click("game", "helpscript", "click_"))
    objects += [
        obj("hs_helppanel", "helppanel", "canvas",
            rect([0, 0], [1, 1], [0.5, 0.5], [0, -TOPBAR_HEIGHT / 2], [0, -TOPBAR_HEIGHT]),
            image(PANEL), active=False),
        obj("hs_helppicture", "HelpPicture", "hs_helppanel",
            rect([0, 0.3], [1, 1], [0.5, 0.5], [0, -6], [-24, -12]),
            image(WHITE, f"{ASSETS}/help/help_dark.png", raycast=False, aspect=True),
            {"type": "helpimgauto", "fields": {
                "sprBlack": f"{ASSETS}/help/help_white.png",
                "sprWhite": f"{ASSETS}/help/help_dark.png", "Bgvhange": "md_bgbutton"}}),
        obj("hs_helptext", "HelpText", "hs_helppanel",
            rect([0, 0], [1, 0.3], [0.5, 0], [0, 12], [-48, -24]),
            text("Top bar: Home resets the model, Search finds a part by name, Language "
                 "changes the captions, Views switches the model, Share sends a picture, "
                 "Draw draws over the view, Exit leaves.\n"
                 "Menu (top left): body layers, views, brain modes, animation, background, "
                 "slides and the teeth, cavity and vertebra models.\n"
                 "Information panel: X-ray, X-ray Others, Hide, Hide Others and Isolate act on "
                 "the selected part; press a command again to undo it.",
                 19, [0.88, 0.92, 0.97, 1], "UpperLeft", wrap=True)),
    ]
    objects += button("hs_helpclose", "HelpClose", "hs_helppanel",
                      rect([1, 1], [1, 1], [1, 1], [-12, -12], [150, 56]), "Close",
                      click("game", "helpscript", "touchexit"))
    objects.append({"extends": "game", "components": [
        {"type": "helpscript", "fields": {"helppanel": "hs_helppanel", "Helpg": "hs_helpmark",
                                          "G": "hs_helpbtn_caption", "c": BUTTON,
                                          "sel": CYAN_APPLIED}}]})
    return objects


def slide_panel():
    n = len(PAGES)
    view = "hs_slideview"
    # The row closes the side menu first; the help row's click_ does that by itself.
    objects = side_row("hs_row_slides", "SlidesRow", 6, "Slides",
                       click("sidemenu", "viewpanhide", "getbackviewmenu"),
                       click("canvas", "Exitscript", "start_slidpan"))
    objects += [
        obj("hs_slidepanel", "SlidePanel", "canvas",
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
            image([0.07, 0.09, 0.12, 1]), active=False),
        obj("hs_slidetitle", "SlideTitle", "hs_slidepanel",
            rect([0, 1], [1, 1], [0, 1], [24, -12], [-200, 72]),
            text("Body systems", 30, WHITE, "MiddleLeft", BOLD)),
    ]
    objects += button("hs_slideclose", "CloseSlides", "hs_slidepanel",
                      rect([1, 1], [1, 1], [1, 1], [-12, -16], [140, 64]), "Close",
                      click("canvas", "Exitscript", "exit_slidepan"))
    objects += [
        obj(view, "SlideView", "hs_slidepanel",
            rect([0, 0.42], [1, 1], [0.5, 0.5], [0, -48], [0, -96]),
            image([0.1176, 0.1961, 0.2745, 1]),
            {"type": "ScrollView", "fields": {"content": "hs_slidecontent", "horizontal": True,
                                              "vertical": False, "inertia": False}},
            {"type": "ScrollSnapRect", "fields": {
                "startingPage": 0, "prevButton": "hs_slideprev", "nextButton": "hs_slidenext",
                "prevButtonTem": "hs_slideprev_arrow", "nextButtonTem": "hs_slidenext_arrow",
                "unselectedPage": f"{ASSETS}/slides/dot.png",
                "selectedPage": f"{ASSETS}/slides/dot-selected.png",
                "pageSelectionIcons": "hs_slidedots",
                "oname": [p["name"] for p in PAGES], "info": [p["info"] for p in PAGES],
                "objname": "hs_slidename", "infoname": "hs_slideinfo",
                "myScrollRect": "hs_slideinfoscroll",
                "Audioicon": "hs_slideread", "audic": "hs_slideread",
                # A page change halts the reading, so both icons take the off tint.
                "colorsel": WHITE}}),
        obj("hs_slidecontent", "SlideContent", view,
            rect([0.5, 0], [0.5, 1], [0.5, 0.5], [0, 0], [0, 0])),
    ]
    for k, p in enumerate(PAGES):
        objects.append(obj(f"hs_slide{k + 1:02d}", f"Slide {k + 1}", "hs_slidecontent",
                           rect([0.5, 0], [0.5, 1], [0.5, 0.5], [0, 0], [620, -12]),
                           image(WHITE, f"{ASSETS}/slides/{k + 1:02d}_{p['key']}.png",
                                 raycast=False, aspect=True)))
    for side, x, pivot, glyph, active in (("prev", 0, 0, "‹", False), ("next", 1, 1, "›", True)):
        bid = f"hs_slide{side}"
        objects += [
            # A clear hit area over the picture's edge; its arrow hides at the ends.
            obj(bid, "PrevButton" if side == "prev" else "NextButton", "hs_slidepanel",
                rect([x, 0.71], [x, 0.71], [pivot, 0.5], [8 if x == 0 else -8, -48], [88, 160]),
                image([0, 0, 0, 0]), {"type": "Button"}),
            obj(f"{bid}_arrow", "PrevArrow" if side == "prev" else "NextArrow", bid,
                rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                image([0, 0, 0, 0.45], raycast=False), active=active),
            obj(f"{bid}_glyph", f"{side.title()}Glyph", f"{bid}_arrow",
                rect([0, 0], [1, 1], [0.5, 0.5], [0, 6], [0, 0]), text(glyph, 72, WHITE, font=BOLD)),
        ]
    step = 26
    objects.append(obj("hs_slidedots", "PageDots", "hs_slidepanel",
                       rect([0.5, 0.42], [0.5, 0.42], [0.5, 0.5], [0, -20], [step * n, 24])))
    for k in range(n):
        x = round((k - (n - 1) / 2) * step)
        objects.append(obj(f"hs_slidedot{k + 1:02d}", f"Dot {k + 1}", "hs_slidedots",
                           rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [x, 0], [12, 12]),
                           image(WHITE, f"{ASSETS}/slides/dot.png", raycast=False)))
    objects += [
        obj("hs_slidename", "SlideName", "hs_slidepanel",
            rect([0, 0.42], [1, 0.42], [0.5, 1], [0, -40], [-48, 48]),
            text("", 30, WHITE, font=BOLD)),
        obj("hs_slideinfoscroll", "SlideInfoScroll", "hs_slidepanel",
            rect([0, 0], [1, 0.42], [0.5, 1], [0, -96], [-48, -192]),
            {"type": "ScrollView", "fields": {"content": "hs_slideinfo", "horizontal": False,
                                              "vertical": True}}),
        obj("hs_slideinfo", "SlideInfo", "hs_slideinfoscroll",
            rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 400]),
            text("", 21, [0.88, 0.92, 0.97, 1], "UpperLeft", wrap=True)),
        # The reading button: white while off; tts_forscroll tints it cyan while reading.
        obj("hs_slideread", "SlideRead", "hs_slidepanel",
            rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 20], [240, 64]),
            image(WHITE), {"type": "Button"},
            bindings=[click("hs_audio121", "tts_forscroll", "play")]),
        obj("hs_slideread_text", "SlideReadCaption", "hs_slideread",
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), text("Read aloud  ▶", 22, INK)),
        obj("hs_audio121", "audio121", None,
            {"type": "tts_forscroll", "fields": {"c": WHITE, "Audioicon1": "hs_slideread",
                                                 "Audioiobj": "hs_slideread",
                                                 "contant": "hs_slideinfo"}}),
        # The slide layout's speech controller, silenced when the slide panel opens.
        obj("hs_slidespeech", "SlideSpeech", None,
            {"type": "TTSDemoSceneManagerinfo", "fields": {"c": WHITE}}),
    ]
    return objects


def exit_panel():
    objects = topbar_button("hs_exitbtn", "ExitButton", 7, "✕", "Exit",
                            click("canvas", "Exitscript", "exit_app"))
    box = "hs_exitbox"
    objects += [
        obj("hs_exitpanel", "ExitPanel", "canvas",
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
            image([0, 0, 0, 0.6]), active=False),
        obj(box, "ExitBox", "hs_exitpanel",
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [600, 600]),
            image([0.1, 0.12, 0.16, 1]), {"type": "fb", "fields": {"profileLink": NO_LINK}}),
        obj("hs_exittitle", "ExitTitle", box, rect([0, 1], [1, 1], [0.5, 1], [0, -24], [-48, 48]),
            text("Leave Anatome?", 32, WHITE, font=BOLD)),
    ]
    objects += button("hs_quit", "Quit", box, rect([0.5, 1], [0.5, 1], [1, 1], [-10, -100], [250, 72]),
                      "Quit", click("canvas", "Exitscript", "exit"), size=24)
    objects += button("hs_cancel", "Cancel", box, rect([0.5, 1], [0.5, 1], [0, 1], [10, -100], [250, 72]),
                      "Cancel", click("canvas", "Exitscript", "cancle"), size=24,
                      colour=WHITE, ink=INK)
    objects.append(obj("hs_linkshead", "LinksHeading", box,
                       rect([0, 1], [1, 1], [0.5, 1], [0, -204], [-48, 36]),
                       text("Links", 24, [0.7, 0.78, 0.88, 1], "MiddleLeft", BOLD)))
    links = [("hs_moreapps", "More Apps", "More apps", "moreapp"),
             ("hs_rate", "Rate", "Rate the app", "RATEapp"),
             ("hs_social", "Facebook", "Social page", "Facebook"),
             ("hs_site", "Visit Us", "Web site", "visitus")]
    for i, (id_, name, caption, op) in enumerate(links):
        col, row = i % 2, i // 2
        place = rect([0.5, 1], [0.5, 1], [1 - col, 1], [-10 if col == 0 else 10, -248 - row * 84],
                     [250, 72])
        objects += button(id_, name, box, place, caption, click("canvas", "Exitscript", op))
    objects += button("hs_profile", "Profile", box,
                      rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -416], [250, 60]), "Profile",
                      click(box, "fb", "hidek"), size=20)
    objects.append(obj("hs_linksnote", "LinksNote", box,
                       rect([0, 0], [1, 0], [0.5, 0], [0, 20], [-48, 80]),
                       text(LINKS_NOTE, 19, [0.75, 0.8, 0.88, 1], wrap=True)))
    objects.append({"extends": "canvas", "components": [
        {"type": "Exitscript", "fields": {
            "g": "hs_exitpanel", "animation_Panel_exit": "md_animview", "Gslide": "hs_slidepanel",
            "audio1": "hs_slidespeech", "moreAppsLink": NO_LINK, "rateLink": NO_LINK,
            "socialAppLink": NO_LINK, "socialWebLink": NO_LINK, "websiteLink": NO_LINK}}]})
    return objects


def main():
    objects = first_touch() + help_panel() + slide_panel() + exit_panel()
    data = json.dumps({"objects": objects}, indent=1, ensure_ascii=False) + "\n"
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(data)


if __name__ == "__main__":
    main()
