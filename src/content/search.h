// Search by name: bo on the search panel keeps the part names and rewrites the top of the
// part list with the names that begin with the typed text; search_ on "Canvas" slides the
// panel in and out from the search button.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class InputField;

class bo : public Component {
 public:
  static constexpr const char* kTypeName = "bo";

  std::vector<std::string> planets;      // the part names in Brain order, taken at initialise
  InputField* mainInputField = nullptr;  // the search field
  std::vector<GameObject*> brain;        // the selection controller's Brain
  std::vector<GameObject*> items;        // the list entries; entry i shows part i at start

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<bo>& ops);

  // The typed text with its first character upper-cased (a single character as a whole).
  static std::string FirstLetterToUpper(const std::string& str);
  // The names of planets that begin with `typedCharacters` (exact, case-sensitive), in order.
  std::vector<std::string> GetPossibleMatches(const std::string& typedCharacters) const;
  // Rewrites the top entries with the matches of the field's text; entries below the last
  // match keep their text and active flag.
  void ValueChangeCheck();

 private:
  std::vector<const std::string*> matchesOf(const std::string& typedCharacters) const;
};

class search_ : public Component {
 public:
  static constexpr const char* kTypeName = "search_";

  bool clicked = false;            // the search panel is open
  GameObject* SearchG = nullptr;   // the object whose animator slides the panel
  Animator* m_animator = nullptr;  // the animator of SearchG, taken at initialise
  GameObject* ii = nullptr;        // the search button (an Image, tinted)
  Color c{1.0f};                   // tint of ii while the panel is closed
  Color colordesel{1.0f};          // tint of ii while the panel is open

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<search_>& ops);

  // The search button: closes an open panel; opens a closed one (resetting the model)
  // unless another panel holds the screen. Needs the model ("Heart") to do anything.
  void click_();
  // Closes the panel.
  void Anim_moveput();

 private:
  void close();
  void slide(bool out);
  void tint(Color colour);
};

}  // namespace anatome
