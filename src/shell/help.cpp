#include "shell/help.h"

#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "shell/display_modes.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// Built from byte-like values; the icon clamps it to opaque cyan.
constexpr Color kCloseTint{0.0f, 255.0f, 255.0f, 255.0f};

}  // namespace

// helpscript

void helpscript::initialise() { clicked = true; }

void helpscript::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("helppanel", helppanel);
  v.field("Helpg", Helpg);
  v.field("G", G);
  v.field("c", c);
  v.field("sel", sel);
}

void helpscript::describeOps(Ops<helpscript>& ops) {
  ops.add("click_", &helpscript::click_);
  ops.add("touchexit", &helpscript::touchexit);
}

// Closing always gives panel_on_screen back, even when another component set it while
// help was open: help is then the panel on screen as far as the user can see.
void helpscript::click_() {
  dismissMenus(scene());
  kmain& game = componentOnNamed<kmain>(scene(), "Game");
  if (!clicked) {
    game.panel_on_screen = false;
    clicked = true;
    present(helppanel, "helppanel").setActive(false);
    componentOn<Image>(Helpg, "Helpg").color = c;
    present(G, "G").setActive(true);
    return;
  }
  if (game.panel_on_screen) return;
  game.panel_on_screen = true;
  clicked = false;
  present(helppanel, "helppanel").setActive(true);
  componentOn<Image>(Helpg, "Helpg").color = sel;
  present(G, "G").setActive(false);
}

void helpscript::touchexit() {
  sel = kCloseTint;
  click_();
}

// helpimgauto

void helpimgauto::initialise() { i = &componentOn<Image>(&gameObject(), gameObject().name()); }

void helpimgauto::tick() {
  const bool white = componentOn<background>(Bgvhange, "Bgvhange").backchange;
  Image& picture = present(i, "Image of its own object");
  const std::string& wanted = white ? sprBlack : sprWhite;
  if (picture.sprite != wanted) picture.sprite = wanted;
}

void helpimgauto::describe(FieldVisitor& v) {
  v.field("sprBlack", sprBlack);
  v.field("sprWhite", sprWhite);
  v.field("Bgvhange", Bgvhange);
}

void helpimgauto::describeOps(Ops<helpimgauto>& ops) { ops.add("exit", &helpimgauto::exit); }

void helpimgauto::exit() {
  componentOnNamed<helpscript>(scene(), "Game").click_();
  gameObject().setActive(false);
}

}  // namespace anatome
