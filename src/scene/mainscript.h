// A simpler single-selection scheme: `mainscript` on "Game" remembers the tinted object
// and its colour, `objscript` on each object tints it yellow when pressed, `copyGobj` is
// a `mainscript` that remembers its own object.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class GameObject;

class mainscript : public Component {
 public:
  static constexpr const char* kTypeName = "mainscript";

  bool selctedobj = false;  // an object is tinted
  std::string mainObdetail;
  GameObject* backupgo = nullptr;
  Color Colorbackup{1.0f};  // the tinted object's colour before the tint
  std::string mainobjname;  // the tinted object's name

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<mainscript>& ops);

  // Gives the tinted object its colour back.
  void getcolorback();
};

class copyGobj : public mainscript {
 public:
  static constexpr const char* kTypeName = "copyGobj";

  void initialise() override;
  static void describeOps(Ops<copyGobj>& ops);
};

class objscript : public Component {
 public:
  static constexpr const char* kTypeName = "objscript";

  std::string objscriptOdetail;  // the object's description

  void pointerPressed() override;
  void describe(FieldVisitor& v) override;

 private:
  bool panelsOpen() const;
  void tint(mainscript& m);
};

}  // namespace anatome
